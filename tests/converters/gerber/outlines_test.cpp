// gerber_outlines_test.cpp - outline runs joined into outlines, the nesting
// that makes holes clear, and the Gerber text of a layer.
#include "converters/gerber/outlines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/gerber/writer.h"

namespace mox {
namespace {

// A clockwise (y up) square outline with a point every `step` units.
Outline square(int16_t x0, int16_t y0, int16_t size, int16_t step, bool clockwise = true) {
  Outline o;
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({x0, static_cast<int16_t>(y0 + d)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + d), static_cast<int16_t>(y0 + size)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + size), static_cast<int16_t>(y0 + size - d)});
  for (int16_t d = 0; d < size; d = static_cast<int16_t>(d + step))
    o.push_back({static_cast<int16_t>(x0 + size - d), y0});
  o.push_back(o.front());
  if (!clockwise) std::reverse(o.begin(), o.end());
  return o;
}

// The runs the contour engine writes of an outline: points 100k to 100k + 100.
std::vector<std::vector<Point>> runs_of(const Outline& o) {
  std::vector<std::vector<Point>> runs;
  for (size_t first = 0; first + 1 < o.size(); first += 100) {
    const size_t last = std::min(first + 100, o.size() - 1);
    runs.emplace_back(o.begin() + static_cast<long>(first), o.begin() + static_cast<long>(last) + 1);
  }
  return runs;
}

TEST(GerberOutlines, RunsJoinInAnyOrderIntoTheOutline) {
  const Outline big = square(0, 0, 1000, 4);  // 1001 points: 10 runs
  const std::vector<std::vector<Point>> runs = runs_of(big);
  ASSERT_EQ(runs.size(), 10u);
  ASSERT_EQ(runs[0].size(), kOutlineRunPoints);
  // In order, and scrambled as a pen-travel sort may leave them.
  for (const std::vector<size_t>& order :
       {std::vector<size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9},
        std::vector<size_t>{3, 0, 9, 1, 5, 2, 8, 4, 7, 6}}) {
    OutlineChainer chainer;
    for (size_t i : order) chainer.add_run(runs[i]);
    const std::vector<Outline> closed = chainer.take_closed();
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].size(), big.size());
    EXPECT_EQ(closed[0].front(), closed[0].back());
    EXPECT_EQ(twice_signed_area(closed[0]), twice_signed_area(big));
    EXPECT_TRUE(chainer.take_open().empty());
  }
}

TEST(GerberOutlines, ShortRunsEndTheirChainAndUnclosedChainsStayOpen) {
  OutlineChainer chainer;
  // A closed line of five points is an outline by itself.
  chainer.add_run({{0, 0}, {0, 10}, {10, 10}, {10, 0}, {0, 0}});
  // Two short lines that meet end to end: the first ends its chain (fewer
  // than 101 points), so they are two lines, not one loop.
  chainer.add_run({{100, 0}, {100, 50}, {150, 50}});
  chainer.add_run({{150, 50}, {150, 0}, {100, 0}});
  // A full run that nothing continues stays open.
  std::vector<Point> full;
  for (int16_t i = 0; i < 101; ++i) full.push_back({static_cast<int16_t>(500 + i), 7});
  chainer.add_run(full);
  EXPECT_EQ(chainer.take_closed().size(), 1u);
  const std::vector<Outline> open = chainer.take_open();
  ASSERT_EQ(open.size(), 3u);
  EXPECT_EQ(open[0].size(), 3u);
  EXPECT_EQ(open[2].size(), 101u);
}

TEST(GerberOutlines, NestingByContainmentAndOrientation) {
  const struct Case {
    const char* name;
    std::vector<Outline> batch;
    std::vector<size_t> order;  // indices, as drawn
    std::vector<bool> dark;     // of each, as drawn
  } cases[] = {
      // An outline, a hole the other way round in it, an island in the hole;
      // given innermost first.
      {"ring with island",
       {square(450, 450, 100, 10), square(300, 300, 400, 10, false), square(0, 0, 1000, 10)},
       {2, 1, 0},
       {true, false, true}},
      // The engine turns every outline clockwise: one inside another is copper.
      {"clockwise in clockwise", {square(100, 100, 50, 10), square(0, 0, 500, 10)}, {1, 0},
       {true, true}},
      // A lone counter-clockwise outline still paints; outlines side by side
      // and touching at a corner are not nested.
      {"side by side",
       {square(0, 0, 100, 10, false), square(100, 100, 100, 10), square(300, 0, 50, 10)},
       {0, 1, 2},
       {true, true, true}},
      // A hole that shares a corner of its outline is still inside it.
      {"hole at the corner", {square(0, 0, 1000, 10), square(0, 0, 500, 10, false)}, {0, 1},
       {true, false}},
  };
  for (const Case& c : cases) {
    const std::vector<PlacedOutline> placed = place_outlines(c.batch);
    ASSERT_EQ(placed.size(), c.order.size()) << c.name;
    for (size_t i = 0; i < placed.size(); ++i) {
      EXPECT_EQ(placed[i].index, c.order[i]) << c.name << " #" << i;
      EXPECT_EQ(placed[i].dark, c.dark[i]) << c.name << " #" << i;
    }
  }
}

TEST(GerberWriter, HeaderAperturesAndDigits) {
  GerberWriter w;
  const int d = w.circle_aperture(500000);
  EXPECT_EQ(w.circle_aperture(500000), d);  // defined once
  w.select(d);
  w.move({0, 0});
  w.line_to({-819200000, 819175000});
  w.move({1000000, 0});
  w.arc_to({1000000, 0}, {0, 0}, true);
  // A polarity is written when something is drawn in it, never left empty.
  w.polarity(false);
  w.polarity(true);
  w.polarity(false);
  w.flash({0, 0});
  w.polarity(true);
  GerberFileInfo info;
  info.function = "Copper,L1,Top";
  std::string text = w.finish(info);
  EXPECT_EQ(text.rfind("G04 #@! TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*\n", 0), 0u);
  EXPECT_NE(text.find("G04 #@! TF.FileFunction,Copper,L1,Top*\n"), std::string::npos);
  EXPECT_NE(text.find("G04 #@! TF.FilePolarity,Positive*\n"), std::string::npos);
  EXPECT_NE(text.find("%FSLAX36Y36*%\n%MOMM*%\n"), std::string::npos);
  EXPECT_LT(text.find("G75*"), text.find("G03*"));
  EXPECT_LT(text.find("%ADD10C,0.500000*%"), text.find("D10*\n"));
  EXPECT_NE(text.find("X-819200000Y819175000D01*"), std::string::npos);
  EXPECT_NE(text.find("X1000000Y0I-1000000J0D01*"), std::string::npos);
  EXPECT_NE(text.find("D01*\n%LPC*%\nX0Y0D03*\nM02*\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("%LPD*%\n", text.find("%LPC*%")), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 5), "M02*\n");

  info.x2_commands = true;
  text = w.finish(info);
  EXPECT_EQ(text.rfind("%TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*%\n", 0), 0u);
  EXPECT_EQ(text.find("G04 #@!"), std::string::npos);

  EXPECT_EQ(gerber_millimetres(-25), "-0.000025");
  EXPECT_EQ(gerber_millimetres(819175000), "819.175000");
}

}  // namespace
}  // namespace mox
