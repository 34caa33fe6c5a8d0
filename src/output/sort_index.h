// sort_index.h - finds the pen-travel sort's next kadr without scanning the
// whole queue: a uniform grid over the queued kadrs' entry points, searched
// in growing Manhattan rings around the pen.  Squares of 2 x 2, 4 x 4, ...
// cells keep how many nodes wait in them: a search the near rings do not
// settle (the pen left inside a patch it has emptied) goes down through
// them, nearest square first, passing every square where nothing waits.
//
// Distances are the 16-bit manhattan of the plot (each difference wrapped,
// the sum wrapped and compared unsigned).  On the 65536-unit square that the
// 16-bit words form, each wrapped difference is the distance round the
// shorter way, so the grid tiles that torus exactly (cells of 2^k units) and
// the rings wrap with it; the one point whose sum wraps, half the range away
// on both axes, measures 0 and is looked up directly, like the pen's own
// point.  The choice is therefore the scan's own, wherever the points lie.
// From most pens nothing wraps at all (every entry point within 32767 units
// on both axes): for them the rings run on the plain grid.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/point.h"

namespace mox {

// One queued kadr: the point by which the sort finds it, and where its
// record lies in the queue's store (which also knows its exit point).
struct SortNode {
  Point entry;
  uint32_t at;  // offset of the record in 2-byte units, below kWritten
};

// The `at` of a node already written has this bit set; the index keeps a
// skip link in its other bits.
inline constexpr uint32_t kWritten = 0x80000000u;
inline bool is_written(const SortNode& node) { return (node.at & kWritten) != 0; }

// The reference choice: the earliest waiting node (in arrival order) whose
// entry point is nearest to the pen; a node the pen already stands on ends
// the scan.  nodes.size() when none waits.
size_t nearest_by_scan(std::span<const SortNode> nodes, Point pen);

class SortIndex {
 public:
  // Indexes the waiting nodes of `nodes`, which must be in arrival order
  // (their `at` rising); reorders them in place and keeps using them
  // until the last one is taken.  Throws std::bad_alloc, leaving the nodes
  // as they were, when there is no room for the grid.
  // `records`, when given, is where the nodes' `at` count from in 2-byte
  // units: the record of the nearest node so far is fetched while the
  // search goes on, as the pen needs the exit point it holds.
  void build(std::span<SortNode> nodes, const uint8_t* records = nullptr);

  size_t waiting() const { return waiting_; }

  // The node the scan would choose next from `pen`, marked written in the
  // index; returned as it was queued.  Only while waiting() > 0.
  SortNode take_nearest(Point pen);

 private:
  // A place in the nodes, or its end.
  using Slot = uint32_t;
  static constexpr Slot kNone = 0xFFFFFFFFu;

  struct Best {
    Slot slot = kNone;
    uint32_t distance = 0x10000;  // beyond every 16-bit distance
    uint32_t at = 0xFFFFFFFFu;  // after every arrival
  };

  // A cell of at most this many nodes closes up as they are taken; a larger
  // one (many kadrs at a few points) marks them written and skips them.
  static constexpr uint32_t kCompactCell = 16;
  // A grid of fewer nodes is not laid out again as it thins.
  static constexpr size_t kRelayoutFloor = 64;
  // Bands of cells the nodes are first moved into while sorting.
  static constexpr size_t kBands = 1024;
  // The rings of cells go out this far before the search goes down
  // through the squares of cells.
  static constexpr int32_t kNearRings = 5;
  // Levels of squares: 2^16 cells of one unit take 16 halvings.
  static constexpr int32_t kLevels = 17;

  void lay_out();
  void set_shift(int32_t shift, uint32_t span_x, uint32_t span_y);
  void sort_into_cells();
  void count_levels();
  size_t cell_at(int32_t column, int32_t row) const;
  size_t cell_of(Point p) const;
  bool compact(size_t cell) const { return cell_start_[cell + 1] - cell_start_[cell] <= kCompactCell; }
  Slot first_waiting(Slot s);
  Slot head_at(Point p);
  void scan_cell(size_t cell, Point pen, Best& best);
  void note_best(Best& best, Slot s, uint32_t distance, uint32_t at) const {
    best = Best{s, distance, at};
    if (records_) __builtin_prefetch(records_ + 2 * static_cast<size_t>(at));
  }
  Slot nearest_plain(Point pen);
  Slot nearest_round_the_range(Point pen);
  template <class Reach>
  void descend(const Reach& reach, int32_t level, int32_t column, int32_t row, Point pen, Best& best);
  SortNode take(Slot s);

  const uint8_t* records_ = nullptr;
  std::span<SortNode> nodes_;  // the waiting nodes and those written since the last layout
  // Cell c holds the slots cell_start_[c] .. cell_start_[c + 1] - 1, sorted
  // by entry point, then arrival; cell_at() numbers the cells.
  std::vector<uint32_t> cell_start_;
  std::vector<uint32_t> fill_;   // while sorting, where each cell of a band gets its next node
  std::vector<uint32_t> count_;  // the waiting nodes of each cell (of a compact one, at its start)
  // The waiting nodes of each square of 2^k x 2^k cells, k from 1 to the
  // level whose one square holds the grid: level after level, each row by
  // row from level_at_[k].
  std::vector<uint32_t> squares_;
  size_t waiting_ = 0;
  size_t indexed_ = 0;  // nodes when the grid was last laid out
  Point origin_{0, 0};  // the lowest x and y of the entry points
  int32_t shift_ = 0;   // cells of 2^shift_ units square
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  // The pens from which no distance to an entry point wraps: x and y each
  // within [first, second].
  std::pair<int32_t, int32_t> plain_x_{0, -1};
  std::pair<int32_t, int32_t> plain_y_{0, -1};
  size_t cells_ = 1;
  std::array<size_t, kLevels> level_at_{};
  std::array<int32_t, kLevels> level_columns_{};
  std::array<int32_t, kLevels> level_rows_{};
  // The level of the one square; 0 when the grid does not reach past the
  // near rings and keeps no squares.
  int32_t top_level_ = 0;
};

}  // namespace mox
