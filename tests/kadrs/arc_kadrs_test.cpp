// arc_kadrs_test.cpp - ARC_3, ARC, CIRC, CVOID, RECT and FREC kadrs: plot
// output, the polylines they become in DXB and contour runs, generated
// kadrs and their nesting, and the dump entries of every drawing kadr.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "run/run.h"
#include "support/handler_harness.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "converters/text/plot_text.h"
#include "support/pass.h"

namespace mox::test {
namespace {

constexpr const char* kWideWindow = "WINDOW -2000 -2000 2000 2000 0 1 0 0\n";
constexpr const char* kWideWindowEntry =
    "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\n";

// The dump listing of a DXB run over the plot (after kWideWindow).
std::string dxb_listing(const std::string& kadrs, std::vector<std::string> options = {}) {
  options.insert(options.begin(), {"-A", "-DD"});
  Pass p = run_pass(kWideWindow + kadrs, options, "out.dxb");
  EXPECT_EQ(p.result.status, 0);
  const std::string& out = p.result.out;
  EXPECT_EQ(out.substr(0, std::string(kWideWindowEntry).size()), kWideWindowEntry);
  return out.substr(std::min(out.size(), std::string(kWideWindowEntry).size()));
}

// The entries of generated kadrs ('>' marks) of a listing, in order.
std::string generated_entries(const std::string& listing) {
  std::string kept;
  bool keep = false;
  size_t at = 0;
  while (at < listing.size()) {
    size_t end = listing.find('\n', at);
    end = end == std::string::npos ? listing.size() : end + 1;
    std::string line = listing.substr(at, end - at);
    if (line.rfind("    ", 0) != 0) keep = line[0] == '>';
    if (keep) kept += line;
    at = end;
  }
  return kept;
}

// Hands kadrs, one after the other, straight to a handler in a run whose
// contour engine is emitting, so the handler takes its contour branch and
// the LINE kadrs it generates are written; returns the bytes written.
std::vector<uint8_t> emitted_bytes(const std::vector<std::string>& kadr_texts,
                                   KadrHandler handler) {
  HandlerHarness h;
  for (const std::string& text : kadr_texts) h.handle(text, handler, OutputMode::Emitting);
  return h.written_bytes();
}

// The same for one kadr, as text.
std::string handled_while_emitting(const std::string& kadr_text, KadrHandler handler) {
  return disassemble_plot(emitted_bytes({kadr_text}, handler));
}

TEST(ArcKadrs, PlotOutputWritesTheShapesAsRead) {
  const std::string shapes =
      "ARC_3 t=1 w=2 0,0 100,0 0,100 5,5 6,5 5,6\n"
      "ARC w=8 10,10 100 3 30 60\n"
      "CIRC t=3 10,10 100 7 8 9\n"
      "CVOID 10,10 50 4\n"
      "RECT w=1 0,0 10,20 -5,-5 5,5\n";
  Pass p = run_pass(kWideWindow + shapes);
  EXPECT_EQ(p.output, plot_bytes(kWideWindow + shapes));
  EXPECT_EQ(p.result.out, "");
}

// Sort points under -Q, as in line_kadrs_test: every shape enters and
// leaves at its first point (the centre or the first corner), so after it
// the marker near (100, 0) comes before the one near (1000, 0).
TEST(ArcKadrs, ShapesEnterAndLeaveAtTheirFirstPoint) {
  const char* far_marker = "LINE 1010,0 1010,5";
  const char* near_marker = "LINE 110,0 110,5";
  const char* probes[] = {
      "ARC_3 100,0 1000,0 100,900",
      "ARC 100,0 900 0 0 90",
      "CIRC 100,0 900 0 0 0",
      "CVOID 100,0 900 0",
      "RECT 100,0 1000,0",
  };
  for (const char* probe : probes) {
    Pass p = run_pass(std::string(kWideWindow) + far_marker + "\n" + near_marker + "\n" + probe +
                          "\n",
                      {"-Q"});
    EXPECT_EQ(p.output, plot_bytes(std::string(kWideWindow) + probe + "\n" + near_marker + "\n" +
                                   far_marker + "\n"))
        << probe;
  }
}

TEST(ArcKadrs, MirroringExchangesTheEndsOfEveryArc3Group) {
  Pass p = run_pass("WINDOW 0 0 4000 3000 0 1 0 0\nARC_3 t=1 w=2 0,0 100,0 0,100 10,10 20,10 10,30\n",
                    {"-M", "-D"});
  EXPECT_EQ(disassemble_plot(p.output),
            "WINDOW t=0 w=0 0 0 4000 3000 0 1 0 0\n"
            "ARC_3 t=1 w=2 4000 0 4000 100 3900 0 3990 10 3990 30 3980 10\n");
  // Listed as received, before the exchange.
  EXPECT_NE(p.result.out.find("ARC_3: (12) t=1 w=2\n    xc=4000,yc=0,xn=3900,yn=0,xk=4000,yk=100,"
                              "xc=3990,yc=10,xn=3980,yn=10,xk=3990,yk=30,\n"),
            std::string::npos);
}

TEST(ArcKadrs, MirroredArc3RunsFromTheMirroredEnd) {
  // Centre (100, 100), start at 0 degrees, end at 90; mirrored, the arc
  // runs from 90 to 180 with the radius of the former end point, 101.
  std::string dd = dxb_listing("ARC_3 100,100 200,100 100,200\n", {"-M"});
  EXPECT_NE(dd.find(">LINE: (20) t=0 w=0\n    x=-99,y=200,"), std::string::npos) << dd;
  EXPECT_NE(dd.find("x=-200,y=101,\n"), std::string::npos) << dd;
}

TEST(ArcKadrs, AngleMappingOfArcsInThePlot) {
  struct Case {
    std::vector<std::string> options;
    const char* angles;
  } cases[] = {
      {{}, "30 60"},
      {{"-M"}, "120 150"},
      {{"-R"}, "120 150"},
      {{"-M", "-R"}, "210 240"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("-D");
    Pass p = run_pass("WINDOW 0 0 1000 1000 0 1 0 0\nARC t=2 w=3 500,500 100 9 30 60\n", options);
    EXPECT_EQ(disassemble_plot(p.output), std::string("WINDOW t=0 w=0 0 0 1000 1000 0 1 0 0\n") +
                                              "ARC t=2 w=3 500 500 100 9 " + c.angles + "\n")
        << c.angles;
    // The listing shows the angles as read.
    EXPECT_NE(p.result.out.find("ARC: (6) t=2 w=3\n    x=500,y=500,r=100,n=30,k=60,\n"),
              std::string::npos)
        << c.angles;
  }
}

TEST(ArcKadrs, DxbArcsAreDrawnAtTheMappedAngles) {
  EXPECT_EQ(dxb_listing("ARC 500,500 100 0 30 60\n", {"-M"}),
            "ARC: (6) t=0 w=0\n    x=-500,y=500,r=100,n=30,k=60,\n"
            ">LINE: (6) t=0 w=0\n    x=-549,y=586,x=-570,y=570,x=-586,y=549,\n");
  // Equal angles draw a full circle.
  std::string full = dxb_listing("ARC 0,0 10 0 45 45\n");
  EXPECT_NE(full.find(">LINE: (26) t=0 w=0\n    x=6,y=6,"), std::string::npos) << full;
  EXPECT_NE(full.find(",x=6,y=6,\n"), std::string::npos) << full;
}

// A radius drawn again takes its points from a table of every degree: the
// arc is the same, point for point, as the first one of that radius.
TEST(ArcKadrs, ArcsOfARadiusDrawnAgainKeepTheirPoints) {
  for (const char* group : {"0,0 100 0 37 211", "-700,300 -100 0 300 10", "5,5 0 0 0 0",
                            "0,0 1500 0 -32768 32767", "-1000,-1000 32767 0 91 89"}) {
    const std::string once = generated_entries(dxb_listing(std::string("ARC ") + group + "\n"));
    const std::string thrice = generated_entries(
        dxb_listing(std::string("ARC ") + group + " " + group + " " + group + "\n"));
    EXPECT_EQ(thrice, once + once + once) << group;
  }
}

TEST(ArcKadrs, Arc3BecomesALineOfTenPoints) {
  EXPECT_EQ(dxb_listing("ARC_3 t=1 w=2 0,0 100,0 0,100\n"),
            "ARC_3: (6) t=1 w=2\n    xc=0,yc=0,xn=100,yn=0,xk=0,yk=100,\n"
            ">LINE: (20) t=1 w=2\n    x=100,y=-1,x=98,y=17,x=94,y=34,x=86,y=50,x=76,y=64,"
            "x=64,y=76,x=50,y=86,x=34,y=94,x=17,y=98,x=1,y=100,\n");
}

// The ring of radius 10 about (0, 0) at 30-degree steps, from angle 0.
constexpr const char* kRing10 =
    "x=9,y=-1,x=8,y=4,x=4,y=8,x=1,y=9,x=-4,y=8,x=-8,y=4,x=-9,y=1,x=-8,y=-4,x=-4,y=-8,"
    "x=-1,y=-9,x=4,y=-8,x=8,y=-4,x=9,y=-1,";

TEST(ArcKadrs, CircleListsItsArcAndLineOneLevelDeeperEach) {
  EXPECT_EQ(dxb_listing("CIRC t=3 w=4 0,0 10 7 8 9\n"),
            std::string("CIRC: (6) t=3 w=4\n    x=0,y=0,r=10,\n"
                        ">ARC: (6) t=3 w=4\n    x=0,y=0,r=10,n=0,k=360,\n"
                        ">>LINE: (26) t=3 w=4\n    ") +
                kRing10 + "\n");
  // At -D the generated kadrs are not listed.
  Pass d = run_pass(std::string(kWideWindow) + "CIRC t=3 w=4 0,0 10 7 8 9\n", {"-A", "-D"});
  EXPECT_EQ(d.result.out, std::string(kWideWindowEntry) + "CIRC: (6) t=3 w=4\n    x=0,y=0,r=10,\n");
}

TEST(ArcKadrs, MirroringMovesTheSeamOfACircle) {
  EXPECT_EQ(generated_entries(dxb_listing("CIRC 0,0 10 0 0 0\n", {"-M"})),
            ">ARC: (6) t=0 w=0\n    x=0,y=0,r=10,n=0,k=360,\n"
            ">>LINE: (26) t=0 w=0\n    x=-9,y=1,x=-8,y=-4,x=-4,y=-8,x=-1,y=-9,x=4,y=-8,x=8,y=-4,"
            "x=9,y=-1,x=8,y=4,x=4,y=8,x=1,y=9,x=-4,y=8,x=-8,y=4,x=-9,y=1,\n");
  std::string turned = dxb_listing("CIRC 0,0 10 0 0 0\n", {"-M", "-R"});
  EXPECT_NE(turned.find(">>LINE: (26) t=0 w=0\n    x=-1,y=-9,x=4,y=-8,"), std::string::npos)
      << turned;
}

TEST(ArcKadrs, CutOutCircleEndsWithTwoEqualPoints) {
  EXPECT_EQ(dxb_listing("CVOID t=1 w=2 0,0 10 5\n"),
            std::string("CVOID: (4) t=1 w=2\n    x=0,y=0,r=10,\n"
                        ">PVOID: (26) t=0 w=0\n    ") +
                kRing10 + "\n>>LINE: (28) t=0 w=0\n    " + kRing10 + "x=9,y=-1,\n");
}

TEST(ArcKadrs, RectangleBecomesFivePoints) {
  EXPECT_EQ(dxb_listing("RECT t=6 w=7 0,0 10,20\n"),
            "RECT: (4) t=6 w=7\n    x1=0,y1=0,x2=10,y2=20,\n"
            ">LINE: (10) t=6 w=7\n    x=0,y=0,x=0,y=20,x=10,y=20,x=10,y=0,x=0,y=0,\n");
}

TEST(ArcKadrs, FilledRectangleBecomesAPolygonInEveryMode) {
  const std::string frec = "FREC t=5 w=6 0,0 10,20 -3,-3 3,3\n";
  Pass plot = run_pass(kWideWindow + frec);
  EXPECT_EQ(plot.output, plot_bytes(std::string(kWideWindow) +
                                    "POLY attr=1 0,0 0,20 10,20 10,0\nEOPOLY\n"
                                    "POLY attr=1 -3,-3 -3,3 3,3 3,-3\nEOPOLY\n"));
  const std::string listed_frec =
      "FREC: (8) t=5 w=6\n    x1=0,y1=0,x2=10,y2=20,x1=-3,y1=-3,x2=3,y2=3,\n";
  EXPECT_EQ(dxb_listing(frec),
            listed_frec +
                ">POLY: (8) t=1 w=0\n    x=0,y=0,x=0,y=20,x=10,y=20,x=10,y=0,\n"
                ">>LINE: (10) t=0 w=0\n    x=0,y=0,x=0,y=20,x=10,y=20,x=10,y=0,x=0,y=0,\n"
                ">EOPOLY\n"
                ">POLY: (8) t=1 w=0\n    x=-3,y=-3,x=-3,y=3,x=3,y=3,x=3,y=-3,\n"
                ">>LINE: (10) t=0 w=0\n    x=-3,y=-3,x=-3,y=3,x=3,y=3,x=3,y=-3,x=-3,y=-3,\n"
                ">EOPOLY\n");
  // Collecting for the contour engine: the polygon's line goes unlisted.
  Pass contour = run_pass(kWideWindow + frec, {"-J", "-DD"});
  const std::string head = kWideWindowEntry + listed_frec +
                           ">POLY: (8) t=1 w=0\n    x=0,y=0,x=0,y=20,x=10,y=20,x=10,y=0,\n"
                           ">EOPOLY\n";
  EXPECT_EQ(contour.result.out.substr(0, head.size()), head);
  EXPECT_EQ(handled_while_emitting(frec, frec_handler),
            "LINE t=0 w=0 0,0 0,20 10,20 10,0 0,0\nLINE t=0 w=0 -3,-3 -3,3 3,3 3,-3 -3,-3\n");
}

TEST(ArcKadrs, FilledRectanglePassesTheStepCheck) {
  Pass p = run_pass("WINDOW 100 200 1100 1200 0 1 0 0\nFREC 200,300 210,320\n", {"-T15"});
  EXPECT_EQ(p.result.out,
            "\r   Poly step 10 at (300 520, 310 520)\n\r   Poly step 10 at (310 500, 300 500)\n");
}

TEST(ArcKadrs, ZeroRadiusGivesPointsOneUnitOffTheCentre) {
  EXPECT_EQ(generated_entries(dxb_listing("ARC 5,5 0 0 0 90\n")),
            ">LINE: (8) t=0 w=0\n    x=4,y=4,x=4,y=4,x=4,y=4,x=6,y=4,\n");
  EXPECT_EQ(generated_entries(dxb_listing("CIRC 5,5 0 0 0 0\n")),
            ">ARC: (6) t=0 w=0\n    x=5,y=5,r=0,n=0,k=360,\n"
            ">>LINE: (26) t=0 w=0\n    x=4,y=4,x=4,y=4,x=4,y=4,x=6,y=4,x=6,y=4,x=6,y=4,"
            "x=6,y=6,x=6,y=6,x=6,y=6,x=4,y=6,x=4,y=6,x=4,y=6,x=4,y=4,\n");
  std::string cut = generated_entries(dxb_listing("CVOID 5,5 0 0\n"));
  EXPECT_NE(cut.find(">>LINE: (28) t=0 w=0\n    x=4,y=4,"), std::string::npos) << cut;
}

TEST(ArcKadrs, Arc3StartingAtItsCentreHasRadiusTwo) {
  // The zero vector has angle 90 and length 2; the end at angle 0 is
  // taken one turn on, to 360.
  EXPECT_EQ(generated_entries(dxb_listing("ARC_3 10,10 10,10 20,10\n")),
            ">LINE: (20) t=0 w=0\n    x=11,y=11,x=10,y=11,x=9,y=10,x=9,y=11,x=9,y=10,"
            "x=10,y=9,x=9,y=9,x=10,y=9,x=11,y=10,x=11,y=9,\n");
}

TEST(ArcKadrs, Arc3OfAVectorLongerThan32767Units) {
  Pass p = run_pass(
      "WINDOW -32768 -32768 32767 32767 0 1 0 0\nARC_3 0,0 30000,30000 -30000,30000\n",
      {"-A", "-DD"}, "out.dxb");
  EXPECT_EQ(p.result.status, 0);
  const std::string& out = p.result.out;
  size_t at = out.find(">LINE: (");
  ASSERT_NE(at, std::string::npos) << out;
  // The first point lies on the start's 45-degree ray at about the largest
  // radius a word holds.
  int x = 0, y = 0;
  ASSERT_EQ(std::sscanf(out.c_str() + out.find("x=", at), "x=%d,y=%d,", &x, &y), 2);
  EXPECT_NEAR(x, 23170, 700);
  EXPECT_NEAR(y, 23170, 700);
  EXPECT_LT(std::abs(x + y - 46340), 200);
  // The shrunken radius is said once, however many groups have one.
  Pass twice = run_pass(
      "WINDOW -32768 -32768 32767 32767 0 1 0 0\n"
      "ARC_3 0,0 30000,30000 -30000,30000 0,0 30000,30000 -30000,30000\n",
      {"-A"}, "out.dxb");
  const std::string warning = " *** Warning: ARC_3 radius beyond 32767 drawn at 32767 ***\n";
  size_t first = twice.result.err.find(warning);
  ASSERT_NE(first, std::string::npos);
  EXPECT_EQ(twice.result.err.find(warning, first + 1), std::string::npos);
  EXPECT_EQ(run_pass("WINDOW -32768 -32768 32767 32767 0 1 0 0\nARC_3 0,0 20000,20000 0,1\n",
                     {"-A"}, "out.dxb")
                .result.err.find("ARC_3 radius"),
            std::string::npos);
}

TEST(ArcKadrs, StepsFollowTheRunScale) {
  struct Case {
    std::vector<std::string> options;
    const char* window_scale;
    int radius;
    int points;  // of the arc from 0 to 90 degrees
  } cases[] = {
      {{}, "1", 50, 7},          // v 50: 15 degrees
      {{"-S2.5"}, "1", 50, 10},  // v 125: 10 degrees
      {{}, "2", 50, 7},          // v 100
      {{}, "2", 51, 10},         // v 102
      {{}, "1", 10000, 19},      // 5 degrees
      {{}, "1", 10001, 10},      // above 10000: back to 10 degrees
      {{}, "1", 10, 4},          // 30 degrees
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.insert(options.begin(), {"-A", "-DD"});
    Pass p = run_pass(std::string("WINDOW -2000 -2000 2000 2000 0 ") + c.window_scale +
                          " 0 0\nARC 0,0 " + std::to_string(c.radius) + " 0 0 90\n",
                      options, "out.dxb");
    std::string entry = ">LINE: (" + std::to_string(2 * c.points) + ") ";
    EXPECT_NE(p.result.out.find(entry), std::string::npos) << c.radius << "\n" << p.result.out;
  }
}

TEST(ArcKadrs, ContourRunsGetTheGeneratedLines) {
  struct Case {
    const char* kadr;
    KadrHandler handler;
    const char* lines;
  } cases[] = {
      {"ARC_3 t=1 w=2 0,0 100,0 0,100", arc_3_handler,
       "LINE t=1 w=2 100,-1 98,17 94,34 86,50 76,64 64,76 50,86 34,94 17,98 1,100\n"},
      {"ARC t=3 w=1 0,0 100 0 0 30", arc_handler, "LINE t=3 w=1 99,-1 96,25 86,49\n"},
      {"CIRC w=9 0,0 10 0 0 0", circ_handler,
       "LINE t=0 w=9 9,-1 8,4 4,8 1,9 -4,8 -8,4 -9,1 -8,-4 -4,-8 -1,-9 4,-8 8,-4 9,-1\n"},
      {"CVOID t=1 w=9 0,0 10 0", cvoid_handler,
       "LINE t=0 w=0 9,-1 8,4 4,8 1,9 -4,8 -8,4 -9,1 -8,-4 -4,-8 -1,-9 4,-8 8,-4 9,-1 9,-1\n"},
      {"RECT t=2 0,0 10,20", rect_handler, "LINE t=2 w=0 0,0 0,20 10,20 10,0 0,0\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(handled_while_emitting(c.kadr, c.handler), c.lines) << c.kadr;
}

// Each group of a kadr of many groups becomes the same kadrs as it would
// alone: the kadrs generated for one group never reach the kadr itself.
TEST(ArcKadrs, EveryGroupOfALongKadrIsConvertedFromItsOwnWords) {
  using std::to_string;
  // Group g of each shape, centred at x = g - 750 with a radius above 1000:
  // 5-degree steps, 73 points to a full circle.
  struct Shape {
    const char* name;
    KadrHandler handler;
    std::string (*group)(int g);
  } shapes[] = {
      {"ARC_3", arc_3_handler,
       [](int g) {
         return to_string(g - 750) + " 0 " + to_string(g + 251 + g % 7) + " 0 " +
                to_string(g - 750) + " " + to_string(900 + g);
       }},
      {"ARC", arc_handler,
       [](int g) {
         return to_string(g - 750) + " 5 " + to_string(1001 + g) + " 0 " + to_string(g % 360) +
                " " + to_string(g * 7 % 400);
       }},
      {"CIRC", circ_handler,
       [](int g) { return to_string(g - 750) + " 5 " + to_string(1001 + g) + " 0 0 0"; }},
      {"CVOID", cvoid_handler,
       [](int g) { return to_string(g - 750) + " 5 " + to_string(1001 + g) + " 0"; }},
      {"RECT", rect_handler,
       [](int g) { return to_string(g - 750) + " 5 " + to_string(g - 747) + " " + to_string(g); }},
      {"FREC", frec_handler,
       [](int g) { return to_string(g - 750) + " 5 " + to_string(g - 747) + " " + to_string(g); }},
  };
  for (const auto& s : shapes) {
    // 1500 groups: the kadr alone fills more than the 8192 bytes the buffer
    // starts with.
    std::string many = std::string(s.name) + " w=1";
    std::vector<std::string> singles;
    for (int g = 0; g < 1500; ++g) {
      many += " " + s.group(g);
      singles.push_back(std::string(s.name) + " w=1 " + s.group(g));
    }
    EXPECT_TRUE(emitted_bytes({many}, s.handler) == emitted_bytes(singles, s.handler)) << s.name;
  }
}

TEST(ArcKadrs, LongKadrReadFromThePlotKeepsItsGroupsAndTheNextKadr) {
  // A RECT of 2500 groups (20000 bytes) followed by a COLOR kadr whose
  // header is read ahead while the rectangles are converted.
  std::string many = "RECT";
  std::string singles;
  for (int g = 0; g < 2500; ++g) {
    std::string group = " " + std::to_string(g - 1250) + ",0 " + std::to_string(g - 1249) + "," +
                        std::to_string(g % 50);
    many += group;
    singles += "RECT" + group + "\n";
  }
  std::string long_listing = dxb_listing(many + "\nCOLOR c=3\n");
  std::string single_listing = dxb_listing(singles + "COLOR c=3\n");
  EXPECT_EQ(generated_entries(long_listing), generated_entries(single_listing));
  EXPECT_EQ(long_listing.substr(long_listing.size() - 8), "COLOR 3\n");
}

// A handler that, down to depth 6, generates a kadr of 3000 words, each
// word its depth, and hands it to itself; at every level it checks that
// the kadrs of the outer levels, and its own, are still whole and that the
// cursor and the depth come back as they were.
void nesting_handler(Run& run, KadrView k) {
  const uint16_t depth = run.emit_depth;
  auto whole = [&](const KadrView& v, int16_t value) {
    for (int32_t i = 0; i < v.payload_length(); ++i)
      if (v.word(i) != value) return false;
    return true;
  };
  EXPECT_TRUE(whole(k, static_cast<int16_t>(depth)));
  if (depth >= 6) return;
  const size_t cursor = run.out_cursor;
  // A generated kadr lies behind the cursor; the kadr read has a buffer of its own.
  if (depth > 0) {
    EXPECT_GE(cursor, k.at() + k.byte_length());
  }
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, depth);
  for (int i = 0; i < 3000; ++i) out.push(static_cast<int16_t>(depth + 1));
  KadrView generated = out.view();
  EXPECT_EQ(generated.at(), cursor);
  emit_kadr(run, nesting_handler, generated);
  EXPECT_EQ(run.out_cursor, cursor);
  EXPECT_EQ(run.emit_depth, depth);
  EXPECT_TRUE(whole(k, static_cast<int16_t>(depth)));
  EXPECT_TRUE(whole(generated, static_cast<int16_t>(depth + 1)));
  EXPECT_EQ(generated.attr(), depth);
}

TEST(ArcKadrs, EmitKadrNestsWithoutOverwritingOuterKadrs) {
  // The kadr read: 100 words, all 0.
  std::string read = "LINE";
  for (int i = 0; i < 50; ++i) read += " 0,0";
  HandlerHarness h;
  h.handle(read, nesting_handler);
  EXPECT_EQ(h.run().out_cursor, 0u);
  EXPECT_EQ(h.run().emit_depth, 0);
  EXPECT_GE(h.run().generated.size(), 6u * 6004u);
}

TEST(ArcKadrs, DumpEntriesOfEveryDrawingKadr) {
  struct Case {
    const char* kadr;
    const char* entry;
  } cases[] = {
      {"LINE w=10 0,0 100,0", "LINE: (4) t=0 w=10\n    x=0,y=0,x=100,y=0,\n"},
      {"LINE t=171 w=200 -1,-2 3,4 5,6", "LINE: (6) t=ab w=200\n    x=-1,y=-2,x=3,y=4,x=5,y=6,\n"},
      {"POLY t=15 w=1 0,0 3,1 10,10", "POLY: (6) t=f w=1\n    x=0,y=0,x=3,y=1,x=10,y=10,\n"},
      {"PVOID w=255 5,5 50,5 50,50", "PVOID: (6) t=0 w=255\n    x=5,y=5,x=50,y=5,x=50,y=50,\n"},
      {"ARC_3 t=1 w=2 0,0 100,0 0,100 -1,-2 -3,-4 -5,-6",
       "ARC_3: (12) t=1 w=2\n    xc=0,yc=0,xn=100,yn=0,xk=0,yk=100,"
       "xc=-1,yc=-2,xn=-3,yn=-4,xk=-5,yk=-6,\n"},
      {"ARC t=2 10,20 30 99 40 50 -10,-20 5 98 360 0",
       "ARC: (12) t=2 w=0\n    x=10,y=20,r=30,n=40,k=50,x=-10,y=-20,r=5,n=360,k=0,\n"},
      {"CIRC w=3 10,20 30 97 96 95 1,2 3 4 5 6",
       "CIRC: (12) t=0 w=3\n    x=10,y=20,r=30,x=1,y=2,r=3,\n"},
      {"CVOID 10,20 30 99 -1,-2 3 98", "CVOID: (8) t=0 w=0\n    x=10,y=20,r=30,x=-1,y=-2,r=3,\n"},
      {"RECT t=16 w=17 0,0 10,20 -5,-6 7,8",
       "RECT: (8) t=10 w=17\n    x1=0,y1=0,x2=10,y2=20,x1=-5,y1=-6,x2=7,y2=8,\n"},
      {"FREC 0,0 10,20", "FREC: (4) t=0 w=0\n    x1=0,y1=0,x2=10,y2=20,\n"},
  };
  for (const auto& c : cases) {
    Pass p = run_pass(std::string(kWideWindow) + c.kadr + "\n", {"-D"});
    EXPECT_EQ(p.result.out, std::string(kWideWindowEntry) + c.entry) << c.kadr;
    // The listing changes nothing in the output.
    EXPECT_EQ(p.output, run_pass(std::string(kWideWindow) + c.kadr + "\n").output) << c.kadr;
  }
}

}  // namespace
}  // namespace mox::test
