// box_index.h - the boxes of a pass's entries laid out in a grid of cells,
// so that merging and hiding meet only the later entries whose boxes meet
// an entry's box, in store order: the same entries, in the same order, as
// walking every later entry and testing its box would give.
//
// Entries are numbered 0 .. n - 1 in store order.  A box is filed in every
// cell it covers; a box that covers very many cells (an outline of half the
// board) is kept in a short list of its own and tested against every box
// asked about, so it costs no room in the cells.  The boxes of the cells a
// box covers that meet it are handed on in store order, a box filed in
// several of them once.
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
  // box i, in increasing order, until visit returns false.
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

  // Runs of up to this many numbers in all are gathered at once; longer
  // ones this many numbers of a run a window.
  static constexpr size_t kFewFiled = 64;
  static constexpr ptrdiff_t kWindow = 16;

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
  std::vector<uint32_t> seen_;        // per box: the last question that met it
  uint32_t query_ = 0;                // the questions asked since the build
  std::vector<int32_t> met_;          // the boxes that meet the box asked about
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
  // One run (a cell, or the wide list alone) is walked as it stands.
  if (runs_.size() == 1) {
    for (const int32_t* at = runs_[0].at; at != runs_[0].end; ++at) {
      if (boxes_meet(b, boxes[static_cast<size_t>(*at)]) && !visit(*at)) return;
    }
    return;
  }
  // The boxes of the runs that meet box i, each once, gathered and handed
  // on in store order.  Long runs are taken a window of numbers at a time
  // (up to the smallest number that ends some run's next kWindow), so a
  // visit that stops early leaves most of them unread.
  if (++query_ == 0) {
    std::fill(seen_.begin(), seen_.end(), 0);
    query_ = 1;
  }
  size_t filed = 0;
  for (const Run& run : runs_) filed += static_cast<size_t>(run.end - run.at);
  for (;;) {
    int32_t last = -1;  // the window's largest number; -1 when the runs are done
    if (filed <= kFewFiled) {
      for (const Run& run : runs_) {
        if (run.at != run.end) last = std::max(last, run.end[-1]);
      }
    } else {
      for (const Run& run : runs_) {
        if (run.at == run.end) continue;
        const int32_t ends = run.at[std::min<ptrdiff_t>(run.end - run.at, kWindow) - 1];
        if (last < 0 || ends < last) last = ends;
      }
    }
    if (last < 0) return;
    met_.clear();
    for (Run& run : runs_) {
      for (; run.at != run.end && *run.at <= last; ++run.at) {
        uint32_t& seen = seen_[static_cast<size_t>(*run.at)];
        if (seen == query_) continue;
        seen = query_;
        if (boxes_meet(b, boxes[static_cast<size_t>(*run.at)])) met_.push_back(*run.at);
      }
    }
    std::sort(met_.begin(), met_.end());
    for (const int32_t j : met_) {
      if (!visit(j)) return;
    }
  }
}

}  // namespace mox
