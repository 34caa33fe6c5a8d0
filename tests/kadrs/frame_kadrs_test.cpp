// frame_kadrs_test.cpp - WINDOW, COLOR, EOPOLY and FLSH kadrs in every mode.
#include <gtest/gtest.h>

#include "support/pass.h"

namespace mox::test {
namespace {

// Covers both ways of giving COLOR, by c= and t= and with bare numbers, a WINDOW with layer
// entries, and a FLSH with several points as well as one.
constexpr const char* kFramePlot =
    "WINDOW 0 0 4000 3000 7 2 -3 4 layer:TOP:1:2 layer:BOTTOM:200:3\n"
    "COLOR c=1 t=4\n"
    "FLSH apr=5 or=3 10,10 20,20\n"
    "EOPOLY\n"
    "COLOR c=12 5 6\n"
    "FLSH apr=1 or=7 4000,3000\n";

TEST(FrameKadrs, PassThroughByteForByte) {
  Pass p = run_pass(kFramePlot);
  EXPECT_EQ(p.result.status, 0);
  // The expected side is the same text put through plot_bytes, so the comparison is of encoded
  // plots, not of their text.
  EXPECT_EQ(p.output, plot_bytes(kFramePlot));
  EXPECT_EQ(p.result.out, "");
}

TEST(FrameKadrs, WindowScaleMultipliesTheScaleOfTheRun) {
  Pass p = run_pass("WINDOW 0 0 10 10 0 2 0 0\nWINDOW 0 0 10 10 0 2 0 0\n", {"-S3"});
  // The scale accumulates over the run: -S3 starts it at 3, the first WINDOW makes it 3 * 2 = 6
  // and the second 6 * 2 = 12.
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 0 10 10 0 6 0 0\nWINDOW 0 0 10 10 0 12 0 0\n"));
  Pass wrap = run_pass("WINDOW 0 0 10 10 0 300 0 0\n", {"-S300"});
  // The product is kept to 16 bits: 300 * 300 = 90000, and 90000 - 65536 = 24464.
  EXPECT_EQ(wrap.output, plot_bytes("WINDOW 0 0 10 10 0 24464 0 0\n"));
}

TEST(FrameKadrs, RotationTurnsTheWrittenWindowAndTheFlashes) {
  Pass p = run_pass(
      "WINDOW 0 0 4000 3000 0 1 0 0\nFLSH attr=0x0305 4000,0\nFLSH attr=0x0705 0,3000\n",
      {"-R"});
  // A point (x, y) of the 4000 by 3000 window goes to (3000 - y, x), so 4000,0 becomes 3000,4000.
  // The orientation in the high byte steps on by one within its group of four: 3 wraps to 0, and 7
  // to 4 rather than 0. The low byte stays 5.
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 0 3000 4000 0 1 0 0\nFLSH attr=0x0005 3000,4000\n"
                                 "FLSH attr=0x0405 0,0\n"));
  // Mirroring leaves the orientation alone.
  Pass m = run_pass("WINDOW 0 0 4000 3000 0 1 0 0\nFLSH attr=0x0305 0,0\n", {"-M"});
  EXPECT_EQ(m.output, plot_bytes("WINDOW 0 0 4000 3000 0 1 0 0\nFLSH attr=0x0305 4000,0\n"));
}

TEST(FrameKadrs, UnitConversionOfTheWindow) {
  Pass p = run_pass("WINDOW 0 -4250 8500 4250 0 1 0 0\n", {"-V"});
  // Rounding is not symmetric about zero: 4250 becomes 209 but -4250 becomes -208.
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 -208 418 209 0 1 0 0\n"));
}

