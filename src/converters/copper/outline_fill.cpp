// copper/outline_fill.cpp - closed outlines merged by the non-zero rule.
#include "converters/copper/outline_fill.h"

#include <utility>

namespace mox {

namespace {

CopperPath ticks_of(const Outline& outline) {
  CopperPath path;
  path.reserve(outline.size());
  for (Point p : outline) path.push_back({int64_t{p.x} * kTicksPerUnit, int64_t{p.y} * kTicksPerUnit});
  return path;
}

// Islands of the tree's outer nodes, breadth first: an island is listed
// after every island around it.
void take_islands(const ClipperLib::PolyTree& tree, std::vector<FilledIsland>& out) {
  std::vector<const ClipperLib::PolyNode*> level(tree.Childs.begin(), tree.Childs.end());
  while (!level.empty()) {
    std::vector<const ClipperLib::PolyNode*> next;
    for (const ClipperLib::PolyNode* outer : level) {
      FilledIsland island{outer->Contour, {}};
      for (const ClipperLib::PolyNode* hole : outer->Childs) {
        island.holes.push_back(hole->Contour);
        next.insert(next.end(), hole->Childs.begin(), hole->Childs.end());
      }
      out.push_back(std::move(island));
    }
    level.swap(next);
  }
}

}  // namespace

std::vector<FilledIsland> fill_outlines(const std::vector<Outline>& outlines) {
  ClipperLib::Clipper clipper;
  for (const Outline& o : outlines)
    if (o.size() >= 3) clipper.AddPath(ticks_of(o), ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  clipper.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  std::vector<FilledIsland> islands;
  take_islands(tree, islands);
  return islands;
}

bool encloses_nothing(const Outline& outline) {
  if (outline.size() < 3) return true;
  if (twice_signed_area(outline) != 0) return false;
  // Lobes of opposite senses cancel in the signed area, not in the fill.
  return fill_outlines({outline}).empty();
}

}  // namespace mox
