// common/outline_chains.h - the outlines of a contoured plot put back
// together: the runs of zero-width LINE kadrs joined into chains, and each
// chain closed wherever it comes back to its own start.
//
// The contour engine writes an outline as LINE kadrs of width 0 of at most
// 101 points, each after the first starting at the last point of the one
// before, the last point equal to the first.  So a run of 101 points may
// go on, a shorter one ends its outline.  A pen-travel sort may reorder the
// runs, so a run joins whichever pending chain it continues.
//
// A walk of an outline may pass its start and go on (tracks drawn forward,
// back and forward): the chain is closed there, an outline of its own, and
// what follows is a new chain from that point.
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

// Cuts off the front of `chain` up to each point at index `from` or later
// that equals its first (at least two steps on) and appends it to `loops`
// as a closed outline; `chain` keeps the rest from its last such point.
// Returns whether anything is left to go on with (more than the one point).
bool close_at_start(Outline& chain, size_t from, std::vector<Outline>& loops);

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

}  // namespace mox
