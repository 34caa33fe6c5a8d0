// colour_copper.h - the copper of one colour, as it is drawn.
//
// The shapes of each kadr are kept as one piece with its box, and merged
// only when the colour's regions are asked for.  A void clears only the
// copper drawn before it, and only where it lies: it is cut out of the
// pieces whose boxes it meets, found through a grid of cells, since
// (A u B) - V = (A - V) u (B - V).  So a plot with a void every few kadrs
// costs a few small cuts each, not a cut of the whole colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "converters/copper/copper_units.h"

namespace mox {

// One island of copper: its outer boundary (counter-clockwise) and the
// holes inside it (clockwise).  Copper inside a hole is an island of its
// own.
struct CopperRegion {
  CopperPath outer;
  CopperPaths holes;
};

class ColourCopper {
 public:
  // Paints the pieces of one shape (counter-clockwise, their holes
  // clockwise); `pieces` is left empty.
  void paint(CopperPaths& pieces);
  // Clears the area of `pieces` (oriented the same way) from the copper
  // painted so far; copper painted later is not cleared.
  void clear(CopperPaths& pieces);

  bool empty() const { return live_ == 0; }
  // Vertices held now: the colour's memory.
  size_t vertices() const { return vertices_; }

  // The merged copper as islands with their holes, outer boundaries in
  // the order Clipper finds them.  The colour stays as it is.
  std::vector<CopperRegion> regions() const;

 private:
  struct Piece {
    CopperPaths paths;
    ClipperLib::IntRect box;
  };

  void index(uint32_t piece);

  std::vector<Piece> pieces_;  // in the order drawn; emptied ones stay, empty
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;  // cell: pieces whose box meets it
  std::vector<uint32_t> seen_;  // per piece: the last void that looked at it
  uint32_t voids_ = 0;
  size_t live_ = 0;
  size_t vertices_ = 0;
};

}  // namespace mox
