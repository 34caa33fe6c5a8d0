// dxf_tool_test.cpp - the plt2dxf program: the drawing it writes as a CAD
// reader sees it (read back and audited by ezdxf through dxf-audit), its
// units, its messages, exit statuses and files.  It runs the built program
// beside the processor, and is skipped when that has not been built or
// when /usr/bin/python3 has no ezdxf.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string sibling(const char* tool) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / tool).string();
}

std::string audit_script() {
  return (std::filesystem::path(__FILE__).parent_path() / "dxf-audit").string();
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

std::string text_of(const ScratchDir& dir, const std::string& name) {
  std::vector<uint8_t> b = dir.read(name);
  return std::string(b.begin(), b.end());
}

// `prefix` comes before the command: a pipe into it.
ToolRun shell(const ScratchDir& dir, const std::string& command, const std::string& prefix = "") {
  const std::string cmd = prefix + command + " >run.out 2>run.err";
  const int raw = std::system(cmd.c_str());
  ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text_of(dir, "run.out"), text_of(dir, "run.err")};
  std::filesystem::remove("run.out");
  std::filesystem::remove("run.err");
  return r;
}

// The entities of --outlines, kadr by kadr; the painted copper has tests
// of its own (tests/converters/copper).
ToolRun plt2dxf(const ScratchDir& dir, const std::string& args, const std::string& prefix = "") {
  return shell(dir, "'" + sibling("plt2dxf") + "' --outlines " + args, prefix);
}

// The audit of a drawing and its entities, one line each.
ToolRun audit(const ScratchDir& dir, const std::string& file) {
  return shell(dir, "/usr/bin/python3 '" + audit_script() + "' --entities '" + file + "'");
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The entity lines of a listing (the first line is the verdict).
std::vector<std::string> drawing_lines(const ToolRun& audited) {
  std::vector<std::string> lines = lines_of(audited.out);
  if (!lines.empty()) lines.erase(lines.begin());
  return lines;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

class DxfTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(sibling("plt2dxf"))) GTEST_SKIP() << "plt2dxf not built";
    if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
      GTEST_SKIP() << "/usr/bin/python3 cannot import ezdxf, which reads the drawings back";
  }
  // Converts, audits and lists; the audit must pass.
  std::vector<std::string> convert(const std::string& args, const std::string& dxf) {
    const ToolRun r = plt2dxf(dir, args);
    EXPECT_EQ(r.status, 0) << args << ": " << r.err;
    const ToolRun a = audit(dir, dxf);
    EXPECT_EQ(a.status, 0) << a.out << a.err;
    EXPECT_EQ(a.out.rfind(dxf + ": ok, AC1015 R2000, units 4,", 0), 0u) << a.out;
    return drawing_lines(a);
  }
  ScratchDir dir;
};

