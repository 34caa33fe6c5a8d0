// sort_index.h - finds the pen-travel sort's next kadr without scanning the
// whole queue: a uniform grid over the queued kadrs' entry points, searched
// in growing Manhattan rings around the pen.
//
// Distances are the 16-bit manhattan of the plot (each difference wrapped,
// the sum wrapped and compared unsigned).  On the 65536-unit square that the
// 16-bit words form, each wrapped difference is the distance round the
// shorter way, so the grid tiles that torus exactly (cells of 2^k units) and
// the rings wrap with it; the one point whose sum wraps, half the range away
// on both axes, measures 0 and is looked up directly, like the pen's own
// point.  The choice is therefore the scan's own, wherever the points lie.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/point.h"

namespace mox {

// One queued kadr: the points by which the sort chains it, and where its
// record lies in the queue's store.
struct SortNode {
  Point entry;
  Point exit;   // once written, the index keeps a skip link here
  uint32_t at;  // offset of the record in 2-byte units, or kWritten
};

// The `at` of a node already written.
inline constexpr uint32_t kWritten = 0xFFFFFFFFu;

// The reference choice: the earliest waiting node (in arrival order) whose
// entry point is nearest to the pen; a node the pen already stands on ends
// the scan.  nodes.size() when none waits.
size_t nearest_by_scan(std::span<const SortNode> nodes, Point pen);

class SortIndex {
 public:
  // Indexes the waiting nodes of `nodes`, which must be in arrival order
  // (their `at` rising); reorders them in place and keeps using the vector
  // until the last one is taken.  Throws std::bad_alloc, leaving the nodes
  // as they were, when there is no room for the grid.
  void build(std::vector<SortNode>& nodes);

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
    uint32_t at = kWritten;
  };

  // A grid of fewer nodes is not laid out again as it thins.
  static constexpr size_t kRelayoutFloor = 64;
  // Bands of cells the nodes are first moved into while sorting.
  static constexpr size_t kBands = 1024;

  void lay_out();
  void set_shift(int32_t shift, uint32_t span_x, uint32_t span_y);
  void sort_into_cells();
  size_t cell_at(int32_t column, int32_t row) const;
  size_t cell_of(Point p) const;
  Slot first_waiting(Slot s);
  Slot head_at(Point p);
  void scan_cell(size_t cell, Point pen, Best& best);
  SortNode take(Slot s);

  std::vector<SortNode>* nodes_ = nullptr;
  // Cell c holds the slots cell_start_[c] .. cell_start_[c + 1] - 1, sorted
  // by entry point, then arrival; cell_at() numbers the cells.
  std::vector<uint32_t> cell_start_;
  std::vector<uint32_t> fill_;  // where each cell's next node goes while sorting
  size_t waiting_ = 0;
  size_t indexed_ = 0;  // nodes when the grid was last laid out
  Point origin_{0, 0};  // the lowest x and y of the entry points
  int32_t shift_ = 0;   // cells of 2^shift_ units square
  int32_t columns_ = 1;
  int32_t rows_ = 1;
  bool tiled_ = false;  // cells kept in tiles of 8 x 8
  int32_t tiles_across_ = 1;
  size_t cells_ = 1;
};

}  // namespace mox
