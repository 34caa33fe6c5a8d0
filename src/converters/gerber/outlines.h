// gerber/outlines.h - the outlines of a contoured plot put back together:
// the runs of zero-width LINE kadrs joined into closed outlines, and the
// nesting of outlines that says which are copper and which are holes.
//
// The contour engine writes an outline as LINE kadrs of width 0 of at most
// 101 points, each after the first starting at the last point of the one
// before, the last point equal to the first.  So a run of 101 points may
// go on, a shorter one ends its outline.  A pen-travel sort may reorder the
// runs, so a run joins whichever pending chain it continues.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "base/point.h"
#include "converters/common/outline_geometry.h"

namespace mox {


// Points of the longest run of one outline.
constexpr size_t kOutlineRunPoints = 101;

class OutlineChainer {
 public:
  // Takes the points of one zero-width LINE (at least two).
  void add_run(const std::vector<Point>& points);
  // The outlines that have closed since the last call, in the order in
  // which they closed.
  std::vector<Outline> take_closed();
  // The chains that never closed, in the order in which they began; the
  // chainer is then empty.
  std::vector<Outline> take_open();
  bool has_pending() const { return pending_ > 0; }

 private:
  struct Chain {
    Outline points;
    bool goes_on = false;  // its last run had the full 101 points
    bool alive = true;
  };
  void unlist(size_t id);
  void list(size_t id);
  // A pending chain that `key` would continue, or -1.
  long find(const std::unordered_multimap<uint32_t, size_t>& map, Point key, size_t except) const;

  std::vector<Chain> chains_;
  std::unordered_multimap<uint32_t, size_t> by_start_;  // every pending chain
  std::unordered_multimap<uint32_t, size_t> by_end_;    // pending chains that go on
  std::vector<Outline> closed_;
  size_t pending_ = 0;
};

// One outline of a batch, in the order to draw it, with its polarity.
struct PlacedOutline {
  size_t index;  // into the batch
  bool dark;     // copper; false: a hole, cleared
};

// Orders closed outlines of non-zero area, which do not cross one another,
// so that each is drawn after the outlines around it.  An area is copper
// where the outlines around it wind round it a non-zero number of times, a
// clockwise outline counting +1 and a counter-clockwise one -1: the engine
// turns every outline it makes clockwise, and a hole inside an outline runs
// the other way, so the hole comes out clear and an island in it dark.
std::vector<PlacedOutline> place_outlines(const std::vector<Outline>& batch);

}  // namespace mox
