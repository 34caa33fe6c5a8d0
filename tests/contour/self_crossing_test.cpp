// self_crossing_test.cpp - which closed centre lines meet themselves.
#include "contour/self_crossing.h"
#include "support/contour_entries.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace mox {
namespace {

using test::Points;

// A case gives one closed line and whether it should count as meeting itself. Neighbouring edges
// that share a corner do not count, as the plain square shows.
struct MeetCase {
  const char* name;
  Points loop;  // closed: the last point is the first
  bool meets;
};

class CentreLineMeets : public testing::TestWithParam<MeetCase> {};

TEST_P(CentreLineMeets, ItselfOnlyWhereItCrossesOrTouches) {
  // The loop is written straight into the store instead of being collected, because normalising
  // would remove the very crossings under test.
  ContourStore raw;
  test::write_entry(raw, GetParam().loop);
  EXPECT_EQ(centre_line_meets_itself(entry_at(std::as_const(raw), 0)), GetParam().meets);
}

// The figure eight meets itself at (50, 50), and the closing edge from (5, -5) to (5, 9) cuts the
// edge along y = 0 at (5, 0). Doubled corners make edges of no length, which must not count as a
// touch.
const MeetCase kMeetCases[] = {
    {"Square", {{0, 0}, {0, 9}, {9, 9}, {9, 0}, {0, 0}}, false},
    {"Triangle", {{0, 0}, {5, 9}, {9, 0}, {0, 0}}, false},
    {"OutAndBack", {{0, 0}, {9, 0}, {0, 0}}, false},
    {"TwoEqualPoints", {{3, 3}, {3, 3}}, false},
    {"SquareWithDoubledCorners", {{0, 0}, {0, 0}, {0, 9}, {9, 9}, {9, 9}, {9, 0}, {0, 0}, {0, 0}},
     false},
    {"FigureEight", {{0, 0}, {100, 100}, {100, 0}, {0, 100}, {0, 0}}, true},
    {"SquaresTouchingAtACorner",
     {{0, 0}, {0, 5}, {5, 5}, {5, 9}, {9, 9}, {9, 5}, {5, 5}, {5, 0}, {0, 0}},
     true},
    {"CornerOnAnotherEdge",  // (5, 0) lies on the edge from (0, 0) to (9, 0)
     {{0, 0}, {9, 0}, {9, 9}, {5, 0}, {0, 9}, {0, 0}},
     true},
    {"BendDrawnTwice", {{0, 0}, {9, 0}, {9, 9}, {9, 0}, {0, 0}}, true},
    {"EdgesCrossing", {{0, 5}, {9, 5}, {9, 0}, {4, 9}, {4, -9}, {0, 5}}, true},
    {"ClosingEdgeCrossing", {{5, 9}, {0, 0}, {9, 0}, {5, -5}, {5, 9}}, true},
};

INSTANTIATE_TEST_SUITE_P(SelfCrossing, CentreLineMeets, testing::ValuesIn(kMeetCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mox
