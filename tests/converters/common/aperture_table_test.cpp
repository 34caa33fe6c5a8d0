// aperture_table_test.cpp - reading the table of apertures a FLSH names.
#include "converters/common/aperture_table.h"

#include <gtest/gtest.h>

#include <string>

namespace mox {
namespace {

// Feeds ApertureTable aperture texts, good and bad, and looks at what find() then returns. A good
// text fills the table, and a number it does not name gives a null pointer. A bad text makes
// parse() return false with a message that opens with the line number, and leaves the earlier
// entries in place. Single shapes go through parse_shape(), which takes the same shape words
// without a number, and oriented() turns a finished shape by quarter turns.
TEST(ApertureTable, ReadsEveryShapeAndUnit) {
  // The lines mix what the reader must accept: comments, a blank line, leading spaces, a tab, a
  // carriage return, an upper-case shape name and four units. The numbers 0 and 255 are the two
  // ends of the range.
  const char* text =
      "# wheel of the night shift\n"
      "\n"
      "10 circle 40              # diameter\n"
      "  11\trectangle 60 30\r\n"
      "12 OBROUND 80 40\n"
      "13 polygon 60 6 15\n"
      "14 polygon 1.2mm 3\n"
      "0 circle 40mil\n"
      "255 rectangle 25um 0.05in\n";
  ApertureTable table;
  std::string error;
  ASSERT_TRUE(table.parse(text, error)) << error;

  const Aperture* a = table.find(10);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shape, ApertureShape::Circle);
  EXPECT_DOUBLE_EQ(a->x.value, 40);
  EXPECT_FALSE(a->x.millimetres);

  a = table.find(11);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shape, ApertureShape::Rectangle);
  EXPECT_DOUBLE_EQ(a->x.value, 60);
  EXPECT_DOUBLE_EQ(a->y.value, 30);

  a = table.find(12);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shape, ApertureShape::Obround);

  a = table.find(13);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->shape, ApertureShape::Polygon);
  EXPECT_EQ(a->vertices, 6);
  EXPECT_DOUBLE_EQ(a->rotation, 15);

  a = table.find(14);
  ASSERT_NE(a, nullptr);
  EXPECT_TRUE(a->x.millimetres);
  EXPECT_DOUBLE_EQ(a->x.value, 1.2);
  // The line for 14 gives no rotation, so it must come out as 0.
  EXPECT_DOUBLE_EQ(a->rotation, 0);
  // 1.2 mm at a grid of 0.025 mm is 48 plot units.
  EXPECT_DOUBLE_EQ(a->x.in_units(0.025), 48);

  a = table.find(0);
  ASSERT_NE(a, nullptr);
  // A size with a unit is held in millimetres: 40 mil is 40 * 0.0254 = 1.016 mm. A bare number, as
  // for aperture 10, stays in plot units.
  EXPECT_DOUBLE_EQ(a->x.value, 40 * 0.0254);

  a = table.find(255);
  ASSERT_NE(a, nullptr);
  EXPECT_DOUBLE_EQ(a->x.value, 0.025);
  EXPECT_DOUBLE_EQ(a->y.value, 0.05 * 25.4);

  EXPECT_EQ(table.find(1), nullptr);
  EXPECT_EQ(table.find(254), nullptr);
}