// Every drawing kadr of a small board, read back in millimetres at the
// 25 um grid: 20 units are 0.5 mm.
TEST_F(DxfTool, ABoardReadsBackAsItsEntitiesOnLayersPerColour) {
  dir.write_plot("board.plt",
                 "WINDOW 0 0 4000 3000 0 1 0 0\n"
                 "COLOR c=1\n"
                 "LINE w=20 200,200 1200,200 1200,900\n"
                 "LINE t=2 w=4 0,0 40,0 40,40 0,0\n"
                 "FLSH apr=10 or=1 200,200 400,200\n"
                 "POLY 2600,300 3600,300 3600,1100 2600,1100\nEOPOLY\n"
                 "CIRC w=10 3100,2200 300 0 0 0\n"
                 "CIRC 3100,2200 100 0 0 0\n"
                 "ARC 1000,2200 400 0 30 150\n"
                 "ARC w=8 1000,2200 400 0 350 10\n"
                 "ARC_3 2000,2000 2300,2000 2000,2300\n"
                 "LINE 200,1500 3800,1500\n"
                 "COLOR c=3\n"
                 "PVOID 2900,500 3300,500 3300,800\n"
                 "CVOID 100,100 40 0\n"
                 "RECT w=4 100,100 3900,2900\n"
                 "FREC 400,2500 800,2800\n"
                 "TEXT 100,200 0x1E00 0x2200 \"I\"\n");
  dir.write_text("apr.txt", "10 rectangle 80 40   # a pad\n");
  const std::vector<std::string> got = convert("--apertures apr.txt board.plt", "board.dxf");
  const std::vector<std::string> expected = {
      "LAYER 0 colour=7",
      "LAYER 1 colour=1",
      "LAYER 3 colour=100",
      "LAYER 3-VOID colour=8",
      "LAYER Defpoints colour=7",  // ezdxf's own
      "BLOCK APERTURE_10",
      "  LWPOLYLINE layer=0 closed=1 width=0 points=-1,-0.5;1,-0.5;1,0.5;-1,0.5 bulges=0,0,0,0",
      "  HATCH layer=0 solid=1 paths=1 points=-1,-0.5;1,-0.5;1,0.5;-1,0.5",
      "LWPOLYLINE layer=1 closed=0 width=0.5 points=5,5;30,5;30,22.5 bulges=0,0,0",
      // A wide line back at its start is a closed polyline; t=2 dashes it.
      "LWPOLYLINE layer=1 linetype=DASHED closed=1 width=0.1 points=0,0;1,0;1,1 bulges=0,0,0",
      "INSERT layer=1 block=APERTURE_10 at=5,5 rotation=90",
      "INSERT layer=1 block=APERTURE_10 at=10,5 rotation=90",
      "LWPOLYLINE layer=1 closed=1 width=0 points=65,7.5;90,7.5;90,27.5;65,27.5 bulges=0,0,0,0",
      "HATCH layer=1 solid=1 paths=1 points=65,7.5;90,7.5;90,27.5;65,27.5",
      // A wide circle: two half circles of its width, from angle 0; a
      // hairline one a CIRCLE.
      "LWPOLYLINE layer=1 closed=1 width=0.25 points=85,55;70,55 bulges=1,1",
      "CIRCLE layer=1 centre=77.5,55 radius=2.5",
      "ARC layer=1 centre=25,55 radius=10 angles=30,150",
      // 350 to 10 degrees: a 20-degree arc through 0, bulge tan(5 degrees).
      "LWPOLYLINE layer=1 closed=0 width=0.2 points=34.848078,53.263518;34.848078,56.736482 "
      "bulges=0.087489,0",
      "ARC layer=1 centre=50,50 radius=7.5 angles=0,90",
      // Hairlines are joined when their colour ends.
      "LWPOLYLINE layer=1 closed=0 width=0 points=5,37.5;95,37.5 bulges=0,0",
      "LWPOLYLINE layer=3-VOID closed=1 width=0 points=72.5,12.5;82.5,12.5;82.5,20 bulges=0,0,0",
      "HATCH layer=3-VOID solid=1 paths=1 points=72.5,12.5;82.5,12.5;82.5,20",
      "LWPOLYLINE layer=3-VOID closed=1 width=0 points=1.5,2.5;3.5,2.5 bulges=1,1",
      "HATCH layer=3-VOID solid=1 paths=1 points=1.5,2.5,1;3.5,2.5,1",
      "LWPOLYLINE layer=3 closed=1 width=0.1 points=2.5,2.5;2.5,72.5;97.5,72.5;97.5,2.5 "
      "bulges=0,0,0,0",
      "LWPOLYLINE layer=3 closed=1 width=0 points=10,62.5;10,70;20,70;20,62.5 bulges=0,0,0,0",
      "HATCH layer=3 solid=1 paths=1 points=10,62.5;10,70;20,70;20,62.5",
  };
  ASSERT_GE(got.size(), expected.size());
  EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + expected.size()), expected);
  // The text: the strokes of "I" (a stem and two serifs), hairlines on
  // its colour's layer.
  ASSERT_EQ(got.size(), expected.size() + 3);
  for (size_t i = expected.size(); i < got.size(); ++i)
    EXPECT_EQ(got[i].rfind("LWPOLYLINE layer=3 closed=0 width=0 points=", 0), 0u) << got[i];
}

