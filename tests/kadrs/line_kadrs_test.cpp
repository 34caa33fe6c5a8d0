// line_kadrs_test.cpp - LINE, POLY and PVOID kadrs: plot output and its sort
// points, closed LINE kadrs in DXB and contour runs, the polyline reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run/run.h"
#include "support/handler_harness.h"
#include "kadrs/handlers.h"
#include "converters/text/plot_text.h"
#include "support/pass.h"

namespace mox::test {
namespace {

// A window wide around the origin, so mirroring is x := -x.
constexpr const char* kWideWindow = "WINDOW -2000 -2000 2000 2000 0 1 0 0\n";

std::string points_text(const std::vector<Point>& pts) {
  std::string s;
  for (Point p : pts) s += " " + std::to_string(p.x) + "," + std::to_string(p.y);
  return s;
}

// The body of a dump entry of points: "x=..,y=..," for each, then a line end.
std::string point_fields(const std::vector<Point>& pts) {
  std::string s = "    ";
  for (Point p : pts) s += "x=" + std::to_string(p.x) + ",y=" + std::to_string(p.y) + ",";
  return s + "\n";
}

// A polygon of n vertices on a staircase, every edge 3 units long or more.
std::vector<Point> staircase(int n, int16_t x0, int16_t y0) {
  std::vector<Point> pts;
  for (int i = 0; i < n; ++i)
    pts.push_back(Point{static_cast<int16_t>(x0 + 2 * i), static_cast<int16_t>(y0 + i % 2)});
  return pts;
}

// Hands one kadr, given in the text form, straight to a handler in a run
// whose contour engine is emitting: the handlers then take their contour
// branch and the LINE handler writes what reaches it.
std::string handled_while_emitting(const std::string& kadr_text, KadrHandler handler) {
  HandlerHarness h;
  h.handle(kadr_text, handler, OutputMode::Emitting);
  return h.written();
}

TEST(LineKadrs, PlotOutputWritesEveryKadrAsRead) {
  const std::string plot = std::string(kWideWindow) +
                           "LINE t=2 w=10 0,0 100,0 100,-100\n"
                           "POLY t=1 w=3 0,0 30,10 10,100\nEOPOLY\n"
                           "PVOID t=0 w=0 5,5 50,5 50,50 5,50\n";
  Pass p = run_pass(plot);
  EXPECT_EQ(p.result.status, 0);
  EXPECT_EQ(p.output, plot_bytes(plot));
  EXPECT_EQ(p.result.out, "");
}

// Under -Q a probe kadr with its entry nearest the pen's start goes first;
// the marker nearest its exit point follows it.  Markers are hairlines
// whose entry and exit are their first point: P near (1000, 0), Q near
// (100, 0).
struct SortCase {
  const char* probe;
  bool exits_far;  // the probe's exit point is (1000, 0), not (100, 0)
};

constexpr const char* kFarMarker = "LINE 1010,0 1010,5";
constexpr const char* kNearMarker = "LINE 110,0 110,5";

TEST(LineKadrs, SortPointsOfLinesAndCutOuts) {
  const SortCase cases[] = {
      {"LINE w=0 100,0 1000,0", false},  // a hairline is drawn back to its start
      {"LINE w=3 100,0 1000,0", true},
      {"LINE t=5 w=0 100,0 500,500 1000,0", false},
      {"PVOID 100,0 500,500 1000,0", true},
  };
  for (const auto& c : cases) {
    std::string plot = std::string(kWideWindow) + kFarMarker + "\n" + kNearMarker + "\n" +
                       c.probe + "\n";
    Pass p = run_pass(plot, {"-Q"});
    std::string first = c.exits_far ? kFarMarker : kNearMarker;
    std::string second = c.exits_far ? kNearMarker : kFarMarker;
    EXPECT_EQ(p.output, plot_bytes(std::string(kWideWindow) + c.probe + "\n" + first + "\n" +
                                   second + "\n"))
        << c.probe;
  }
}

TEST(LineKadrs, MirroredCutOutIsSortedByItsReversedPoints) {
  // Under -M the vertices stand reversed: the PVOID enters at the mirrored
  // last vertex (-1000, 0) and leaves at (-100, 0).
  std::string plot = std::string(kWideWindow) + kFarMarker + "\n" + kNearMarker + "\n" +
                     "PVOID 100,0 500,500 1000,0\n";
  Pass p = run_pass(plot, {"-Q", "-M"});
  EXPECT_EQ(disassemble_plot(p.output),
            "WINDOW t=0 w=0 -2000 -2000 2000 2000 0 1 0 0\n"
            "LINE t=0 w=0 -110,0 -110,5\n"
            "PVOID t=0 w=0 -1000,0 -500,500 -100,0\n"
            "LINE t=0 w=0 -1010,0 -1010,5\n");
}

TEST(LineKadrs, PolygonIsNotQueuedButEndsTheQueue) {
  Pass p = run_pass(std::string(kWideWindow) +
                        "LINE 1000,0 1000,5\nLINE 10,0 10,5\nPOLY 5,0 6,0 6,6\nEOPOLY\n",
                    {"-Q"});
  EXPECT_EQ(p.output, plot_bytes(std::string(kWideWindow) +
                                 "LINE 10,0 10,5\nLINE 1000,0 1000,5\nPOLY 5,0 6,0 6,6\nEOPOLY\n"));
}

TEST(LineKadrs, DxbRunListsTheClosedLineOfEachPolygon) {
  const std::string plot = std::string(kWideWindow) +
                           "POLY t=1 w=3 0,0 30,10 10,100\nEOPOLY\n"
                           "PVOID t=4 w=9 5,5 50,5 50,50\n";
  Pass dd = run_pass(plot, {"-A", "-DD"});
  EXPECT_EQ(dd.result.status, 0);
  EXPECT_EQ(dd.result.out,
            "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\n"
            "POLY: (6) t=1 w=3\n    x=0,y=0,x=30,y=10,x=10,y=100,\n"
            ">LINE: (8) t=0 w=0\n    x=0,y=0,x=30,y=10,x=10,y=100,x=0,y=0,\n"
            "EOPOLY\n"
            "PVOID: (6) t=4 w=9\n    x=5,y=5,x=50,y=5,x=50,y=50,\n"
            ">LINE: (8) t=0 w=0\n    x=5,y=5,x=50,y=5,x=50,y=50,x=5,y=5,\n");
  // At -D only the kadrs of the plot file are listed.
  Pass d = run_pass(plot, {"-A", "-D"});
  EXPECT_EQ(d.result.out.find("LINE"), std::string::npos);
  EXPECT_NE(d.result.out.find("PVOID: (6) t=4 w=9\n"), std::string::npos);
  // Attribute 0 means the closed line carries no line type: no warning.
  EXPECT_EQ(dd.result.err.find("DOTTED"), std::string::npos);
  // Mirrored, the polygon arrives reversed and its closed line follows it.
  Pass mirrored = run_pass(plot, {"-A", "-DD", "-M"});
  EXPECT_NE(mirrored.result.out.find("POLY: (6) t=1 w=3\n    x=-10,y=100,x=-30,y=10,x=0,y=0,\n"
                                     ">LINE: (8) t=0 w=0\n    x=-10,y=100,x=-30,y=10,x=0,y=0,"
                                     "x=-10,y=100,\n"),
            std::string::npos)
      << mirrored.result.out;
}

TEST(LineKadrs, ContourRunsGetClosedLinesOfAttributeZero) {
  EXPECT_EQ(handled_while_emitting("POLY t=1 w=3 0,0 30,10 10,100", poly_handler),
            "LINE t=0 w=0 0,0 30,10 10,100 0,0\n");
  EXPECT_EQ(handled_while_emitting("PVOID t=7 w=2 -5,5 50,5 50,50 -5,50", pvoid_handler),
            "LINE t=0 w=0 -5,5 50,5 50,50 -5,50 -5,5\n");
  // A LINE is written as it is while outlines are emitted.
  EXPECT_EQ(handled_while_emitting("LINE t=1 w=3 0,0 30,10", line_handler),
            "LINE t=1 w=3 0,0 30,10\n");
}

TEST(LineKadrs, LinesBeingCollectedAreNotListed) {
  Pass p = run_pass(std::string(kWideWindow) +
                        "LINE w=5 0,0 100,0\nPOLY 0,0 30,10 10,100\nEOPOLY\n",
                    {"-J", "-DD"});
  EXPECT_EQ(p.result.status, 0);
  const std::string& out = p.result.out;
  // The plot's own LINE and the polygon's closed line go to the store
  // unlisted; what the contour engine emits later is listed one level down.
  const std::string head =
      "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\n"
      "POLY: (6) t=0 w=0\n    x=0,y=0,x=30,y=10,x=10,y=100,\n"
      "EOPOLY\n";
  EXPECT_EQ(out.substr(0, head.size()), head);
  EXPECT_EQ(out.find("\nLINE:"), std::string::npos);
  // Neither the polygon nor its EOPOLY reaches the output.
  std::string written = disassemble_plot(p.output);
  EXPECT_EQ(written.find("POLY"), std::string::npos) << written;
}

TEST(LineKadrs, DottedLinesInDxbAreWarnedOfOnce) {
  Pass p = run_pass(std::string(kWideWindow) + "LINE t=2 0,0 10,0\nLINE t=2 0,5 10,5\n", {"-A"});
  const std::string warning = " *** Warning:  DOTTED/DASHED linetype converted to SOLID ***\n";
  size_t at = p.result.err.find(warning);
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(p.result.err.find(warning, at + 1), std::string::npos);
  Pass solid = run_pass(std::string(kWideWindow) + "LINE t=0 w=4 0,0 10,0\n", {"-A"});
  EXPECT_EQ(solid.result.err.find(warning), std::string::npos);
}

// The vertex-limit report gives P0 offset by the window corner (100, 200).
constexpr const char* kOffsetWindow = "WINDOW 100 200 1100 1200 0 1 0 0\n";

TEST(LineKadrs, VertexLimitIsReportedInEveryMode) {
  const std::string over =
      std::string(kOffsetWindow) + "POLY" + points_text(staircase(101, 300, 400)) + "\nEOPOLY\n";
  const std::string at_limit =
      std::string(kOffsetWindow) + "POLY" + points_text(staircase(100, 300, 400)) + "\nEOPOLY\n";
  const std::string report = "\r   *** Polyline lenght 101 at (400, 600) ***\n";
  const std::vector<std::vector<std::string>> modes = {
      {}, {"-D"}, {"-DD"}, {"-A"}, {"-A", "-DD"}, {"-J"}, {"-J", "-D"}, {"-T1"}};
  for (const auto& mode : modes) {
    std::string name = mode.empty() ? "plot" : mode[0] + (mode.size() > 1 ? mode[1] : "");
    Pass p = run_pass(over, mode, mode.size() && mode[0] == "-A" ? "out.dxb" : "out.plt");
    const std::string& out = p.result.out;
    size_t at = out.find(report);
    ASSERT_NE(at, std::string::npos) << name << "\n" << out;
    EXPECT_EQ(out.find(report, at + 1), std::string::npos) << name;
    // Printed before the kadr's own entry.
    if (out.find("POLY:") != std::string::npos) {
      EXPECT_LT(at, out.find("POLY: (202)")) << name;
    }
    Pass quiet = run_pass(at_limit, mode, mode.size() && mode[0] == "-A" ? "out.dxb" : "out.plt");
    EXPECT_EQ(quiet.result.out.find("Polyline"), std::string::npos) << name;
  }
  // The report is no error: the polygon is written whole.
  Pass plain = run_pass(over);
  EXPECT_EQ(plain.output, plot_bytes(over));
}

TEST(LineKadrs, StepCheckReportsEdgesShorterThanTheStep) {
  const std::string plot = "WINDOW 0 0 100 100 0 1 0 0\nPOLY 0,0 3,1 10,10\nEOPOLY\n";
  struct Case {
    const char* step;
    const char* reports;
  } cases[] = {
      {"-T5", "\r   Poly step 4 at (0 0, 3 1)\n"},
      {"-T4", ""},  // an edge as long as the step is not short
      {"-T17", "\r   Poly step 4 at (0 0, 3 1)\n\r   Poly step 16 at (3 1, 10 10)\n"},
      {"-T21",
       "\r   Poly step 4 at (0 0, 3 1)\n\r   Poly step 16 at (3 1, 10 10)\n"
       "\r   Poly step 20 at (10 10, 0 0)\n"},
  };
  for (const auto& c : cases) {
    Pass p = run_pass(plot, {c.step});
    EXPECT_EQ(p.result.out, c.reports) << c.step;
    EXPECT_EQ(p.output, plot_bytes(plot)) << c.step;
  }
  // Without -T, and in DXB runs, nothing is measured.
  EXPECT_EQ(run_pass(plot).result.out, "");
  EXPECT_EQ(run_pass(plot, {"-T21", "-A"}, "out.dxb").result.out, "");
}

TEST(LineKadrs, StepCheckMeasuresLongEdgesWithoutWrapAround) {
  // Edges of 40000 and 40010 units would wrap to negative 16-bit lengths.
  const std::string plot =
      "WINDOW -20000 0 20000 100 0 1 0 0\nPOLY -20000,0 20000,0 20000,10\nEOPOLY\n";
  for (const char* step : {"-T100", "-T30000", "-T32767"}) {
    Pass p = run_pass(plot, {step});
    EXPECT_EQ(p.result.out, "\r   Poly step 10 at (0 0, 0 10)\n") << step;
  }
}

TEST(LineKadrs, ReportFrameUndoesMirrorAndRotation) {
  // Read vertices (900, 400) and (902, 400) form a short edge; whatever the
  // transforms, the report gives them in the plot file's coordinates plus
  // the window corner (100, 200).  Under -M the stored vertex (300, 400) is
  // reported at (1000, 600), and the reversed order swaps the two ends.
  const std::string plot = std::string(kOffsetWindow) + "POLY 900,400 902,400 950,450\nEOPOLY\n";
  struct Case {
    std::vector<std::string> options;
    const char* report;
  } cases[] = {
      {{"-T5"}, "\r   Poly step 2 at (1000 600, 1002 600)\n"},
      {{"-T5", "-M"}, "\r   Poly step 2 at (1002 600, 1000 600)\n"},
      {{"-T5", "-R"}, "\r   Poly step 2 at (1000 600, 1002 600)\n"},
      {{"-T5", "-M", "-R"}, "\r   Poly step 2 at (1002 600, 1000 600)\n"},
  };
  for (const auto& c : cases) {
    Pass p = run_pass(plot, c.options);
    EXPECT_EQ(p.result.out, c.report) << c.options.size() << " " << c.options.back();
  }
  Pass vertex = run_pass(std::string(kOffsetWindow) + "POLY" +
                             points_text(staircase(101, 850, 400)) + "\nEOPOLY\n",
                         {"-M", "-R"});
  // P0 is the last vertex read, (1050, 400), after the reversal.
  EXPECT_EQ(vertex.result.out, "\r   *** Polyline lenght 101 at (1150, 600) ***\n");
}

TEST(LineKadrs, PolygonsOfHundredsOfVerticesCloseWhole) {
  std::vector<Point> pts = staircase(300, -900, 7);
  const std::string plot = std::string(kWideWindow) + "POLY w=2" + points_text(pts) + "\nEOPOLY\n";
  Pass dd = run_pass(plot, {"-A", "-DD"}, "out.dxb");
  std::vector<Point> closed = pts;
  closed.push_back(pts.front());
  EXPECT_EQ(dd.result.out,
            "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\n"
            "\r   *** Polyline lenght 300 at (-2900, -1993) ***\n"
            "POLY: (600) t=0 w=2\n" +
                point_fields(pts) + ">LINE: (602) t=0 w=0\n" + point_fields(closed) + "EOPOLY\n");
  // Plot output and contour runs take it whole as well.
  EXPECT_EQ(run_pass(plot, {"-T1"}).output, plot_bytes(plot));
  std::vector<Point> cut = staircase(400, 0, 0);
  std::vector<Point> cut_closed = cut;
  cut_closed.push_back(cut.front());
  EXPECT_EQ(handled_while_emitting("PVOID" + points_text(cut), pvoid_handler),
            "LINE t=0 w=0" + points_text(cut_closed) + "\n");
}

TEST(LineKadrs, LongestPolygonBecomesALineOfOneWordMore) {
  // 16383 vertices: the closed line of 32768 payload words is longer than
  // a kadr of the plot file may be, and is still handed on whole.
  std::vector<Point> pts = staircase(16383, -16383, 0);
  const std::string plot =
      "WINDOW -16383 -100 16383 100 0 1 0 0\nPOLY" + points_text(pts) + "\nEOPOLY\n";
  Pass dd = run_pass(plot, {"-A", "-DD"}, "out.dxb");
  EXPECT_EQ(dd.result.status, 0);
  EXPECT_NE(dd.result.out.find("\r   *** Polyline lenght 16383 at (-32766, -100) ***\n"),
            std::string::npos);
  std::vector<Point> closed = pts;
  closed.push_back(pts.front());
  EXPECT_NE(dd.result.out.find(">LINE: (32768) t=0 w=0\n" + point_fields(closed)),
            std::string::npos);
}

}  // namespace
}  // namespace mox::test