TEST(ApertureTable, MalformedLinesNameTheLineAndWhatWasExpected) {
  const struct Case {
    const char* text;
    const char* says;
  } cases[] = {
      {"10 circle 40\n\n11 square 3\n", "line 3: expected a shape"},
      {"256 circle 4\n", "line 1: expected an aperture number 0 to 255"},
      {"-1 circle 4\n", "line 1: expected an aperture number"},
      {"x circle 4\n", "line 1: expected an aperture number"},
      {"7\n", "line 1: expected a shape"},
      {"7 circle\n", "line 1: expected \"circle DIAMETER\""},
      {"7 circle 4 5\n", "line 1: expected \"circle DIAMETER\""},
      {"7 circle 0\n", "line 1: expected \"circle DIAMETER\""},
      {"7 circle -3\n", "line 1: expected \"circle DIAMETER\""},
      {"7 circle 3furlong\n", "line 1: expected \"circle DIAMETER\""},
      {"7 circle nan\n", "line 1: expected \"circle DIAMETER\""},
      {"7 rectangle 4\n", "line 1: expected \"rectangle WIDTH HEIGHT\""},
      {"7 polygon 40 2\n", "line 1: expected \"polygon DIAMETER VERTICES(3-12)"},
      {"7 polygon 40 13\n", "line 1: expected \"polygon"},
      {"7 polygon 40 6.5\n", "line 1: expected \"polygon"},
      {"7 polygon 40 6 1 2\n", "line 1: expected \"polygon"},
      {"1 circle 4\n2 circle 4\n1 circle 5\n", "line 3: aperture 1 is named twice"},
  };
  for (const Case& c : cases) {
    ApertureTable table;
    // An entry put in beforehand shows whether a failed parse touches the table.
    table.set(99, Aperture{});
    std::string error;
    EXPECT_FALSE(table.parse(c.text, error)) << c.text;
    EXPECT_EQ(error.rfind(c.says, 0), 0u) << c.text << " said: " << error;
    // A faulty table keeps what it held.
    EXPECT_NE(table.find(99), nullptr);
    EXPECT_EQ(table.find(1), nullptr);
  }
}

TEST(ApertureTable, ParseShapeTakesOneLineWithoutNumber) {
  Aperture a;
  std::string error;
  ASSERT_TRUE(ApertureTable::parse_shape("circle 40", a, error)) << error;
  EXPECT_EQ(a.shape, ApertureShape::Circle);
  EXPECT_DOUBLE_EQ(a.x.value, 40);
  ASSERT_TRUE(ApertureTable::parse_shape("  polygon 2mm 8 22.5 ", a, error)) << error;
  EXPECT_EQ(a.vertices, 8);
  EXPECT_DOUBLE_EQ(a.rotation, 22.5);
  // With a number in front, "10" stands where the shape word belongs, so the line is refused.
  EXPECT_FALSE(ApertureTable::parse_shape("10 circle 40", a, error));
  EXPECT_NE(error.find("expected a shape"), std::string::npos);
  EXPECT_FALSE(ApertureTable::parse_shape("", a, error));
  EXPECT_FALSE(ApertureTable::parse_shape("obround 3", a, error));
  EXPECT_NE(error.find("obround WIDTH HEIGHT"), std::string::npos);
}

TEST(ApertureTable, OrientationTurnsTheShape) {
  Aperture rect;
  rect.shape = ApertureShape::Rectangle;
  rect.x = {60, false};
  rect.y = {30, false};
  for (uint8_t turns : {0, 1, 2, 3}) {
    const Aperture o = oriented(rect, turns);
    // An odd number of quarter turns swaps width and height, so 60 by 30 becomes 30 by 60; an even
    // number leaves them.
    EXPECT_DOUBLE_EQ(o.x.value, turns % 2 ? 30 : 60) << int(turns);
    EXPECT_DOUBLE_EQ(o.y.value, turns % 2 ? 60 : 30) << int(turns);
  }
  Aperture poly;
  poly.shape = ApertureShape::Polygon;
  poly.x = {50, false};
  poly.vertices = 5;
  poly.rotation = 15;
  // A polygon keeps its size and adds 90 degrees a turn to its rotation: 15 + 90 = 105, and 15 +
  // 270 = 285 for three turns.
  EXPECT_DOUBLE_EQ(oriented(poly, 1).rotation, 105);
  EXPECT_DOUBLE_EQ(oriented(poly, 3).rotation, 285);
  EXPECT_DOUBLE_EQ(oriented(poly, 0).rotation, 15);
  EXPECT_EQ(shape_name(ApertureShape::Obround), "obround");
  EXPECT_EQ(shape_name(ApertureShape::Polygon), "polygon");
}

}  // namespace
}  // namespace mox
