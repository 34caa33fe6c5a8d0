// box_index.cpp - the grid of entry boxes: its layout from the sizes of the
// boxes, the filing of each box in the cells it covers, and the later boxes
// that meet a box, each pair found once.
#include "contour/box_index.h"

#include <algorithm>
#include <cstddef>

namespace mox {

namespace {

// A box that covers more cells than this is kept out of the cells.
constexpr int64_t kMostCellsPerBox = 64;

// The middle of the values (the upper one of an even count).
int32_t middle_of(std::vector<int32_t>& values) {
  const auto mid = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
  std::nth_element(values.begin(), mid, values.end());
  return *mid;
}

bool covers_too_many(const BoxIndex::CellRange& r) {
  return int64_t{r.x1 - r.x0 + 1} * (r.y1 - r.y0 + 1) > kMostCellsPerBox;
}

}  // namespace

BoxIndex::CellRange BoxIndex::cells_of(const EntryBox& b) const {
  return {cell_x(b.x_min), cell_x(b.x_max), cell_y(b.y_min), cell_y(b.y_max)};
}

void BoxIndex::build(const std::vector<EntryBox>& boxes) {
  boxes_ = &boxes;
  seen_.assign(boxes.size(), 0);
  query_ = 0;
  cell_start_.clear();
  filed_.clear();
  wide_.clear();
  const size_t n = boxes.size();
  if (n == 0) return;

  int32_t x1 = boxes[0].x_max, y1 = boxes[0].y_max;
  x0_ = boxes[0].x_min;
  y0_ = boxes[0].y_min;
  for (const EntryBox& b : boxes) {
    x0_ = std::min<int32_t>(x0_, b.x_min);
    y0_ = std::min<int32_t>(y0_, b.y_min);
    x1 = std::max<int32_t>(x1, b.x_max);
    y1 = std::max<int32_t>(y1, b.y_max);
  }
  const int32_t width = x1 - x0_ + 1;
  const int32_t height = y1 - y0_ + 1;

  // Cells the size of a middling box: most boxes then cover a few cells,
  // and a cell holds few boxes.  No more cells than a few per box.
  scratch_.resize(n);
  for (size_t i = 0; i < n; ++i) scratch_[i] = int32_t{boxes[i].x_max} - boxes[i].x_min + 1;
  cell_w_ = std::max(1, middle_of(scratch_));
  for (size_t i = 0; i < n; ++i) scratch_[i] = int32_t{boxes[i].y_max} - boxes[i].y_min + 1;
  cell_h_ = std::max(1, middle_of(scratch_));
  const int64_t most_cells = 4 * static_cast<int64_t>(n) + 64;
  for (;;) {
    columns_ = (width + cell_w_ - 1) / cell_w_;
    rows_ = (height + cell_h_ - 1) / cell_h_;
    if (int64_t{columns_} * rows_ <= most_cells) break;
    if (columns_ >= rows_) {
      cell_w_ = std::min(2 * cell_w_, width);
    } else {
      cell_h_ = std::min(2 * cell_h_, height);
    }
  }

  // Count the boxes of each cell, then file them in store order.
  const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
  cell_start_.assign(cells + 1, 0);
  const auto for_each_cell = [this](const CellRange& r, auto&& take) {
    for (int32_t cy = r.y0; cy <= r.y1; ++cy)
      for (int32_t cx = r.x0; cx <= r.x1; ++cx)
        take(static_cast<size_t>(cy) * static_cast<size_t>(columns_) + static_cast<size_t>(cx));
  };
  for (size_t i = 0; i < n; ++i) {
    const CellRange r = cells_of(boxes[i]);
    if (covers_too_many(r)) {
      wide_.push_back(static_cast<int32_t>(i));
      continue;
    }
    for_each_cell(r, [this](size_t cell) { ++cell_start_[cell + 1]; });
  }
  for (size_t cell = 0; cell < cells; ++cell) cell_start_[cell + 1] += cell_start_[cell];
  filed_.resize(static_cast<size_t>(cell_start_[cells]));
  scratch_.assign(cell_start_.begin(), cell_start_.end() - 1);
  for (size_t i = 0; i < n; ++i) {
    const CellRange r = cells_of(boxes[i]);
    if (covers_too_many(r)) continue;
    for_each_cell(r, [this, i](size_t cell) {
      filed_[static_cast<size_t>(scratch_[cell]++)] = static_cast<int32_t>(i);
    });
  }
}

bool BoxIndex::start_runs(int32_t i) {
  runs_.clear();
  const CellRange r = cells_of((*boxes_)[static_cast<size_t>(i)]);
  if (covers_too_many(r)) return false;
  const auto after_i = [i](const int32_t* first, const int32_t* last) {
    return Run{std::upper_bound(first, last, i), last};
  };
  if (!wide_.empty()) runs_.push_back(after_i(wide_.data(), wide_.data() + wide_.size()));
  for (int32_t cy = r.y0; cy <= r.y1; ++cy) {
    for (int32_t cx = r.x0; cx <= r.x1; ++cx) {
      const size_t cell =
          static_cast<size_t>(cy) * static_cast<size_t>(columns_) + static_cast<size_t>(cx);
      const int32_t* first = filed_.data() + cell_start_[cell];
      const int32_t* last = filed_.data() + cell_start_[cell + 1];
      const Run run = after_i(first, last);
      if (run.at != run.end) runs_.push_back(run);
    }
  }
  return true;
}

}  // namespace mox
