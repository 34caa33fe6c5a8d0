// contour_run_test.cpp - whole -J runs: the lines of each colour become
// their outlines, written point for point in the plot, the listing and DXB.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "converters/text/plot_text.h"
#include "output/pcb_database.h"
#include "platform/file_io.h"
#include "support/pass.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

constexpr const char* kWindow = "WINDOW -2000 -2000 2000 2000 0 1 0 0\n";

// Two crossing bars of width 100, a dotted hairline, and under colour 2 a
// diagonal bar across the first two.
const std::string kBoard = std::string(kWindow) +
                           "LINE w=100 0,0 1000,0\n"
                           "LINE w=100 500,-500 500,500\n"
                           "LINE t=3 0,300 40,300\n"
                           "COLOR c=2\n"
                           "LINE w=100 0,0 1000,1000\n";

// The cross of the two bars as one outline of its twelve corners; the
// hairline as it was, solid; the diagonal bar alone under its colour.
const std::string kBoardOutlines =
    "WINDOW t=0 w=0 -2000 -2000 2000 2000 0 1 0 0\n"
    "LINE t=0 w=0 -49,49 451,49 451,549 549,549 549,49 1049,49 1049,-49 549,-49 549,-549 "
    "451,-549 451,-49 -49,-49 -49,49\n"
    "LINE t=0 w=0 0,300 40,300\n"
    "COLOR t=0 c=2\n"
    "LINE t=0 w=0 -70,0 1000,1070 1070,1000 0,-70 -70,0\n";

TEST(ContourRun, EachColourBecomesTheOutlinesOfItsLines) {
  Pass p = run_pass(kBoard, {"-J"});
  ASSERT_EQ(p.result.status, 0) << p.result.err;
  EXPECT_EQ(disassemble_plot(p.output), kBoardOutlines);
}

// The outlines reach the listing and DXB through the LINE handler: listed
// one level down (after the COLOR kadr that flushed them), converted to DXB
// exactly as a plain run converts the plot output of the -J run.
TEST(ContourRun, ListingAndDxbCarryTheOutlines) {
  Pass listed = run_pass(kBoard, {"-J", "-DD"});
  EXPECT_EQ(listed.result.out,
            "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\n"
            "COLOR 2\n"
            ">LINE: (26) t=0 w=0\n"
            "    x=-49,y=49,x=451,y=49,x=451,y=549,x=549,y=549,x=549,y=49,x=1049,y=49,"
            "x=1049,y=-49,x=549,y=-49,x=549,y=-549,x=451,y=-549,x=451,y=-49,x=-49,y=-49,"
            "x=-49,y=49,\n"
            ">LINE: (4) t=0 w=0\n    x=0,y=300,x=40,y=300,\n"
            ">LINE: (10) t=0 w=0\n"
            "    x=-70,y=0,x=1000,y=1070,x=1070,y=1000,x=0,y=-70,x=-70,y=0,\n");
  // The collected lines are never listed; -D lists the kadrs read only.
  Pass top = run_pass(kBoard, {"-J", "-D"});
  EXPECT_EQ(top.result.out,
            "\nWINDOW: (-2000, -2000, 2000, 2000)               (0, 1, 0, 0)\nCOLOR 2\n");

  Pass contour = run_pass(kBoard, {"-J", "-A"}, "out.dxb");
  Pass plain = run_pass(kBoardOutlines, {"-A"}, "out.dxb");
  ASSERT_EQ(contour.result.status, 0) << contour.result.err;
  EXPECT_EQ(contour.output, plain.output);
  EXPECT_FALSE(contour.output.empty());
}

// Progress of the passes on the error stream, byte for byte: the join
// counter after each join and a blank stepped back over for each entry
// left alone.
TEST(ContourRun, ThePassesReportTheirProgress) {
  Pass one = run_pass(std::string(kWindow) + "LINE w=10 0,0 100,0\n", {"-J"});
  const std::string passes =
      "\r  Merging lines       \b"
      "\r  Forming outlines ..."
      "\r  Merging outlines       \b"
      "\r                         \r";
  EXPECT_NE(one.result.err.find(passes), std::string::npos) << one.result.err;

  // Two outlines that overlap: joined in the first pass of the second
  // merge (counter 1), the joined one alone in the second pass.
  Pass two = run_pass(std::string(kWindow) + "LINE w=10 0,0 100,0\nLINE w=10 50,-50 50,50\n",
                      {"-J"});
  const std::string joined =
      "\r  Merging lines       \b \b"
      "\r  Forming outlines ..."
      "\r  Merging outlines      \b\b\b\b\b    1 \b"
      "\r                         \r";
  EXPECT_NE(two.result.err.find(joined), std::string::npos) << two.result.err;
}