TEST_F(DxfTool, OnePlotUnitIsTheGridTimesTheScaleWordWrittenExactly) {
  const struct Case {
    const char* plot;
    const char* args;
    const char* line;   // the polyline read back
    const char* warns;  // in the messages, or "" for none
  } cases[] = {
      {"WINDOW -32768 -32768 32767 32767 0 1 0 0\nLINE w=1 -32768,-32768 32767,32767\n", "",
       "LWPOLYLINE layer=0 closed=0 width=0.025 points=-819.2,-819.2;819.175,819.175 bulges=0,0",
       ""},
      {"WINDOW 0 0 4000 3000 0 2 0 0\nLINE w=1 1234,5 3,7\n", "--grid 5um",
       "LWPOLYLINE layer=0 closed=0 width=0.01 points=12.34,0.05;0.03,0.07 bulges=0,0", ""},
      {"WINDOW 0 0 4000 3000 0 1 0 0\nLINE w=3 1,0 2,0\n", "--grid 1mil",
       "LWPOLYLINE layer=0 closed=0 width=0.0762 points=0.0254,0;0.0508,0 bulges=0,0", ""},
      {"WINDOW 0 0 4000 3000 0 0 0 0\nLINE w=1 40,0 0,0\n", "",
       "LWPOLYLINE layer=0 closed=0 width=0.025 points=1,0;0,0 bulges=0,0",
       "found 1 kadr of scale word 0 (WINDOW kadr at byte 0): taken as scale word 1, one plot "
       "unit 0.025 mm"},
      {"LINE w=1 40,0 0,0\n", "",
       "LWPOLYLINE layer=0 closed=0 width=0.025 points=1,0;0,0 bulges=0,0",
       "no WINDOW kadr: scale word 1 taken, one plot unit is 0.025 mm"},
      // A later WINDOW sets the scale of what follows it.
      {"WINDOW 0 0 4000 3000 0 1 0 0\nWINDOW 0 0 4000 3000 0 4 0 0\nLINE w=1 40,0 0,0\n", "",
       "LWPOLYLINE layer=0 closed=0 width=0.1 points=4,0;0,0 bulges=0,0", ""},
  };
  for (const Case& c : cases) {
    dir.write_plot("u.plt", c.plot);
    const ToolRun r = plt2dxf(dir, std::string(c.args) + " u.plt");
    EXPECT_EQ(r.status, 0) << c.plot << r.err;
    if (*c.warns)
      EXPECT_NE(r.err.find("plt2dxf: u.plt: " + std::string(c.warns)), std::string::npos)
          << r.err;
    else
      EXPECT_EQ(r.err, "") << c.plot;
    const ToolRun a = audit(dir, "u.dxf");
    EXPECT_EQ(a.status, 0) << a.out;
    EXPECT_TRUE(contains(drawing_lines(a), c.line)) << c.plot << "\n" << a.out;
  }
}

// Points of a square of side 1000 from (x, y), clockwise (y up) or not,
// every 10 units: 401 points, the last the first again.
std::vector<std::pair<int, int>> square(int x, int y, int side, bool clockwise) {
  std::vector<std::pair<int, int>> p;
  const int n = side / 10;
  for (int i = 0; i < n; ++i) p.push_back({x, y + 10 * i});
  for (int i = 0; i < n; ++i) p.push_back({x + 10 * i, y + side});
  for (int i = 0; i < n; ++i) p.push_back({x + side, y + side - 10 * i});
  for (int i = 0; i < n; ++i) p.push_back({x + side - 10 * i, y});
  p.push_back({x, y});
  if (!clockwise) std::reverse(p.begin(), p.end());
  return p;
}

