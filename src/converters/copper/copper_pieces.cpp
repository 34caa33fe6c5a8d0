// copper_pieces.cpp - orienting pieces and cleaning polygons that cross
// themselves.
#include "converters/copper/copper_pieces.h"

#include <utility>

namespace mox {

void add_piece(CopperPaths& out, CopperPath piece) {
  if (piece.size() < 3) return;
  const double area = ClipperLib::Area(piece);
  if (area == 0) return;
  if (area < 0) ClipperLib::ReversePath(piece);
  out.push_back(std::move(piece));
}

void add_piece_with_hole(CopperPaths& out, CopperPath outer, CopperPath hole) {
  const size_t before = out.size();
  add_piece(out, std::move(outer));
  // An unchanged size means the outer was dropped. Its hole must go too, or its winding of -1
  // would cancel copper of other pieces it overlaps.
  if (out.size() == before || hole.size() < 3) return;
  const double area = ClipperLib::Area(hole);
  if (area == 0) return;
  if (area > 0) ClipperLib::ReversePath(hole);
  out.push_back(std::move(hole));
}

void add_polygon(CopperPaths& out, const CopperPath& polygon) {
  if (polygon.size() < 3) return;
  CopperPaths clean;
  // Non-zero keeps a doubly wound area filled, such as the centre of a five-pointed star drawn in
  // one stroke; Clipper's default, even-odd, would leave it bare.
  ClipperLib::SimplifyPolygon(polygon, clean, ClipperLib::pftNonZero);
  for (CopperPath& p : clean) out.push_back(std::move(p));
}

}  // namespace mox