TEST(ContourRun, NothingCollectedPrintsNoPass) {
  // A flash is dropped and a line of one point ignored: nothing reaches
  // the store.
  Pass p = run_pass(std::string(kWindow) + "COLOR c=1\nFLSH 5,5\nLINE w=9 5,5\nCOLOR c=2\n",
                    {"-J"});
  ASSERT_EQ(p.result.status, 0);
  EXPECT_EQ(p.result.err.find("Merging"), std::string::npos) << p.result.err;
}

// A hairline of n points, one unit apart in x on alternate rows.
std::string zigzag(int n) {
  std::string s = "LINE";
  for (int i = 0; i < n; ++i) s += " " + std::to_string(i) + "," + std::to_string(i % 2);
  return s + "\n";
}

std::string points_from(int first, int last) {
  std::string s = "LINE t=0 w=0";
  for (int i = first; i <= last; ++i) s += " " + std::to_string(i) + "," + std::to_string(i % 2);
  return s + "\n";
}

TEST(ContourRun, LongEntriesAreWrittenInKadrsOfAtMost101PointsSharingTheirEnds) {
  struct Case {
    int points;
    std::vector<std::pair<int, int>> kadrs;
  };
  const Case cases[] = {{100, {{0, 99}}},
                        {101, {{0, 100}}},
                        {102, {{0, 100}, {100, 101}}},
                        {201, {{0, 100}, {100, 200}}}};
  for (const Case& c : cases) {
    Pass p = run_pass(std::string(kWindow) + zigzag(c.points), {"-J"});
    std::string expected = "WINDOW t=0 w=0 -2000 -2000 2000 2000 0 1 0 0\n";
    for (auto [first, last] : c.kadrs) expected += points_from(first, last);
    EXPECT_EQ(disassemble_plot(p.output), expected) << c.points << " points";
  }
}

TEST(ContourRun, DrawingsWiderThanTheSixteenBitSpanAreWarnedOfOnce) {
  const std::string warning =
      " *** Warning: Lines span more than 32767 units, contours may be wrong ***\n";
  const std::string wide_window = "WINDOW -32000 -32000 32000 32000 0 1 0 0\n";
  Pass wide = run_pass(wide_window +
                           "LINE -20000,0 -19000,0\nLINE 19000,0 20000,0\n"
                           "COLOR c=2\nLINE 0,-20000 0,20000\n",
                       {"-J"});
  const size_t at = wide.result.err.find(warning);
  ASSERT_NE(at, std::string::npos) << wide.result.err;
  EXPECT_EQ(wide.result.err.find(warning, at + 1), std::string::npos);
  // The lines are still written.
  EXPECT_EQ(disassemble_plot(wide.output),
            "WINDOW t=0 w=0 -32000 -32000 32000 32000 0 1 0 0\n"
            "LINE t=0 w=0 -20000,0 -19000,0\nLINE t=0 w=0 19000,0 20000,0\n"
            "COLOR t=0 c=2\nLINE t=0 w=0 0,-20000 0,20000\n");
  Pass narrow = run_pass(wide_window + "LINE -16000,0 16000,0\nLINE 0,-16383 0,16384\n", {"-J"});
  EXPECT_EQ(narrow.result.err.find(warning), std::string::npos);
}

}  // namespace
}  // namespace mox::test

