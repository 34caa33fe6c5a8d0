// outline_rows.cpp - the edges of a closed outline filed by rows of y.
#include "contour/outline_rows.h"

#include <algorithm>

namespace mox {

namespace {

// Rows of about this many edges each, and never more rows than this.
constexpr int64_t kEdgesPerRow = 2;
constexpr int64_t kMostRows = 1 << 16;

}  // namespace

OutlineRows::OutlineRows(ConstEntry e, int64_t reach) {
  const int32_t n = e.points();
  // With fewer than two points there is no edge; rows_ stays 0, so every query returns an empty
  // span.
  if (n < 2) return;
  const auto [lo, hi] = std::minmax_element(e.ys(), e.ys() + n);
  y0_ = 2 * int64_t{*lo} - reach;
  // The + 1 counts both end values: y from 0 to 10 with reach 2 gives y0_ = -2 and a span of 25.
  const int64_t span = 2 * int64_t{*hi} + reach - y0_ + 1;
  rows_ = std::clamp<int64_t>((n - 1) / kEdgesPerRow, 1, kMostRows);
  row_height_ = (span + rows_ - 1) / rows_;
  // Rounding the height up can leave fewer rows needed: span 5 over 4 rows gives height 2, hence 3
  // rows.
  rows_ = (span + row_height_ - 1) / row_height_;
  const auto rows_of = [&](int32_t k, int64_t& r0, int64_t& r1) {
    const int64_t a = 2 * int64_t{e.ys()[k]}, b = 2 * int64_t{e.ys()[k + 1]};
    r0 = (std::min(a, b) - reach - y0_) / row_height_;
    r1 = (std::max(a, b) + reach - y0_) / row_height_;
  };
  // Counts go one place up, so the running sum turns first_[r] into the start of row r.
  first_.assign(static_cast<size_t>(rows_) + 1, 0);
  for (int32_t k = 0; k + 1 < n; ++k) {
    int64_t r0 = 0, r1 = 0;
    rows_of(k, r0, r1);
    for (int64_t r = r0; r <= r1; ++r) ++first_[static_cast<size_t>(r) + 1];
  }
  for (size_t r = 1; r < first_.size(); ++r) first_[r] += first_[r - 1];
  edges_.resize(static_cast<size_t>(first_.back()));
  // Moving write positions, copied so that first_ keeps the starts; ascending k keeps each row in
  // edge order.
  std::vector<int32_t> fill(first_.begin(), first_.end() - 1);
  for (int32_t k = 0; k + 1 < n; ++k) {
    int64_t r0 = 0, r1 = 0;
    rows_of(k, r0, r1);
    for (int64_t r = r0; r <= r1; ++r) edges_[static_cast<size_t>(fill[static_cast<size_t>(r)]++)] = k;
  }
}

std::span<const int32_t> OutlineRows::edges_near(int64_t doubled_y) const {
  const int64_t r = (doubled_y - y0_) / row_height_;
  // Division truncates toward zero, so a value just below y0_ would land in row 0 without the
  // first test.
  if (doubled_y < y0_ || r >= rows_) return {};
  const auto from = static_cast<size_t>(first_[static_cast<size_t>(r)]);
  const auto to = static_cast<size_t>(first_[static_cast<size_t>(r) + 1]);
  return {edges_.data() + from, to - from};
}

}  // namespace mox
