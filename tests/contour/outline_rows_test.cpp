// outline_rows_test.cpp - the rows of an outline's edges hand out every
// edge that can lie within reach of a level, once, in edge order: for
// outlines of many sizes, from one flat edge to long lines over the whole
// 16-bit range.
#include "contour/outline_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "contour/contour_store.h"
#include "support/contour_entries.h"
#include "support/random_drawings.h"

namespace mox {
namespace {

TEST(OutlineRows, EveryEdgeWithinReachOfALevelIsHandedOutOnceInEdgeOrder) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    test::DrawingRandom r(seed);
    const int n = 2 + r.below(seed % 10 == 0 ? 3000 : 60);
    const int spread = seed % 3 == 0 ? 65536 : 1 + r.below(200);
    test::Points points;
    for (int i = 0; i < n; ++i) {
      points.push_back({static_cast<int16_t>(r.below(spread) - spread / 2),
                        static_cast<int16_t>(r.below(spread) - spread / 2)});
    }
    ContourStore store;
    test::write_entry(store, points);
    const ConstEntry e = entry_at(std::as_const(store), 0);
    const int64_t reach = 2;
    const OutlineRows rows(e, reach);
    for (int probe = 0; probe < 50; ++probe) {
      const int64_t y = 2 * int64_t{points[static_cast<size_t>(r.below(n))].y} + r.below(9) - 4;
      const auto near = rows.edges_near(y);
      EXPECT_TRUE(std::is_sorted(near.begin(), near.end()));
      EXPECT_EQ(std::adjacent_find(near.begin(), near.end()), near.end());
      for (int k = 0; k + 1 < n; ++k) {
        const int64_t a = 2 * int64_t{points[size_t(k)].y}, b = 2 * int64_t{points[size_t(k) + 1].y};
        if (std::min(a, b) - reach <= y && y <= std::max(a, b) + reach) {
          EXPECT_TRUE(std::binary_search(near.begin(), near.end(), k))
              << "seed " << seed << ", edge " << k << ", level " << y;
        }
      }
    }
  }
}

}  // namespace
}  // namespace mox
