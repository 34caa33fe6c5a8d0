// box_index_test.cpp - the grid of entry boxes hands on the same later
// boxes, in the same order, as a walk over every later box with the box
// test would, including when the walk is stopped early.
#include "contour/box_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "support/random_drawings.h"

namespace mox::test {
namespace {

// Boxes of every size: small ones on a board, middling ones, a few across
// most of it (kept out of the cells) and, now and then, many boxes at one
// place, so cells hold long runs and a box asked about covers many cells.
std::vector<EntryBox> random_boxes(DrawingRandom& r, int count) {
  std::vector<EntryBox> boxes;
  const int board = 100 + r.below(30000);
  for (int k = 0; k < count; ++k) {
    const int kind = r.below(20);
    const int side = kind == 0 ? board : kind < 4 ? 1 + r.below(board / 4 + 1)
                                                  : 1 + r.below(board / 40 + 2);
    const int x = kind == 19 ? board / 2 : r.below(board) - board / 2;
    const int y = kind == 19 ? board / 3 : r.below(board) - board / 2;
    boxes.push_back({static_cast<int16_t>(x), static_cast<int16_t>(x + r.below(side + 1)),
                     static_cast<int16_t>(y), static_cast<int16_t>(y + r.below(side + 1))});
  }
  return boxes;
}

TEST(BoxIndex, LaterOverlapsComeAsTheWalkOverEveryLaterBoxGivesThem) {
  BoxIndex index;  // kept from build to build, as the passes keep it
  for (uint32_t seed = 0; seed < 400; ++seed) {
    DrawingRandom r(seed);
    const std::vector<EntryBox> boxes = random_boxes(r, 1 + r.below(seed % 5 == 0 ? 1500 : 300));
    index.build(boxes);
    for (size_t i = 0; i < boxes.size(); ++i) {
      std::vector<int32_t> walk;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        if (boxes_meet(boxes[i], boxes[j])) walk.push_back(static_cast<int32_t>(j));
      }
      // Stopped after the first, after a few, after many, or never.
      const size_t stops[] = {1, 1 + static_cast<size_t>(r.below(5)),
                              1 + static_cast<size_t>(r.below(200)), walk.size() + 1};
      for (const size_t stop : stops) {
        std::vector<int32_t> met;
        index.for_each_later_overlap(static_cast<int32_t>(i), [&](int32_t j) {
          met.push_back(j);
          return met.size() < stop;
        });
        const std::vector<int32_t> expected(
            walk.begin(), walk.begin() + static_cast<std::ptrdiff_t>(std::min(stop, walk.size())));
        ASSERT_EQ(met, expected) << "seed " << seed << ", box " << i << ", stop " << stop;
      }
    }
  }
}

}  // namespace
}  // namespace mox::test