// The outline as the contour engine writes it: LINE kadrs of width 0 and at
// most 101 points, each starting where the one before it ended.
std::vector<std::string> engine_kadrs(const std::vector<std::pair<int, int>>& p) {
  std::vector<std::string> kadrs;
  for (size_t first = 0; first + 1 < p.size(); first += 100) {
    std::string k = "LINE";
    for (size_t i = first; i <= std::min(first + 100, p.size() - 1); ++i)
      k += " " + std::to_string(p[i].first) + "," + std::to_string(p[i].second);
    kadrs.push_back(k + "\n");
  }
  return kadrs;
}

// A ring (an outline with a hole of the other sense) with an island in the
// hole: one hatch of two boundaries, one of one; the runs are joined even
// where the kadrs of the hole come in another order.
TEST_F(DxfTool, EngineOutlinesAreJoinedAndFilledAroundTheirHoles) {
  std::string plot = "WINDOW 0 0 4000 3000 0 1 0 0\nCOLOR c=2\n";
  for (const std::string& k : engine_kadrs(square(0, 0, 2000, true))) plot += k;
  std::vector<std::string> hole = engine_kadrs(square(500, 500, 1000, false));
  std::reverse(hole.begin(), hole.end());
  for (const std::string& k : hole) plot += k;
  for (const std::string& k : engine_kadrs(square(800, 800, 400, true))) plot += k;
  plot += "LINE 3000,0 3000,100\nLINE 3000,100 3100,100\n";  // an open run stays a line
  dir.write_plot("ring.plt", plot);
  const std::vector<std::string> got = convert("ring.plt", "ring.dxf");

  int hatches = 0;
  std::vector<size_t> outline_points;  // of each closed hairline polyline
  for (const std::string& line : got) {
    if (line.rfind("HATCH layer=2 solid=1 paths=2 points=", 0) == 0) {
      ++hatches;
      EXPECT_NE(line.find("0,0;"), std::string::npos) << "the ring has its corner";
      const std::string hole = line.substr(line.find('|'));
      EXPECT_NE(hole.find("12.5,12.5;"), std::string::npos) << "the hole has its corner";
      EXPECT_NE(hole.find("37.5,37.5;"), std::string::npos) << "and the opposite one";
    }
    if (line.rfind("HATCH layer=2 solid=1 paths=1 points=", 0) == 0) {
      ++hatches;
      EXPECT_NE(line.find("20,20;"), std::string::npos) << "the island has its corner";
      EXPECT_NE(line.find("30,30;"), std::string::npos) << "and the opposite one";
    }
    if (line.rfind("LWPOLYLINE layer=2 closed=1 width=0 points=", 0) == 0)
      outline_points.push_back(
          static_cast<size_t>(std::count(line.begin(), line.begin() + line.find(" bulges"), ';')) + 1);
  }
  EXPECT_EQ(hatches, 2);
  // Each outline whole, its repeated first point dropped.
  EXPECT_EQ(outline_points, (std::vector<size_t>{800, 400, 160}));
  EXPECT_TRUE(contains(got, "LWPOLYLINE layer=2 closed=0 width=0 points=75,0;75,2.5;77.5,2.5 bulges=0,0,0"));

  // Through the processor itself: a track's outline is a filled area.
  dir.write_plot("track.plt", "WINDOW 0 0 4000 3000 0 1 0 0\nCOLOR c=1\nLINE w=40 500,500 1500,500\n");
  ASSERT_EQ(shell(dir, "'" + std::string(MOX10_BINARY) + "' track.plt out.plt -J </dev/null").status, 0);
  const std::vector<std::string> processed = convert("out.plt", "out.dxf");
  EXPECT_TRUE(contains(processed,
                       "HATCH layer=1 solid=1 paths=1 points=37.975,12.975;12.025,12.975;"
                       "12.025,12.025;37.975,12.025"))
      << processed.size();
}

