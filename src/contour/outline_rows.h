// outline_rows.h - the edges of a closed outline filed by rows of y, so
// that asking whether a point lies inside the outline, or within a unit of
// it, reads only the edges that can touch the point's row.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "contour/contour_store.h"

namespace mox {

// Edge k runs from point k to point k + 1 of the entry.  In doubled
// coordinates (2x, 2y, so a segment's midpoint is whole), edge k is filed
// under every row that its y range, widened by `reach` doubled units each
// way, meets.
class OutlineRows {
 public:
  OutlineRows(ConstEntry e, int64_t reach);

  // Every edge whose widened y range holds the doubled y, once each, in
  // the order of the edges; others may be among them.
  std::span<const int32_t> edges_near(int64_t doubled_y) const;

 private:
  int64_t y0_ = 0;
  int64_t row_height_ = 1;
  int64_t rows_ = 0;
  std::vector<int32_t> first_;  // per row, the first of its edges in edges_; one more at the end
  std::vector<int32_t> edges_;
};

}  // namespace mox
