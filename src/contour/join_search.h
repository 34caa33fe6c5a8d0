// join_search.h - where merging splices a closed entry A into an entry B:
// the first vertex of A that B shares, else the first crossing of their
// edges, found through a sort of B's vertices and a grid over B's edges.
//
// Both give exactly what the walk over every pair gives (A's vertices or
// edges in the outer loop, B's in the inner; the first pair that meets
// wins), so every joined outline stays as it was.  A shared vertex or a
// crossing lies within the boxes of both entries, so only B's vertices and
// edges inside A's box (and A's inside B's) are looked at: a small track
// against an outline of half the board costs one pass over the outline's
// points, not one per point of the track.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "base/point.h"

namespace mox {

// The points of an entry, as the store keeps them, and for a closed entry
// its bounds when they are known (so they need not be found again).
struct PointRun {
  struct Bounds {
    int16_t x_lo, x_hi, y_lo, y_hi;
  };
  const int16_t* x;
  const int16_t* y;
  int32_t n;
  std::optional<Bounds> closed_bounds{};
};

// Where A is spliced into B: the joint's place and the indices of the
// vertices (or of the first ends of the crossing edges) in A and in B.
struct Joint {
  Point at;
  int32_t i;
  int32_t j;
};

// Scratch of the searches; it keeps its room from join to join.
struct JoinSearch {
  std::vector<uint64_t> places;    // B's vertices in A's box: place, then index
  std::vector<int32_t> edges;      // B's edges that meet A's box, in order
  std::vector<int32_t> cell_start; // per cell: its first filed edge, and the end
  std::vector<int32_t> filed;      // positions in `edges`, cell by cell, increasing
  std::vector<int32_t> wide;       // positions of edges kept out of the cells
  std::vector<uint32_t> seen;      // per position: the last A edge that met it
  std::vector<int32_t> candidates; // positions met by one A edge, in order
};

// The first vertex of A (its last point left out) equal to a vertex of B
// (its last point left out): the smallest i, and for it the smallest j.
std::optional<Joint> first_shared_vertex(PointRun a, PointRun b, JoinSearch& scratch);

// The first crossing of an edge of A with an edge of B that
// intersect_segments finds, edges whose boxes are apart never tested: the
// smallest i, and for it the smallest j.
std::optional<Joint> first_crossing(PointRun a, PointRun b, JoinSearch& scratch);

}  // namespace mox