// Degenerate and broken kadrs never make a drawing a CAD reader rejects:
// zero and negative radii, arcs of no sweep, a start point on the centre,
// one-point strokes, truncated and over-long kadrs, unknown types.
TEST_F(DxfTool, OddKadrsStillMakeADrawingThatPassesTheAudit) {
  std::string plot = "WINDOW 0 0 4000 3000 0 1 0 0 layer:TOP:1:1\n"
                     "COLOR c=255\n"
                     "CIRC 100,100 0 0 0 0\nCIRC w=3 100,100 -50 0 0 0\n"
                     "ARC 100,100 -40 0 0 90\nARC w=2 100,100 30 0 10 -400\n"
                     "ARC 100,100 30 0 -32768 32767\n"
                     "ARC_3 100,100 100,100 200,100\nARC_3 w=1 100,100 200,100 100,100\n"
                     "CVOID 100,100 0 0\nLINE 5,5 5,5\nLINE w=9 5,5 5,5\n"
                     "POLY 0,0 10,10 20,20\nEOPOLY\nFREC 0,0 0,10\nRECT 3,3 3,3\n"
                     "TEXT 100,100 0x1E00 0x2200 \"\\x01.'\"\nTEXT 0,0 0 0\n"
                     "LINE 1,1\nARC 1 2\n0x8123 1 2\n";
  plot += "LINE";
  for (int i = 0; i < 17000; ++i) plot += " 1,2";
  plot += "\nBYTES 1 2 3";
  dir.write_plot("odd.plt", plot);
  const ToolRun r = plt2dxf(dir, "odd.plt");
  EXPECT_EQ(r.status, 0) << r.err;
  for (const char* says : {"skipped 2 kadrs of a wrong length for the type (the first: LINE kadr",
                           "skipped 1 kadr of unknown type (kadr 8123 at byte",
                           "skipped 1 kadr longer than 32767 words",
                           "the last 3 bytes, less than a whole unit, ignored"})
    EXPECT_NE(r.err.find(says), std::string::npos) << says << "\n" << r.err;
  const ToolRun a = audit(dir, "odd.dxf");
  EXPECT_EQ(a.status, 0) << a.out;
  const std::vector<std::string> got = drawing_lines(a);
  // A negative radius puts the arc on the far side of its centre.
  EXPECT_TRUE(contains(got, "ARC layer=255 centre=2.5,2.5 radius=1 angles=180,270")) << a.out;
  EXPECT_TRUE(contains(got, "CIRCLE layer=255 centre=2.5,2.5 radius=0.75") ||
              contains(got, "LWPOLYLINE layer=255 closed=1 width=0.075 points=3.75,2.5;1.25,2.5 "
                            "bulges=1,1"))
      << a.out;
}

TEST_F(DxfTool, FlashesNeedAShapeForEveryAperture) {
  dir.write_plot("f.plt", "WINDOW 0 0 4000 3000 0 1 0 0\nFLSH apr=12 10,10\n"
                          "FLSH apr=10 or=3 20,20\nFLSH apr=13 30,30\n");
  dir.write_text("apr.txt", "10 circle 1mm\n");
  ToolRun r = plt2dxf(dir, "f.plt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plt2dxf: f.plt: flashes of apertures 10,12,13 and no aperture table "
                   "(give --apertures FILE or --default-aperture SHAPE)\n");
  r = plt2dxf(dir, "--apertures apr.txt f.plt");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plt2dxf: f.plt: flashes of apertures 12,13, which apr.txt does not name "
                   "(add them, or give --default-aperture SHAPE)\n");
  EXPECT_FALSE(dir.exists("f.dxf"));

  const std::vector<std::string> got =
      convert("--apertures apr.txt --default-aperture 'polygon 40 4' f.plt", "f.dxf");
  EXPECT_TRUE(contains(got, "  LWPOLYLINE layer=0 closed=1 width=0 points=-0.5,0;0.5,0 bulges=1,1"));
  EXPECT_TRUE(contains(got, "  LWPOLYLINE layer=0 closed=1 width=0 points=0.5,0;0,0.5;-0.5,0;0,-0.5 "
                            "bulges=0,0,0,0"));
  EXPECT_TRUE(contains(got, "INSERT layer=0 block=APERTURE_12 at=0.25,0.25 rotation=0"));
  EXPECT_TRUE(contains(got, "INSERT layer=0 block=APERTURE_10 at=0.5,0.5 rotation=270"));
  EXPECT_TRUE(contains(got, "INSERT layer=0 block=APERTURE_13 at=0.75,0.75 rotation=0"));
}

