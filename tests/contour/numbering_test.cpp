// numbering_test.cpp - the starting vertex, the table rows with their
// separators and designations, the labels and the colour of numbering.
#include "contour/numbering.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "contour/contour_engine.h"
#include "support/contour_entries.h"
#include "support/run_harness.h"

namespace mox {
namespace {

using test::Points;
using test::write_entry;


// Everything numbering hands on, as text: "colour 2", "text x,y style
// justification 'string'", and the table rows "row d v x,y".
class Recorder : public ContourSink, public TableRows {
 public:
  // Both interfaces append to this one list, so a test checks how colours, rows and labels
  // interleave as well as what each one says.
  std::vector<std::string> said;
  void write_line(const int16_t*, const int16_t*, int32_t, uint16_t) override {
    said.push_back("line");
  }
  // std::to_string promotes the uint8_t to int, so colour 2 is recorded as the digit 2 and not as
  // a character code.
  void write_colour(uint8_t colour) override { said.push_back("colour " + std::to_string(colour)); }
  void write_text(Point at, uint16_t style, uint16_t justification,
                  std::string_view text) override {
    // Only the numeric prefix goes through the buffer. The label is appended afterwards as a
    // std::string, since a string_view need not end in a zero and its length has no bound here.
    char b[64];
    std::snprintf(b, sizeof b, "text %d,%d %04X %04X '", at.x, at.y, style, justification);
    said.push_back(b + std::string(text) + "'");
  }
  // In the expected rows d is the contour number on a contour's first vertex, 0 on its later
  // vertices and -1 on a separator; v counts the vertices from 1 and is 0 on a separator.
  void put_table_row(int16_t d, int16_t v, int16_t x, int16_t y, int16_t last) override {
    said.push_back("row " + std::to_string(d) + " " + std::to_string(v) + " " +
                   std::to_string(x) + "," + std::to_string(y) + " last " +
                   std::to_string(last));
  }
};

struct Numbered {
  std::vector<std::string> said;
  std::string console;
};

// Runs numbering over a fresh store holding the given entries. The counters come by reference, so
// a test that passes the same object again continues the numbering, as it would from one colour to
// the next.
Numbered number(const std::vector<Points>& entries, NumberingCounters& counters,
                NumberingSettings settings = {}) {
  ContourStore store;
  for (const Points& e : entries) write_entry(store, e);
  Recorder r;
  test::CapturedConsole console;
  // The recorder is passed twice, once as the drawing sink and once as the receiver of table rows.
  number_contours(store, settings, counters, console.console(), r, r);
  return {r.said, console.err()};
}

const Points kSquare{{0, 0}, {0, 100}, {100, 100}, {100, 0}, {0, 0}};

// The coordinate sums are 0, 100, 200 and 100, so the walk starts at (0, 0). The closing point
// repeats the first and gets no row of its own.
TEST(Numbering, ASquareIsListedFromItsLowerLeftCornerAndLabelledThere) {
  NumberingCounters counters;
  const Numbered n = number({kSquare}, counters);
  EXPECT_EQ(n.said, (std::vector<std::string>{
                        "colour 2",
                        "row 1 1 0,0 last 1",
                        "row 0 2 0,100 last 1",
                        "row 0 3 100,100 last 1",
                        "row 0 4 100,0 last 1",
                        "text 0,0 2800 2900 '    1'",
                    }));
  // The message is wiped with blanks between two carriage returns, leaving the cursor at the start
  // of an empty line.
  EXPECT_EQ(n.console, "\r  Numbering ...\r               \r");
  // The counter holds the number the next contour will get, not the last one used.
  EXPECT_EQ(counters.contour_number, 2);
}

struct StartCase {
  const char* name;
  Points entry;
  std::vector<std::string> rows;
};

class NumberingStart : public testing::TestWithParam<StartCase> {};

TEST_P(NumberingStart, ListsFromTheStartingVertexRoundToThePointBeforeIt) {
  NumberingCounters counters;
  const Numbered n = number({GetParam().entry}, counters);
  std::vector<std::string> rows;
  // Colour and label lines are dropped, so these cases depend only on the order and numbering of
  // the vertices.
  for (const std::string& s : n.said)
    if (s.rfind("row", 0) == 0) rows.push_back(s);
  EXPECT_EQ(rows, GetParam().rows);
}

// In the first case the sums are 100, 150, 150, 20 and 90, so the list starts at (10, 10), runs to
// (70, 20) and wraps to (50, 50), which appears once. In the open entry the last point (0, 0) has
// the smallest sum, yet it is neither a start nor a row.
const StartCase kStartCases[] = {
    {"SmallestSumAtTheFourthPointWrapsRound",
     {{50, 50}, {60, 90}, {90, 60}, {10, 10}, {70, 20}, {50, 50}},
     {"row 1 1 10,10 last 1", "row 0 2 70,20 last 1", "row 0 3 50,50 last 1",
      "row 0 4 60,90 last 1", "row 0 5 90,60 last 1"}},
    {"OpenEntryOfThreePointsListsTwo",
     {{5, 5}, {50, 0}, {0, 0}},
     {"row 1 1 5,5 last 1", "row 0 2 50,0 last 1"}},
    {"EqualSmallestSumsTakeTheEarlier",
     {{10, 0}, {0, 10}, {50, 50}, {10, 0}},
     {"row 1 1 10,0 last 1", "row 0 2 0,10 last 1", "row 0 3 50,50 last 1"}},
    // Sums of 30000 and more still find their smallest (the lower left).
    {"SumsBeyond30000StillStart",
     {{20000, 20000}, {20000, 20100}, {20100, 20000}, {20000, 20000}},
     {"row 1 1 20000,20000 last 1", "row 0 2 20000,20100 last 1",
      "row 0 3 20100,20000 last 1"}},
    // The sum in 32 bits: 16 bits would wrap 20000 + 20000 below -20000.
    {"SumsDoNotWrap",
     {{20000, 20000}, {-20000, -1000}, {0, 0}, {20000, 20000}},
     {"row 1 1 -20000,-1000 last 1", "row 0 2 0,0 last 1", "row 0 3 20000,20000 last 1"}},
};

INSTANTIATE_TEST_SUITE_P(Numbering, NumberingStart, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The second call has a new store but the same counters, so its only contour is number 3 and still
// gets a separator; only contour 1 goes without.
TEST(Numbering, NumbersRunOnAcrossColoursWithASeparatorBeforeEachLaterContour) {
  NumberingCounters counters;
  const Points line{{0, 0}, {10, 0}, {20, 5}};
  const Numbered first = number({line, line}, counters);
  EXPECT_EQ(first.said, (std::vector<std::string>{
                            "colour 2",
                            "row 1 1 0,0 last 1",
                            "row 0 2 10,0 last 1",
                            "text 0,0 2800 2900 '    1'",
                            "row -1 0 0,0 last 2",
                            "row 2 1 0,0 last 2",
                            "row 0 2 10,0 last 2",
                            "text 0,0 2800 2900 '    2'",
                        }));
  // The next colour: numbering goes on at 3, set off by a separator; the
  // label height keeps its low byte only, and the database takes colour 16.
  const Numbered second = number({line}, counters, NumberingSettings{300, true});
  // 300 is 0x012C; its low byte 2C becomes the high byte of the style, where the default settings
  // give 2800.
  EXPECT_EQ(second.said, (std::vector<std::string>{
                             "colour 16",
                             "row -1 0 0,0 last 3",
                             "row 3 1 0,0 last 3",
                             "row 0 2 10,0 last 3",
                             "text 0,0 2C00 2900 '    3'",
                         }));
}

}  // namespace
}  // namespace mox
