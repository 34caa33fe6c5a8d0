// colour_collection_test.cpp - the copy of the input with each colour's
// kadrs together, in the order of each colour's first COLOR kadr.
#include "output/colour_collection.h"

#include <gtest/gtest.h>

#include "converters/text/plot_text.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

struct Collected {
  std::string text;     // the copy, in the text form
  std::string console;  // the console line
};

Collected collect(const std::vector<uint8_t>& input) {
  ScratchDir dir;
  dir.write("in.plt", input);
  CapturedConsole cc;
  InputFile in;
  EXPECT_TRUE(in.open("in.plt"));
  TempFile sorted;
  collect_colours(cc.console(), in, dir.path(), sorted);
  std::vector<uint8_t> copy = dir.read(sorted.path());
  return {disassemble_plot(copy), cc.err()};
}

Collected collect(const std::string& text) { return collect(plot_bytes(text)); }

// Markers stand for drawing kadrs: EOPOLY with a word naming it.
TEST(ColourCollection, GathersEachColourBehindItsFirstColorKadr) {
  Collected c = collect(
      "WINDOW 0 0 9 9 0 1 0 0\nEOPOLY 1 0\nCOLOR c=1\nEOPOLY 2 0\nCOLOR c=2\nEOPOLY 3 0\n"
      "COLOR c=1\nEOPOLY 4 0\nCOLOR c=3\nEOPOLY 5 0\nCOLOR c=2\nEOPOLY 6 0\n");
  EXPECT_EQ(c.text, disassemble_plot(plot_bytes(
                        "WINDOW 0 0 9 9 0 1 0 0\nEOPOLY 1 0\nCOLOR c=1\nEOPOLY 2 0\nEOPOLY 4 0\n"
                        "COLOR c=2\nEOPOLY 3 0\nEOPOLY 6 0\nCOLOR c=3\nEOPOLY 5 0\n")));
  EXPECT_EQ(c.console, "  Color collection  1 2 3 completed\n");
}

TEST(ColourCollection, CopiesWholeUnitsOnly) {
  struct Case {
    const char* in;
    const char* out;
    const char* console;
  } cases[] = {
      {"", "", "  Color collection  completed\n"},
      {"WINDOW 0 0 1 1\nEOPOLY 1 0\nFLSH 1,1", "WINDOW 0 0 1 1\nEOPOLY 1 0\nFLSH 1,1",
       "  Color collection  completed\n"},
      {"COLOR c=4\nEOPOLY\nBYTES 1 2 3", "COLOR c=4\nEOPOLY", "  Color collection  4 completed\n"},
      {"COLOR c=4\nCOLOR c=4\nEOPOLY 1 0", "COLOR c=4\nEOPOLY 1 0",
       "  Color collection  4 completed\n"},
  };
  for (const auto& c : cases) {
    Collected got = collect(c.in);
    EXPECT_EQ(got.text, disassemble_plot(plot_bytes(c.out))) << c.in;
    EXPECT_EQ(got.console, c.console) << c.in;
  }
}

TEST(ColourCollection, EveryColourNumberIsCollected) {
  // Colours above 16 and 255 itself; colour numbers print unsigned.
  std::string in, out_order, expected_console = "  Color collection ";
  const int colours[] = {200, 17, 0, 255, 1, 16, 33, 100, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  for (int round = 0; round < 2; ++round)
    for (int c : colours)
      in += "COLOR c=" + std::to_string(c) + "\nEOPOLY " + std::to_string(c) + " " +
            std::to_string(round) + "\n";
  for (int c : colours) {
    out_order += "COLOR c=" + std::to_string(c) + "\nEOPOLY " + std::to_string(c) +
                 " 0\nEOPOLY " + std::to_string(c) + " 1\n";
    expected_console += " " + std::to_string(c);
  }
  Collected got = collect(in);
  EXPECT_EQ(got.text, disassemble_plot(plot_bytes(out_order)));
  EXPECT_EQ(got.console, expected_console + " completed\n");
}

TEST(ColourCollection, ColourNumberNotLowByteNamesTheColour) {
  // COLOR kadrs of one colour number with different low bytes are one colour:
  // no kadr is lost, and the later COLOR kadrs are left out.
  Collected c = collect(
      "COLOR c=1 t=0\nEOPOLY 1 0\nCOLOR c=2\nEOPOLY 2 0\nCOLOR c=1 t=5\nEOPOLY 3 0\n"
      "COLOR c=2 t=9\nEOPOLY 4 0\n");
  EXPECT_EQ(c.text, disassemble_plot(plot_bytes("COLOR c=1\nEOPOLY 1 0\nEOPOLY 3 0\nCOLOR c=2\n"
                                                "EOPOLY 2 0\nEOPOLY 4 0\n")));
}

TEST(ColourCollection, ColorKadrPayloadFollowsItsHeader) {
  // A kept COLOR kadr keeps its payload; a left-out one is left out whole.
  Collected c = collect(
      "COLOR c=1 7 7\nEOPOLY 1 0\nCOLOR c=2 8 8\nEOPOLY 2 0\nCOLOR c=1 9 9 9 9\nEOPOLY 3 0\n");
  EXPECT_EQ(c.text, disassemble_plot(plot_bytes("COLOR c=1 7 7\nEOPOLY 1 0\nEOPOLY 3 0\n"
                                                "COLOR c=2 8 8\nEOPOLY 2 0\n")));
}

// Long plots are read and copied a block at a time: runs of a colour that
// cross block boundaries, and COLOR kadrs whose payload does, stay whole.
TEST(ColourCollection, PlotsLongerThanAReadBlockKeepTheOrder) {
  std::string in, ones, twos;
  for (int i = 0; i < 7000; ++i) {
    std::string a = "EOPOLY " + std::to_string(i) + " 1\n";
    std::string b = "EOPOLY " + std::to_string(i) + " 2\n";
    in += "COLOR c=1 7 7\n" + a + "COLOR c=2\n" + b;
    ones += a;
    twos += b;
  }
  Collected c = collect(in);  // 224 KB
  EXPECT_EQ(c.text, disassemble_plot(plot_bytes("COLOR c=1 7 7\n" + ones + "COLOR c=2\n" + twos)));
  EXPECT_EQ(c.console, "  Color collection  1 2 completed\n");
}

TEST(ColourCollection, ReplacesTheInputByTheCopy) {
  ScratchDir dir;
  dir.write_plot("in.plt", "COLOR c=2\nEOPOLY\nCOLOR c=1\nEOPOLY 5 5\nCOLOR c=2\nEOPOLY 6 6\n");
  CapturedConsole cc;
  InputFile in;
  ASSERT_TRUE(in.open("in.plt"));
  TempFile sorted;
  collect_colours(cc.console(), in, ".", sorted);
  EXPECT_EQ(in.name(), sorted.path());
  EXPECT_NE(sorted.path().find(".srt"), std::string::npos);
  std::vector<uint8_t> copy(40);
  // 32 bytes read, 28 copied: the second COLOR c=2 is left out.
  EXPECT_EQ(in.read(copy.data(), copy.size()), 28u);
  sorted.remove();
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.plt"});
}

}  // namespace
}  // namespace mox::test
