// box_index.h - the boxes of a pass's entries laid out in a grid of cells,
// so that merging and hiding meet only the later entries whose boxes meet
// an entry's box, in store order: the same entries, in the same order, as
// walking every later entry and testing its box would give.
//
// Entries are numbered 0 .. n - 1 in store order.  A box is filed in every
// cell it covers; a box that covers very many cells (an outline of half the
// board) is kept in a short list of its own and tested against every box
// asked about, so it costs no room in the cells.  The lists of the cells a
// box covers are merged in store order, a box filed in several of them
// handed on once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace mox {

// An entry's header bounds, as the store keeps them.
struct EntryBox {
  int16_t x_min;
  int16_t x_max;
  int16_t y_min;
  int16_t y_max;
};

// True unless one box lies wholly left of, right of, above or below the
// other; boxes that only touch overlap.
constexpr bool boxes_meet(const EntryBox& a, const EntryBox& b) {
  return !(a.x_max < b.x_min || b.x_max < a.x_min || a.y_max < b.y_min || b.y_max < a.y_min);
}

class BoxIndex {
 public:
  // Files the boxes, numbered in store order.  The index keeps its room
  // from one build to the next.
  void build(const std::vector<EntryBox>& boxes);

  // Hands visit(j) the number j of each entry after `i` whose box meets
  // box i, in increasing order, until visit returns false.  The entries
  // are found as they are handed on, so a visit that stops early costs
  // little.
  template <typename Visit>
  void for_each_later_overlap(int32_t i, Visit&& visit);

  // The cells a box covers, inclusive.
  struct CellRange {
    int32_t x0, x1, y0, y1;
  };

 private:
  CellRange cells_of(const EntryBox& b) const;
  int32_t cell_x(int32_t x) const { return (x - x0_) / cell_w_; }
  int32_t cell_y(int32_t y) const { return (y - y0_) / cell_h_; }

  // Runs up to this many are merged by looking over all their heads.
  static constexpr size_t kFewRuns = 8;

  // Where each list of box numbers to be merged stands and where it ends.
  struct Run {
    const int32_t* at;
    const int32_t* end;
  };
  // The cells of box i and the wide list as runs of numbers after i; false
  // when the box covers too many cells to be walked cell by cell.
  bool start_runs(int32_t i);

  const std::vector<EntryBox>* boxes_ = nullptr;
  int32_t x0_ = 0, y0_ = 0;           // lower left corner of the grid
  int32_t cell_w_ = 1, cell_h_ = 1;   // size of a cell in plot units
  int32_t columns_ = 1, rows_ = 1;    // cells across and up
  std::vector<int32_t> cell_start_;   // first filed number of each cell, and the end
  std::vector<int32_t> filed_;        // entry numbers cell by cell, increasing in each
  std::vector<int32_t> wide_;         // entries kept out of the cells, increasing
  std::vector<int32_t> scratch_;      // sizes of the boxes while the grid is laid out
  std::vector<Run> runs_;             // of the box asked about
};

template <typename Visit>
void BoxIndex::for_each_later_overlap(int32_t i, Visit&& visit) {
  if (boxes_ == nullptr || i < 0 || static_cast<size_t>(i) >= boxes_->size()) return;
  const std::vector<EntryBox>& boxes = *boxes_;
  const EntryBox b = boxes[static_cast<size_t>(i)];
  if (!start_runs(i)) {
    // A wide box meets a good part of the later boxes: walk them all.
    for (size_t j = static_cast<size_t>(i) + 1; j < boxes.size(); ++j) {
      if (boxes_meet(b, boxes[j]) && !visit(static_cast<int32_t>(j))) return;
    }
    return;
  }
  // Merge the runs, each increasing; a box filed in several of the cells
  // heads several runs at once and is handed on once.  Many runs are kept
  // in a heap by their heads, a few are looked over at each step.
  if (runs_.size() > kFewRuns) {
    const auto later = [](const Run& u, const Run& v) { return *u.at > *v.at; };
    const auto live_end = std::remove_if(runs_.begin(), runs_.end(),
                                         [](const Run& run) { return run.at == run.end; });
    std::make_heap(runs_.begin(), live_end, later);
    size_t live = static_cast<size_t>(live_end - runs_.begin());
    while (live > 0) {
      const int32_t next = *runs_.front().at;
      while (live > 0 && *runs_.front().at == next) {
        std::pop_heap(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(live), later);
        Run& run = runs_[live - 1];
        ++run.at;
        if (run.at != run.end) {
          std::push_heap(runs_.begin(), runs_.begin() + static_cast<std::ptrdiff_t>(live), later);
        } else {
          --live;
        }
      }
      if (boxes_meet(b, boxes[static_cast<size_t>(next)]) && !visit(next)) return;
    }
    return;
  }
  for (;;) {
    int32_t next = -1;
    for (const Run& run : runs_) {
      if (run.at != run.end && (next < 0 || *run.at < next)) next = *run.at;
    }
    if (next < 0) return;
    for (Run& run : runs_) {
      if (run.at != run.end && *run.at == next) ++run.at;
    }
    if (boxes_meet(b, boxes[static_cast<size_t>(next)]) && !visit(next)) return;
  }
}

}  // namespace mox