TEST(FrameKadrs, ShortWindowIsCompletedAndSaidOnce) {
  Pass p = run_pass("WINDOW 0 0 100 100\nFLSH 50,50\nWINDOW 0 0\n", {"-S2"});
  // The defaults are not written out: each WINDOW keeps its read length, and -S2 adds no scale
  // field.
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 0 100 100\nFLSH 50,50\nWINDOW 0 0\n"));
  const std::string warning = " *** Warning: Short WINDOW kadr completed with defaults ***\n";
  // Equal first and last positions rule out a second warning, but also hold when there is none
  // (both npos), so the next check is needed too.
  EXPECT_EQ(p.result.err.find(warning), p.result.err.rfind(warning));
  EXPECT_NE(p.result.err.find(warning), std::string::npos);
}

TEST(FrameKadrs, DxbAndContourRunsDropFlashesWithOneWarning) {
  const std::string plot = "WINDOW 0 0 100 100 0 1 0 0\nFLSH 1,1\nFLSH 2,2\nFLSH 3,3\nEOPOLY\n";
  const std::string warning = " *** Warning: FLUSH kadrs ignored ***\n";
  for (const char* mode : {"-A", "-J"}) {
    Pass p = run_pass(plot, {mode, "-D"});
    EXPECT_EQ(p.result.err.find(warning), p.result.err.rfind(warning)) << mode;
    EXPECT_NE(p.result.err.find(warning), std::string::npos) << mode;
    // Dropped flashes are not listed; EOPOLY is listed, then dropped.
    EXPECT_EQ(p.result.out.find("FLSH"), std::string::npos) << mode;
    EXPECT_NE(p.result.out.find("EOPOLY\n"), std::string::npos) << mode;
  }
  Pass contour = run_pass(plot, {"-J"});
  EXPECT_EQ(contour.output, plot_bytes("WINDOW 0 0 100 100 0 1 0 0\n"));
}

TEST(FrameKadrs, DumpEntries) {
  Pass p = run_pass(
      "WINDOW 0 0 4000 3000 7 2 -3 4 layer:TOP:1:2 layer:BOTTOM:200:3\n"
      "COLOR c=200\nFLSH apr=5 or=3 10,10 20,20\nEOPOLY\n",
      {"-D"});
  // The count after FLSH is of coordinates, two for each point. Layer colors are listed as signed
  // bytes, so 200 shows as -56, while the COLOR entry prints 200.
  EXPECT_EQ(p.result.out,
            "\nWINDOW: (0, 0, 4000, 3000)               (7, 2, -3, 4)\n"
            "                Layer TOP     Color  1  Number  2\n"
            "                Layer BOTTOM  Color -56  Number  3\n"
            "COLOR 200\n"
            "FLSH: (4) apr=5 or=3\n    x=10,y=10,x=20,y=20,\n"
            "EOPOLY\n");
  // The listing changes nothing in the output.
  Pass quiet = run_pass(
      "WINDOW 0 0 4000 3000 7 2 -3 4 layer:TOP:1:2 layer:BOTTOM:200:3\n"
      "COLOR c=200\nFLSH apr=5 or=3 10,10 20,20\nEOPOLY\n");
  EXPECT_EQ(p.output, quiet.output);
}

TEST(FrameKadrs, SortQueuesOnlyFlashesBetweenBarriers) {
  Pass p = run_pass(
      "WINDOW 0 0 100 100 0 1 0 0\nCOLOR c=1\nFLSH 90,0\nFLSH 10,0\nFLSH 50,0\nEOPOLY\n"
      "FLSH 5,0\nFLSH 60,0\n",
      {"-Q"});
  // EOPOLY splits the flashes into two queues, but the pen position carries over: from 90,0 the
  // flash at 60,0 is nearer than 5,0 and goes first.
  EXPECT_EQ(p.output, plot_bytes("WINDOW 0 0 100 100 0 1 0 0\nCOLOR c=1\nFLSH 10,0\nFLSH 50,0\n"
                                 "FLSH 90,0\nEOPOLY\nFLSH 60,0\nFLSH 5,0\n"));
  EXPECT_NE(p.result.err.find("  Color collection  1 completed\n"), std::string::npos);
}

}  // namespace
}  // namespace mox::test
