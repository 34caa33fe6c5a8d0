// dispatch_test.cpp - length rules, the window test, the transforms and the
// messages of the main pass, seen through whole runs.
#include <gtest/gtest.h>

#include "plot/transform.h"
#include "support/pass.h"

namespace mox::test {
namespace {

Pass pass(const std::string& plot, std::vector<std::string> options = {}) {
  return run_pass(plot, std::move(options));
}

constexpr const char* kWindow = "WINDOW 0 0 1000 500 0 1 0 0\n";

TEST(Dispatch, LengthRulesDropKadrsWhole) {
  struct Case {
    const char* kadr;
    bool kept;
  } cases[] = {
      {"LINE 1,1", false},           {"LINE 1,1 2,2 3,3", true},
      {"ARC 1 1 5 0 0 90 1 1", false}, {"ARC 1 1 5 0 0 90 2 2 5 0 0 90", true},
      {"TEXT 1,1", false},           {"FLSH 1,1", true},
      {"CVOID 1 1 5 0", true},       {"CVOID 1 1 5 0 1 1", false},
      {"RECT 1 1 2 2", true},        {"ARC_3 1 1 2 2 3 3", true},
      {"POLY 1,1 2,2", false},       {"PVOID 1,1 2,2 3,3", true},
  };
  for (const auto& c : cases) {
    std::string plot = std::string(kWindow) + c.kadr + "\n";
    Pass p = pass(plot);
    std::vector<uint8_t> expected = plot_bytes(kWindow);
    if (c.kept) expected = plot_bytes(plot);
    EXPECT_EQ(p.output.size(), expected.size()) << c.kadr;
  }
}

TEST(Dispatch, WindowTestRunsOnTheCoordinatesAsRead) {
  // Border points are inside; under -R the window is still the plot's own.
  Pass inside = pass(std::string(kWindow) + "FLSH 0,0 1000,500 1000,0\n", {"-R", "-D"});
  EXPECT_EQ(inside.result.out.find("ignore"), std::string::npos);
  Pass outside = pass(std::string(kWindow) + "FLSH 0,0 1001,500\nLINE 0,0 0,501\n", {"-D"});
  EXPECT_EQ(outside.output, plot_bytes(kWindow));
  EXPECT_NE(outside.result.out.find("*** ignore kadr 8095 ***\n*** ignore kadr 80a8 ***\n"),
            std::string::npos);
  // Before any WINDOW kadr only (0, 0) is inside.
  Pass early = pass("FLSH 0,0\nFLSH 1,0\n");
  EXPECT_EQ(early.output, plot_bytes("FLSH 0,0\n"));
}

TEST(Dispatch, MirrorAndRotationMovePointsInPlace) {
  struct Case {
    std::vector<std::string> options;
    const char* written;
  } cases[] = {
      {{}, "FLSH 100,50"},
      {{"-M"}, "FLSH 900,50"},
      {{"-R"}, "FLSH or=1 450,100"},  // rotation also turns the aperture
      {{"-M", "-R"}, "FLSH or=1 450,900"},
  };
  for (const auto& c : cases) {
    Pass p = pass(std::string(kWindow) + "FLSH 100,50\n", c.options);
    std::vector<uint8_t> expected = plot_bytes(std::string(kWindow) + c.written + "\n");
    // The window words are checked elsewhere: compare the flash.
    ASSERT_EQ(p.output.size(), expected.size());
    EXPECT_TRUE(std::equal(p.output.end() - 8, p.output.end(), expected.end() - 8))
        << c.written;
  }
}

TEST(Dispatch, MirrorReversesPolygonOutlines) {
  Pass p = pass(std::string(kWindow) + "PVOID 10,10 20,10 20,30\n", {"-M"});
  EXPECT_EQ(p.output, plot_bytes(std::string(kWindow) + "PVOID 980,30 980,10 990,10\n"));
  Pass r = pass(std::string(kWindow) + "PVOID 10,10 20,10 20,30\n", {"-R"});
  EXPECT_EQ(r.output,
            plot_bytes("WINDOW 0 0 500 1000 0 1 0 0\nPVOID 490,10 490,20 470,20\n"));
}

TEST(Dispatch, RejectedPolyDropsTheNextAcceptedEopoly) {
  Pass p = pass(std::string(kWindow) +
                "POLY 1,1 2,2 3,3000\nPOLY 1,1 2,2 3,4000\nEOPOLY\nEOPOLY\nPOLY 1,1 2,2 3,3\nEOPOLY\n");
  EXPECT_EQ(p.output,
            plot_bytes(std::string(kWindow) + "EOPOLY\nPOLY 1,1 2,2 3,3\nEOPOLY\n"));
}

TEST(Dispatch, UnknownKadrsAreReportedWithTheirPosition) {
  Pass p = pass("WINDOW 0 0 10 10\n0x8123 0,0\nCOLOR c=1\n0x8123 attr=0x0502 1,1\n");
  EXPECT_NE(p.result.err.find("\n *** UNKNOWN KADR (8123 0) ***: [pos 12, len 8]\n"),
            std::string::npos);
  EXPECT_NE(p.result.err.find("\n *** UNKNOWN KADR (8123 502) ***: [pos 24, len 8]\n"),
            std::string::npos);
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 0 10 10\nCOLOR c=1\n"));
  Pass first = pass("0x0000 0,0\n");
  EXPECT_NE(first.result.err.find("(0 0) ***: [pos 0, len 8]"), std::string::npos);
  // Nothing but that kadr: the input is not a plot.
  EXPECT_EQ(first.result.status, 255);
}

TEST(Dispatch, UnknownKadrPositionIsInTheCollectedCopy) {
  Pass p = pass("WINDOW 0 0 10 10\nCOLOR c=1\n0x8123 0,0\nCOLOR c=2\nCOLOR c=1\n0x8124 0,0\n", {"-Q"});
  // In the copy colour 1's kadrs stand together: 0x8124 follows 0x8123.
  EXPECT_NE(p.result.err.find("(8124 0) ***: [pos 24, len 8]"), std::string::npos);
}

TEST(Dispatch, OverlongKadrIsSkippedAndThePassGoesOn) {
  ScratchDir dir;
  std::vector<uint8_t> bytes = plot_bytes("WINDOW 0 0 10 10\nFLSH 1,1");
  for (int i = 0; i < 20000; ++i) bytes.insert(bytes.end(), {1, 0, 1, 0});
  std::vector<uint8_t> tail = plot_bytes("COLOR c=3");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  dir.write("in.plt", bytes);
  RunResult r = run_mox({"in.plt", "out.plt"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(" *** KADR TOO LONG (8095 0) ***: [pos 12, len 80008] skipped\n"),
            std::string::npos);
  EXPECT_EQ(dir.read("out.plt"), plot_bytes("WINDOW 0 0 10 10\nCOLOR c=3\n"));
}

// A plot that holds every kadr type, kadrs that leave the window or break
// their length rule, a dropped POLY with its EOPOLY, and a window that
// changes (once to one that holds no point): written once in a plain pass
// and once with the listing on, which hands every kadr to its handler; the
// outputs must be the same.
std::string every_kind_of_kadr(int repeats) {
  std::string plot = "WINDOW -1000 -1000 1000 1000 0 1 0 0\n";
  for (int r = 0; r < repeats; ++r) {
    const std::string d = std::to_string(r % 500);
    plot += "COLOR c=" + std::to_string(1 + r % 3) + "\n"
            "FLSH apr=3 or=1 " + d + ",10 20," + d + "\n"
            "LINE t=1 w=7 0,0 " + d + ",300 -40,-" + d + "\n"
            "LINE 0,0 2000,0\n"                      // leaves the window
            "LINE 5,5\n"                             // too short
            "PVOID 1,1 50,1 50," + d + "\n"
            "POLY 0,0 30,10 10," + d + "\nEOPOLY\n"
            "POLY 0,0 3000,0 0,30\nEOPOLY\n"        // dropped, and its EOPOLY
            "ARC 10 20 30 0 15 200\n"
            "ARC_3 0 0 50 0 0 " + d + "\n"
            "CIRC 5 5 40 0 0 0\nCVOID 5 5 8 0\n"
            "RECT -5 -5 " + d + " 9\nFREC 1 1 4 " + d + "\n"
            "0x8123 1 2\n"                           // unknown
            "ARC 10 20 3000 0 15 200\nCVOID 5 5 3000 0\n"  // lengths beyond the window
            "FLSH 1,1 2,2\n";
    if (r % 9 == 4) {                                // a polygon long enough to be reported
      plot += "POLY";
      for (int i = 0; i < 101; ++i) plot += " " + std::to_string(i) + "," + d;
      plot += "\nEOPOLY\n";
    }
    if (r % 13 == 5) plot += "WINDOW -900 -900 1000 1000 0 1 0 0\n";
    if (r % 13 == 9) plot += "WINDOW -1000 -1000 1000 1000 0 1 0 0\n";
    if (r % 29 == 17) plot += "WINDOW 10 10 0 0 0 1 0 0\n";  // nothing is inside
  }
  return plot;
}

TEST(Dispatch, PlainPassWritesWhatTheHandlersWrite) {
  const std::string plot = every_kind_of_kadr(40);
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"-M"}, {"-R"}, {"-M", "-R"}, {"-S2"}, {"-V"}, {"-M", "-R", "-V", "-S3"}};
  for (const auto& options : option_sets) {
    std::vector<std::string> listed = options;
    listed.push_back("-D");
    Pass plain = pass(plot, options);
    Pass handled = pass(plot, listed);
    EXPECT_EQ(plain.result.status, 0);
    EXPECT_TRUE(plain.output == handled.output) << options.size();
    EXPECT_EQ(plain.result.err, handled.result.err) << options.size();
  }
}

TEST(Dispatch, PlainPassAcrossManyBlocksOfTheInput) {
  // About 1.5 MB: kadrs run across the ends of the reader's blocks.
  const std::string plot = every_kind_of_kadr(6000);
  Pass plain = pass(plot, {"-M"});
  Pass handled = pass(plot, {"-M", "-D"});
  ASSERT_GT(plot_bytes(plot).size(), 1u << 20);
  EXPECT_TRUE(plain.output == handled.output);
  // With every kadr inside and well formed, a plain pass is a copy.
  std::string inside = "WINDOW -1000 -1000 1000 1000 0 1 0 0\n";
  for (int r = 0; r < 40000; ++r)
    inside += "COLOR c=2\nFLSH " + std::to_string(r % 900) + ",1 2,3\nLINE 0,0 4,4 9,9\n";
  EXPECT_TRUE(pass(inside).output == plot_bytes(inside));
}

TEST(Dispatch, ConvertUnitsRoundsByTheWindowScale) {
  Transform t;
  EXPECT_EQ(convert_units(t, 4250), 4250);  // without -V nothing changes
  t.unit_conversion = true;
  struct Case {
    uint16_t scale;
    int16_t in, out;
  } cases[] = {
      {1, 4250, 209}, {1, 21, 1},   {1, 10, 0},   {1, -10, 0},     {1, -31, -1},
      {1, -4250, -208}, {1, 30000, 1475}, {2, 850, 209}, {2, 10, 2}, {2, -10, -1},
      {2, 30000, 7376},
  };
  for (const auto& c : cases) {
    t.window_scale = c.scale;
    EXPECT_EQ(convert_units(t, c.in), c.out) << c.scale << " " << c.in;
  }
}

}  // namespace
}  // namespace mox::test
