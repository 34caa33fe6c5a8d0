// colour_copper.h - the copper of one colour, merged as it is drawn.
//
// Pieces are held back and merged in batches: a batch whenever a void
// comes (a void clears only the copper drawn before it, so what was drawn
// before is merged and cut first), and whenever the held pieces outgrow the
// merged copper, so a colour of n pieces costs about n log n, not n
// squared, and memory stays near the size of the colour's copper.
#pragma once

#include <cstddef>
#include <cstdint>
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
  // Vertices held back before a merge, at the least: small colours merge
  // once, at the end.
  static constexpr size_t kBatchVertices = size_t{1} << 18;
  explicit ColourCopper(size_t batch_vertices = kBatchVertices) : batch_(batch_vertices) {}

  // Paints pieces (counter-clockwise, their holes clockwise).
  void paint(CopperPaths& pieces);
  // Clears the area of `pieces` (oriented the same way) from the copper
  // painted so far; copper painted later is not cleared.
  void clear(CopperPaths& pieces);

  bool empty() const { return copper_.empty() && pending_.empty(); }
  // Vertices held now, merged or waiting: the colour's memory.
  size_t vertices() const { return copper_vertices_ + pending_vertices_; }

  // The merged copper as islands with their holes, outer boundaries in
  // the order Clipper finds them.  The colour stays as it is.
  std::vector<CopperRegion> regions();

 private:
  void merge();
  void cut();

  CopperPaths copper_;   // merged: outer boundaries and holes, non-zero
  CopperPaths pending_;  // pieces not merged yet
  CopperPaths voids_;    // voids waiting to cut the copper drawn before them
  size_t batch_;
  size_t copper_vertices_ = 0;
  size_t pending_vertices_ = 0;
};

}  // namespace mox
