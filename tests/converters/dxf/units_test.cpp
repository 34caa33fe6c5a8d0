// dxf_units_test.cpp - exact decimal millimetres and the grid option.
#include "converters/dxf/units.h"

#include <gtest/gtest.h>

#include <limits>

namespace mox {
namespace {

// Trailing zeros go, and the point with them when no fraction is left: 25000 at 6 decimals gives
// 0.025, while 3000000 gives plain 3. The smallest int64_t has its own row because its magnitude
// does not fit the signed type, so simply negating it would overflow.
TEST(DxfUnits, LengthsAreWrittenAsExactDecimals) {
  const struct Case {
    int64_t value;
    int decimals;
    const char* text;
  } cases[] = {
      {0, 6, "0"},          {25000, 6, "0.025"},      {-25000, 6, "-0.025"},
      {3000000, 6, "3"},    {-819200000, 6, "-819.2"}, {819175000, 6, "819.175"},
      {1, 6, "0.000001"},   {-1, 6, "-0.000001"},     {1000000001, 6, "1000.000001"},
      {25400, 6, "0.0254"}, {414213562, 9, "0.414213562"},
      {std::numeric_limits<int64_t>::min(), 6, "-9223372036854.775808"},
  };
  for (const Case& c : cases) {
    // Starting from a non-empty string shows that append_fixed adds to the text and does not
    // replace it.
    std::string s = "x=";
    append_fixed(s, c.value, c.decimals);
    EXPECT_EQ(s, std::string("x=") + c.text) << c.value;
  }
  EXPECT_EQ(nm_from_mm(0.0254), 25400);
  // This is -1000000.4 nm, which must become -1000000 and not step down to -1000001.
  EXPECT_EQ(nm_from_mm(-1.0000004), -1000000);
}

TEST(DxfUnits, TheGridIsAWholeNumberOfNanometres) {
  const struct Good {
    const char* text;
    int64_t nm;
  } good[] = {{"25um", 25000}, {"5um", 5000},     {"0.025mm", 25000}, {"1mil", 25400},
              {"0.1MIL", 2540}, {"0.001in", 25400}, {"500nm", 500},    {"10mm", 10000000},
              {".5um", 500}};
  for (const Good& g : good) {
    int64_t nm = 0;
    std::string error;
    EXPECT_TRUE(parse_grid(g.text, nm, error)) << g.text << ": " << error;
    EXPECT_EQ(nm, g.nm) << g.text;
  }
  // The number must come first, unsigned, with its unit directly after it. A fraction of a
  // nanometre gets its own message, and the range includes 10mm but not 11mm.
  const struct Bad {
    const char* text;
    const char* says;
  } bad[] = {
      {"25", "a length with its unit"},   {"um", "a length with its unit"},
      {"-5um", "a length with its unit"}, {"5 um", "a length with its unit"},
      {"1.2.3mm", "a length with its unit"}, {"0.0001nm", "not a whole number of nanometres"},
      {"0um", "out of range"},            {"11mm", "out of range"},
      {"99999999999999999999999mm", "a length with its unit"},
  };
  for (const Bad& b : bad) {
    // The 7 is a marker: a refused text must leave the caller's value as it was.
    int64_t nm = 7;
    std::string error;
    EXPECT_FALSE(parse_grid(b.text, nm, error)) << b.text;
    EXPECT_NE(error.find(b.says), std::string::npos) << b.text << ": " << error;
    EXPECT_EQ(nm, 7) << b.text;
  }
}

}  // namespace
}  // namespace mox