namespace mox::test {
namespace {

std::string text_of(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

// -N: after each colour's outlines, the labels in colour 2 (a TEXT kadr
// per contour, drawn like any text), numbers running on across colours,
// and the vertices in the coordinate table beside the output.
TEST(ContourRun, NumberingLabelsEachContourAndListsItsVertices) {
  ScratchDir dir;
  dir.write_plot("in.plt",
                 "WINDOW 0 0 1000 1000 0 1 0 0\n"
                 "LINE 0,0 0,100 100,100 100,0 0,0\n"
                 "COLOR c=3\nLINE 200,200 300,200\n");
  const RunResult r = run_mox({"in.plt", "out.plt", "-N"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The same drawing with its labels as TEXT kadrs, run plainly.
  dir.write_plot("labelled.plt",
                 "WINDOW 0 0 1000 1000 0 1 0 0\n"
                 "LINE 0,0 0,100 100,100 100,0 0,0\n"
                 "COLOR c=2\nTEXT 0,0 0x2800 0x2900 \"    1\"\n"
                 "COLOR c=3\nLINE 200,200 300,200\n"
                 "COLOR c=2\nTEXT 200,200 0x2800 0x2900 \"    2\"\n");
  ASSERT_EQ(run_mox({"labelled.plt", "plain.plt"}).status, 0);
  EXPECT_EQ(disassemble_plot(dir.read("out.plt")), disassemble_plot(dir.read("plain.plt")));
  EXPECT_NE(r.err.find("\r  Numbering ...\r               \r"), std::string::npos);

  // One sheet: 60 lines of 65 characters and the form feed, CR LF each.
  const std::string table = text_of(dir.read("out.cot"));
  EXPECT_EQ(table.size(), 60u * 67u + 3u);
  const char* rows[] = {
      "*     1 |   1 |      0 |      0 |",    "*       |   2 |      0 |    500 |",
      "*       |   4 |    500 |      0 |",    "*-------|-----|--------|--------|",
      "*     2 |   1 |   1000 |   1000 |",  // an open line's last point has no row
  };
  size_t at = 0;
  for (const char* row : rows) {
    at = table.find(std::string(row), at);
    ASSERT_NE(at, std::string::npos) << row;
  }
  EXPECT_EQ(table.find("|   2 |   1500 |"), std::string::npos);
}

TEST(ContourRun, NumberingWithoutContoursLeavesAnEmptyTable) {
  ScratchDir dir;
  dir.write_plot("in.plt", "WINDOW 0 0 1000 1000 0 1 0 0\nFLSH 5,5\n");
  ASSERT_EQ(run_mox({"in.plt", "out.plt", "-N"}).status, 0);
  ASSERT_TRUE(dir.exists("out.cot"));
  EXPECT_TRUE(dir.read("out.cot").empty());
}

// The table is written beside its name and put in place only by a run
// that completes: a run that fails keeps the old one, and leaves nothing.
TEST(ContourRun, OnlyACompletedRunReplacesTheTable) {
  ScratchDir dir;
  dir.write_plot("in.plt", "WINDOW 0 0 1000 1000 0 1 0 0\nLINE 0,0 10,10\n");
  dir.write_text("out.cot", "old table");
  const std::vector<std::string> before = dir.entries();
  // The output name is a directory: the run fails after the table was opened.
  ASSERT_EQ(std::system("mkdir out"), 0);
  const RunResult failed = run_mox({"in.plt", "out", "-N"});
  EXPECT_EQ(failed.status, 255);
  EXPECT_EQ(text_of(dir.read("out.cot")), "old table");
  std::vector<std::string> after = dir.entries();
  after.erase(std::remove(after.begin(), after.end(), "out"), after.end());
  EXPECT_EQ(after, before);

  // A table name that is a directory fails before any kadr is read.
  ASSERT_EQ(std::system("mkdir dir.cot"), 0);
  const RunResult unusable = run_mox({"in.plt", "dir.plt", "-N"});
  EXPECT_EQ(unusable.status, 255);
  EXPECT_NE(unusable.err.find("Unable to create temporary file"), std::string::npos) << unusable.err;
  EXPECT_FALSE(dir.exists("dir.plt"));
}

}  // namespace
}  // namespace mox::test

namespace mox::test {
namespace {

// -K: the inner of two nested squares is hidden, and each colour prints
// its statistics row under a header shown once; the run ends with the key
// prompt (no wait: the input is not a terminal).
TEST(ContourRun, HidingLeavesTheOuterOutlineAndPrintsARowPerColour) {
  Pass p = run_pass(
      "WINDOW 0 0 1000 1000 0 1 0 0\n"
      "LINE 0,0 0,200 200,200 200,0 0,0\n"
      "LINE 50,50 50,100 100,100 100,50 50,50\n"
      "COLOR c=4\nLINE 500,500 500,700 700,700 700,500 500,500\n",
      {"-K"});
  ASSERT_EQ(p.result.status, 0) << p.result.err;
  EXPECT_EQ(disassemble_plot(p.output),
            "WINDOW t=0 w=0 0 0 1000 1000 0 1 0 0\n"
            "LINE t=0 w=0 0,0 0,200 200,200 200,0 0,0\n"
            "COLOR t=0 c=4\n"
            "LINE t=0 w=0 500,500 500,700 700,700 700,500 500,500\n");
  const std::string& err = p.result.err;
  const std::string header =
      "\r   CONTOURS STATISTICS:   \n"
      "\r Color  Contours  Points      Square:      (grid 25 mkm)    (grid 5 mkm)\n";
  const std::string first =
      "\r  Merging outlines       \b \b"
      "\r  Shading outlines      \b\b\b\b\b    1" +
      header +
      "\r   0        1        4         40000         0.250sq.sm      0.010sq.sm\n"
      "\r                         \r";
  const std::string second =
      "\r  Shading outlines      \b\b\b\b\b    1"
      "\r   4        1        4         40000         0.250sq.sm      0.010sq.sm\n"
      "\r                         \r";
  const size_t at = err.find(first);
  ASSERT_NE(at, std::string::npos) << err;
  EXPECT_NE(err.find(second, at + first.size()), std::string::npos) << err;
  EXPECT_EQ(err.find(header, at + first.size()), std::string::npos);
  EXPECT_NE(err.find("       Type any key ...\r         ... completed\n"), std::string::npos);
}

}  // namespace
}  // namespace mox::test

namespace mox::test {
namespace {

// -Z: after the outlines, the hatch lines in colour 2, one LINE kadr per
// stretch inside, with the attempt counter on the console; "-Z-30x" draws
// falling lines of attribute word 1.
TEST(ContourRun, HatchingFillsEachColourAfterItsOutlines) {
  const std::string square =
      "WINDOW 0 0 1000 1000 0 1 0 0\nLINE 0,0 0,100 100,100 100,0 0,0\n";
  Pass rising = run_pass(square, {"-Z"});
  ASSERT_EQ(rising.result.status, 0) << rising.result.err;
  EXPECT_EQ(disassemble_plot(rising.output),
            "WINDOW t=0 w=0 0 0 1000 1000 0 1 0 0\n"
            "LINE t=0 w=0 0,0 0,100 100,100 100,0 0,0\n"
            "COLOR t=0 c=2\n"
            "LINE t=0 w=0 0,99 1,100\nLINE t=0 w=0 0,56 44,100\nLINE t=0 w=0 0,13 87,100\n"
            "LINE t=0 w=0 30,0 100,70\nLINE t=0 w=0 73,0 100,27\n");
  EXPECT_NE(rising.result.err.find("\r                         \r\r  Hatching     "
                                   "\b\b\b\b   1\b\b\b\b   2\b\b\b\b   3\b\b\b\b   4"
                                   "\b\b\b\b   5\b\b\b\b   6\r               \r"),
            std::string::npos)
      << rising.result.err;

  Pass falling = run_pass(square, {"-Z-30x"});
  const std::string text = disassemble_plot(falling.output);
  EXPECT_NE(text.find("COLOR t=0 c=2\nLINE t=1 w=0 "), std::string::npos) << text;
  EXPECT_EQ(text.find("LINE t=0 w=0 0,99"), std::string::npos);
}

}  // namespace
}  // namespace mox::test

namespace mox::test {
namespace {

// The layer codes of a database's catalogue, in block order.
std::vector<uint16_t> layer_codes(const std::vector<uint8_t>& db) {
  constexpr size_t kCatalogue = 2238, kEntry = 16;
  const size_t blocks = static_cast<size_t>(db[330] | db[331] << 8);  // count word at 10
  std::vector<uint16_t> codes;
  for (size_t i = 0; i < blocks; ++i) {
    const size_t at = kCatalogue + kEntry * i + 6;
    codes.push_back(static_cast<uint16_t>(db[at] | db[at + 1] << 8));
  }
  return codes;
}

// -F: the database is built from the processed plot, exactly as from the
// plot a plain run writes; the labels and hatch lines of -N and -Z go to
// the layers NUMBER and HATCH (colours 16 and 17).
TEST(ContourRun, DatabaseRunsPutLabelsAndHatchingOnTheirLayers) {
  ScratchDir dir;
  dir.write_plot("in.plt",
                 "WINDOW 0 0 1000 1000 0 1 0 0\nCOLOR c=3\n"
                 "LINE 0,0 0,100 100,100 100,0 0,0\n");
  ASSERT_EQ(run_mox({"in.plt", "plain.plt", "-J"}).status, 0);
  ASSERT_EQ(run_mox({"in.plt", "db.pcp", "-J", "-F"}).status, 0);
  InputFile plain;
  ASSERT_TRUE(plain.open("plain.plt"));
  MemorySink expected;
  test::CapturedConsole quiet;
  write_pcb_database(plain, expected, quiet.console(), Window{0, 0, 1000, 1000});
  EXPECT_EQ(dir.read("db.pcp"), expected.data);
  EXPECT_EQ(layer_codes(dir.read("db.pcp")), (std::vector<uint16_t>{0x0A02}));

  ASSERT_EQ(run_mox({"in.plt", "marked.pcp", "-N", "-Z", "-F"}).status, 0);
  EXPECT_EQ(layer_codes(dir.read("marked.pcp")),
            (std::vector<uint16_t>{0x0A02, 0x0A0F, 0x0A10}));
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"db.pcp", "in.plt", "marked.cot",
                                                     "marked.pcp", "plain.plt"}));

  // A database named like a directory fails before any kadr is read, and
  // leaves no file behind.
  ASSERT_EQ(std::system("mkdir dir.pcp"), 0);
  const RunResult unusable = run_mox({"in.plt", "dir.pcp", "-F"});
  EXPECT_EQ(unusable.status, 255);
  EXPECT_NE(unusable.err.find(" *** Error: Unable to create temporary file ***\n"),
            std::string::npos)
      << unusable.err;
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"db.pcp", "dir.pcp", "in.plt",
                                                     "marked.cot", "marked.pcp", "plain.plt"}));
}

}  // namespace
}  // namespace mox::test