TEST_F(DxfTool, FaultsExitOneWithAClearMessageAndLeaveNoFile) {
  dir.write_plot("board.plt", "WINDOW 0 0 4000 3000 0 1 0 0\nCOLOR c=1\nLINE w=2 0,0 50,50\n"
                              "COLOR c=3\nLINE w=2 0,0 50,50\n");
  dir.write_text("bad.txt", "10 circle 40\n\n11 square 5\n");
  dir.write_text("letter.txt", "Dear reader, this is no plot at all.\n");
  dir.write_text("notadir", "");
  const struct Case {
    const char* args;
    const char* err;  // the first line of the messages
  } cases[] = {
      {"--apertures bad.txt board.plt",
       "plt2dxf: bad.txt: line 3: expected a shape (circle, rectangle, obround or polygon), "
       "not \"square\""},
      {"--apertures none.txt board.plt", "plt2dxf: none.txt: No such file or directory"},
      {"board.plt nodir/out.dxf", "plt2dxf: nodir/out.dxf: cannot be written: No such file or directory"},
      {"board.plt notadir/out.dxf", "plt2dxf: notadir/out.dxf: cannot be written: Not a directory"},
      {"-o board.plt board.plt", "plt2dxf: board.plt: is an input of this run; not overwritten"},
      {"missing.plt", "plt2dxf: missing.plt: No such file or directory"},
      {"letter.txt", "plt2dxf: letter.txt: not a plot file (no kadr of a known type)"},
      {"--grid 25 board.plt", "plt2dxf: bad grid \"25\" (a length with its unit, e.g. 25um, 5um, "
                              "0.025mm or 1mil)"},
      {"--default-aperture 'circle' board.plt", "plt2dxf: bad --default-aperture \"circle\": "},
  };
  for (const Case& c : cases) {
    const ToolRun r = plt2dxf(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err) << c.args << ": " << r.err;
  }
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"bad.txt", "board.plt", "letter.txt", "notadir"}));

  // A colour not in the plot is only a warning.
  const ToolRun r = plt2dxf(dir, "--colours 1,7-8 board.plt");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "plt2dxf: board.plt: colours 7,8 chosen with --colours not in the plot, "
                   "which draws in colours 1,3\n");
  const std::vector<std::string> layers = drawing_lines(audit(dir, "board.dxf"));
  EXPECT_TRUE(contains(layers, "LAYER 1 colour=1"));
  EXPECT_FALSE(contains(layers, "LAYER 3 colour=100"));
}

TEST_F(DxfTool, StandardInputAndOutputGiveTheBytesOfTheFiles) {
  dir.write_plot("in.plt", "WINDOW 0 0 4000 3000 0 1 0 0\nCOLOR c=1\nLINE w=2 0,0 50,50\nBYTES 7");
  ASSERT_EQ(plt2dxf(dir, "in.plt").status, 0);
  const std::string expected = text_of(dir, "in.dxf");
  const ToolRun piped = plt2dxf(dir, "- -", "cat in.plt | TMPDIR=. ");
  EXPECT_EQ(piped.status, 0);
  EXPECT_EQ(piped.out, expected);
  EXPECT_EQ(piped.err, "plt2dxf: standard input: the last 1 bytes, less than a whole unit, ignored\n");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.dxf", "in.plt"}));
}

}  // namespace
}  // namespace mox::test
