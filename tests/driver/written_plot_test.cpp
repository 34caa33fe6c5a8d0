// written_plot_test.cpp - every plot the processor writes reads back as the
// kadrs it wrote: a kadr whose payload would frame differently (a word of
// 0x8001..0x82FF first in a unit) is dropped, counted and warned of once.
#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/convert.h"
#include "driver/run_setup.h"
#include "output/colour_collection.h"
#include "output/coordinate_table.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"
#include "support/pass.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string dropped_warning(long n) {
  return " *** Warning: " + std::to_string(n) +
         " kadrs dropped: coordinates beyond the plot file's range ***\n";
}

size_t count_of(const std::string& text, const std::string& part) {
  size_t n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The kadrs a reader finds in a plot, by type word.
std::vector<uint16_t> types_read_back(const std::vector<uint8_t>& plot) {
  ScratchDir dir;
  dir.write("back.plt", plot);
  InputFile input;
  EXPECT_TRUE(input.open("back.plt"));
  KadrReader reader;
  reader.restart(input);
  std::vector<uint16_t> types;
  for (KadrFrame f; reader.next(f);) types.push_back(reader.header_word(f, 0));
  return types;
}

bool all_known(const std::vector<uint16_t>& types) {
  for (uint16_t t : types)
    if (kadr_name(t).empty()) return false;
  return true;
}

constexpr const char* kWholeRange = "WINDOW -32768 -32768 32767 32767 0 1 0 0\nCOLOR c=1\n";

// The runs of the issue: an outline, a mirrored line and a polygon that
// land on a type word are left out; what stays reads back as written.
TEST(WrittenPlot, KadrsThatWouldFrameDifferentlyAreDroppedAndCounted) {
  struct Case {
    std::string plot;
    std::vector<std::string> options;
    long dropped;
    std::string kept;  // the plot that is written, in the text form
  } cases[] = {
      // A track of width 200 ending at x = 32700: its outline's x wraps to
      // 0x801F.  The narrow track's outline is kept.
      {"WINDOW 0 0 32767 32767 0 1 0 0\nCOLOR c=1\nLINE w=200 32000,100 32700,100\n"
       "LINE w=20 100,100 500,100\n",
       {"-J"}, 1,
       "WINDOW 0 0 32767 32767 0 1 0 0\nCOLOR c=1\nLINE 91,109 509,109 509,91 91,91 91,109\n"},
      // Outline corners at x = -32049 = 0x82CF.
      {std::string(kWholeRange) + "LINE w=100 -32000,0 -32000,1000\n", {"-J"}, 1, kWholeRange},
      // -M puts x = 32100 at -32101; the plain pass, the sorted and the
      // listed pass all drop it.  A polygon goes with its EOPOLY.
      {std::string(kWholeRange) + "LINE 32100,0 32100,1000\nLINE 0,0 10,10\n", {"-M"}, 1,
       std::string(kWholeRange) + "LINE -1,0 -11,10\n"},
      {std::string(kWholeRange) + "LINE 32100,0 32100,1000\nLINE 0,0 10,10\n", {"-M", "-Q"}, 1,
       std::string(kWholeRange) + "LINE -1,0 -11,10\n"},
      {std::string(kWholeRange) + "POLY 32100,0 32000,0 32000,100\nEOPOLY\nFLSH 5,5\n",
       {"-M", "-D"}, 1, std::string(kWholeRange) + "FLSH -6,5\n"},
      // -R turns (x, y) into (-y, x) about the window: y = 32100 lands on x.
      {std::string(kWholeRange) + "FLSH 0,32100\nFLSH 1,2\n", {"-R"}, 1,
       "WINDOW -32768 -32768 32767 32767 0 1 0 0\nCOLOR c=1\nFLSH or=1 -3,1\n"},
      // An arc that grows past 32767 wraps: its LINE of points is dropped.
      {std::string(kWholeRange) + "CIRC 32700 0 200 0 0 0\n", {"-J"}, 1, kWholeRange},
  };
  for (const Case& c : cases) {
    Pass p = run_pass(c.plot, c.options);
    const std::string label = c.plot + " " + c.options[0];
    EXPECT_EQ(p.result.status, 0) << label << p.result.err;
    EXPECT_EQ(count_of(p.result.err, " kadrs dropped: "), 1u) << label << p.result.err;
    EXPECT_NE(p.result.err.find(dropped_warning(c.dropped) + "\r         ... completed\n"),
              std::string::npos)
        << label << p.result.err;
    EXPECT_EQ(p.output, plot_bytes(c.kept)) << label;
    EXPECT_TRUE(all_known(types_read_back(p.output))) << label;
  }
}

TEST(WrittenPlot, NothingDroppedNoWarningAndDxbIsNotAffected) {
  const std::string plot = std::string(kWholeRange) + "LINE 32100,0 32100,1000\n";
  Pass within = run_pass(std::string(kWholeRange) + "LINE 100,0 100,1000\n", {"-M"});
  EXPECT_EQ(within.result.err.find("dropped"), std::string::npos);
  // DXB has no framing: the mirrored line is there.
  Pass dxb = run_pass(plot, {"-M", "-A"}, "out.dxb");
  EXPECT_EQ(dxb.result.status, 0);
  EXPECT_EQ(dxb.result.err.find("dropped"), std::string::npos);
  Pass unmirrored = run_pass(plot, {"-A"}, "out.dxb");
  EXPECT_EQ(dxb.output.size(), unmirrored.output.size());
  // The database is built from the plot: the dropped line is not in it.
  Pass database = run_pass(plot + "LINE 0,0 5,5\n", {"-M", "-F"}, "out.pcp");
  Pass reference = run_pass(std::string(kWholeRange) + "LINE 0,0 5,5\n", {"-M", "-F"}, "out.pcp");
  EXPECT_EQ(database.result.status, 0);
  EXPECT_NE(database.result.err.find(dropped_warning(1)), std::string::npos);
  EXPECT_EQ(database.output, reference.output);
}

// ---- the round trip over random plots and option sets ----------------------

// One main pass as the run sequence makes it, its plot kept in memory.
struct MainPass {
  std::vector<uint8_t> plot;
  uint64_t accepted = 0;
  uint64_t dropped = 0;
  std::string messages;
  std::string listing;  // standard output
};

// by_reading: the pass over kadrs read in blocks, as for a pipe, instead
// of the mapped plot.
MainPass run_main_pass(const std::vector<uint8_t>& input_bytes,
                       const std::vector<std::string>& options, bool by_reading = false) {
  ScratchDir dir;
  dir.write("in.plt", input_bytes);
  dir.write_text("text.cfg", "a,b,c,d,e,f,g,h,i,0.012,k,l,m,n,o,p,q,r,65,85,12,10,25\n");
  CapturedConsole cc;
  Run run(cc.console());
  parse_words(run, options);
  settle_options(run);
  settle_scale(run);
  prepare_passes(run);
  MemorySink out;
  run.writer.attach(&out, run.options.sort != 0);
  InputFile input;
  EXPECT_TRUE(input.open("in.plt"));
  TempFile sorted;
  if (run.options.sort || run.options.contour_mode != 0)
    collect_colours(cc.console(), input, ".", sorted);
  MemorySink table_bytes;
  std::optional<CoordinateTable> table;
  if (run.options.contour_number != 0) {
    table.emplace(table_bytes);
    run.table = &*table;
  }
  {
    OutputModeGuard pass(run, main_pass_mode(run));
    if (by_reading)
      convert_kadrs_by_reading(run, input);
    else
      convert_kadrs(run, input);
  }
  cc.console().flush();
  return MainPass{out.data, run.writer.accepted(), run.writer.dropped(), cc.err(), cc.out()};
}

// Random plots that lean towards the edges of the coordinate range, where
// mirroring, rotation, unit conversion, outlines, arcs, hatching and labels
// wrap onto type words, with strings full of the letters 0x80..0x82.
class PlotMaker {
 public:
  explicit PlotMaker(uint32_t seed) : rng_(seed) {}

  std::vector<uint8_t> plot() {
    bytes_.clear();
    const bool whole = pick(0, 3) != 0;
    header(kadr::WINDOW, 0);
    if (whole) {
      words({-32768, -32768, 32767, 32767});
    } else {
      words({coordinate(), coordinate(), coordinate(), coordinate()});
    }
    words({0, static_cast<int16_t>(pick(1, 3)), 0, 0});
    const int kadrs = pick(3, 25);
    for (int i = 0; i < kadrs; ++i) kadr();
    return bytes_;
  }

 private:
  int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  int16_t coordinate() {
    switch (pick(0, 4)) {
      case 0: return static_cast<int16_t>(pick(32000, 32767));
      case 1: return static_cast<int16_t>(pick(-32768, -31900));
      case 2: return static_cast<int16_t>(pick(-2000, 2000));
      default: return static_cast<int16_t>(pick(-32768, 32767));
    }
  }

  void word(int16_t w) {
    bytes_.push_back(static_cast<uint8_t>(w));
    bytes_.push_back(static_cast<uint8_t>(static_cast<uint16_t>(w) >> 8));
  }
  void words(std::initializer_list<int16_t> ws) {
    for (int16_t w : ws) word(w);
  }
  void header(uint16_t type, uint16_t attr) {
    words({static_cast<int16_t>(type), static_cast<int16_t>(attr)});
  }
  // Payload words are written unit by unit, with the first word of each
  // unit kept off the type words so that the input frames as made.
  void units(std::vector<int16_t> ws) {
    if (ws.size() % 2) ws.push_back(0);
    for (size_t i = 0; i < ws.size(); i += 2) {
      if (is_header_word(static_cast<uint16_t>(ws[i]))) ws[i] = static_cast<int16_t>(0x8000);
      word(ws[i]);
      word(ws[i + 1]);
    }
  }
  std::vector<int16_t> points(int n) {
    std::vector<int16_t> ws;
    int16_t x = coordinate(), y = coordinate();
    for (int i = 0; i < n; ++i) {
      ws.push_back(x);
      ws.push_back(y);
      x = static_cast<int16_t>(x + pick(-400, 400));
      y = static_cast<int16_t>(y + pick(-400, 400));
    }
    return ws;
  }
  uint16_t width_attr() { return static_cast<uint16_t>(pick(0, 3) == 0 ? 0 : pick(1, 250) << 8); }

  void kadr() {
    switch (pick(0, 11)) {
      case 0:
        header(kadr::COLOR, static_cast<uint16_t>(pick(1, 4) << 8));
        break;
      case 1:
      case 2:
      case 3:
        header(kadr::LINE, width_attr());
        units(points(pick(2, 8)));
        break;
      case 4:
        header(kadr::POLY, 0);
        units(points(pick(3, 6)));
        header(kadr::EOPOLY, 0);
        break;
      case 5:
        header(kadr::FLSH, static_cast<uint16_t>(pick(0, 3) << 8 | pick(0, 20)));
        units(points(pick(1, 3)));
        break;
      case 6: {
        header(pick(0, 1) ? kadr::ARC : kadr::CIRC, width_attr());
        std::vector<int16_t> ws = points(1);
        ws.insert(ws.end(), {static_cast<int16_t>(pick(1, 3000)),
                             static_cast<int16_t>(pick(0, 359)),
                             static_cast<int16_t>(pick(0, 359)), 0});
        units(ws);
        break;
      }
      case 7:
        header(kadr::ARC_3, width_attr());
        units(points(3));
        break;
      case 8: {
        header(pick(0, 1) ? kadr::RECT : kadr::FREC, width_attr());
        units(points(2));
        break;
      }
      case 9: {
        header(kadr::CVOID, 0);
        std::vector<int16_t> ws = points(1);
        ws.insert(ws.end(), {static_cast<int16_t>(pick(1, 2000)), 0});
        units(ws);
        break;
      }
      default:
        text();
        break;
    }
  }

  // A TEXT kadr: position, orientation and height, justification, then a
  // string of letters among which A, B and V of code page 866.
  void text() {
    header(kadr::TEXT, 0);
    std::vector<int16_t> ws = points(1);
    const int height = pick(10, 400);
    ws.push_back(static_cast<int16_t>(pick(0, 7) | (height % 128) << 8));
    ws.push_back(static_cast<int16_t>(height / 128 | pick(0, 3) << 8 | pick(3, 5) << 11));
    std::string s;
    const int n = pick(0, 9);
    for (int i = 0; i < n; ++i) s += static_cast<char>(pick(0, 2) ? pick(0x80, 0x82) : pick(0x21, 0x7E));
    s += '\0';
    if (s.size() % 2) s += '\0';
    for (size_t i = 0; i < s.size(); i += 2)
      ws.push_back(static_cast<int16_t>(static_cast<uint8_t>(s[i]) | static_cast<uint8_t>(s[i + 1]) << 8));
    units(ws);
  }

  std::mt19937 rng_;
  std::vector<uint8_t> bytes_;
};

// A reader splits a plot at every unit whose first word is a type word.
// Every kadr written begins with one, so the reader's kadrs can only be
// the written ones or pieces of them: as many kadrs read back as were
// written means exactly the kadrs written, each whole.
const std::vector<std::vector<std::string>> kOptionSets = {
  {},
  {"-M"},
  {"-R"},
  {"-V"},
  {"-M", "-R", "-V"},
  {"-M", "-R"},
  {"-S3"},
  {"-T50"},
  {"-D"},
  {"-Ctext.cfg"},
  {"-Q"},
  {"-Q", "-M", "-R"},
  {"-J"},
  {"-J", "-M", "-R", "-V"},
  {"-K"},
  {"-N30"},
  {"-Z40"},
  {"-Z-25x", "-R"},
  {"-N", "-Z", "-M", "-R", "-V", "-Q"},
};

TEST(WrittenPlot, RandomPlotsUnderEveryOptionSetReadBackAsWritten) {
  const auto& option_sets = kOptionSets;
  PlotMaker maker(20270102);
  uint64_t dropped_in_all = 0;
  for (int round = 0; round < 12; ++round) {
    const std::vector<uint8_t> plot = maker.plot();
    for (const auto& options : option_sets) {
      std::string label = "round " + std::to_string(round) + ":";
      for (const auto& o : options) label += " " + o;
      const MainPass pass = run_main_pass(plot, options);
      const std::vector<uint16_t> types = types_read_back(pass.plot);
      EXPECT_EQ(types.size(), pass.accepted) << label;
      EXPECT_TRUE(all_known(types)) << label;
      EXPECT_EQ(count_of(pass.messages, " kadrs dropped: "), pass.dropped ? 1u : 0u) << label;
      if (pass.dropped) {
        EXPECT_NE(pass.messages.find(dropped_warning(static_cast<long>(pass.dropped))),
                  std::string::npos)
            << label;
      }
      dropped_in_all += pass.dropped;
      if (testing::Test::HasFailure()) return;
    }
  }
  // The plots do reach the edges: kadrs were dropped.
  EXPECT_GT(dropped_in_all, 0u);
}

// The mapped plot against the plot read in blocks: the same bytes written,
// the same kadrs taken and dropped, the same messages, on random plots and
// on plots with a kadr too long, a first unit that is no header and a short
// last unit.
TEST(WrittenPlot, MappedPlotPassesAsThePlotRead) {
  std::vector<std::vector<uint8_t>> plots;
  PlotMaker maker(20270103);
  for (int round = 0; round < 24; ++round) plots.push_back(maker.plot());
  std::vector<uint8_t> odd = {1, 2, 3, 4};
  const std::vector<uint8_t> head = plot_bytes(kWholeRange);
  odd.insert(odd.end(), head.begin(), head.end());
  const std::vector<uint8_t> line = plot_bytes("LINE 0,0 1,1");
  odd.insert(odd.end(), line.begin(), line.end());
  for (int i = 0; i < 40000; ++i) odd.insert(odd.end(), {1, 0, 2, 0});
  // More kadrs behind it than the copies of a pass hold at a time.
  const std::vector<uint8_t> tail = plot_bytes("COLOR c=7\nFLSH 5,5 6,5\nLINE 3,3 4,4");
  for (int i = 0; i < 30000; ++i) odd.insert(odd.end(), tail.begin(), tail.end());
  odd.insert(odd.end(), {7, 7, 7});
  plots.push_back(odd);
  // Lines and polygons round the lengths a run looks up at once (62 units)
  // and the longest polygon passed plainly (200 words), circles and voids
  // whose radius unit lies outside the window, between colours.
  std::string lengths = "WINDOW 0 0 30000 30000 0 1 0 0\n";
  for (int points = 56; points <= 104; ++points) {
    lengths += "COLOR c=" + std::to_string(points % 5 + 1) + "\nLINE";
    for (int i = 0; i < points; ++i)
      lengths += " " + std::to_string(100 + 7 * i) + "," + std::to_string(200 + i % 9);
    lengths += "\nPOLY";
    for (int i = 0; i < points; ++i)
      lengths += " " + std::to_string(300 + i) + "," + std::to_string(400 + 3 * i);
    lengths += "\nEOPOLY\nFLSH apr=" + std::to_string(points % 20) + " or=" + std::to_string(points % 4) +
                " 50,50 60,60\n";
    lengths += "CIRC w=" + std::to_string(points % 3) + " 500,500 " +
               std::to_string(points % 2 ? 40 : 31000) + " 0 0 0\n";
  }
  plots.push_back(plot_bytes(lengths));
  // The long plot under the passes that copy or keep its kadrs in place.
  const std::vector<std::vector<std::string>> long_plot_sets = {
      {}, {"-M", "-R"}, {"-V"}, {"-S3"}, {"-Q"}};
  for (size_t p = 0; p < plots.size(); ++p) {
    for (const auto& options : p + 2 < plots.size() ? kOptionSets : long_plot_sets) {
      std::string label = "plot " + std::to_string(p) + ":";
      for (const auto& o : options) label += " " + o;
      const MainPass mapped = run_main_pass(plots[p], options);
      const MainPass read = run_main_pass(plots[p], options, true);
      EXPECT_TRUE(mapped.plot == read.plot) << label;
      EXPECT_EQ(mapped.accepted, read.accepted) << label;
      EXPECT_EQ(mapped.dropped, read.dropped) << label;
      EXPECT_EQ(mapped.messages, read.messages) << label;
      EXPECT_EQ(mapped.listing, read.listing) << label;
      if (testing::Test::HasFailure()) return;
    }
  }
}

// The entries of the kadrs read in a listing of -DD: an entry begins on a
// line that is not a continuation ("    " and its fields), and those of
// generated kadrs begin with their '>' marks.
std::string read_kadrs_entries(const std::string& listing) {
  std::string kept;
  bool generated = false;
  for (size_t at = 0; at < listing.size();) {
    size_t end = listing.find('\n', at);
    end = end == std::string::npos ? listing.size() : end + 1;
    const std::string_view line(listing.data() + at, end - at);
    if (line.substr(0, 4) != "    ") generated = !line.empty() && line[0] == '>';
    if (!generated) kept += line;
    at = end;
  }
  return kept;
}

// At -D the kadrs that need no handler are listed by the pass itself: the
// listing, the plot and the messages are those the handlers give, which
// list the same kadrs at -DD beside the kadrs they generate.
TEST(WrittenPlot, ListingOfKadrsPassedPlainlyIsTheHandlersListing) {
  PlotMaker maker(20270104);
  std::vector<std::vector<uint8_t>> plots;
  for (int round = 0; round < 12; ++round) plots.push_back(maker.plot());
  // Kadrs outside a small window, a polygon dropped with its end, and one
  // with too many points for the plain pass.
  std::string edges = "WINDOW 0 0 1000 1000 0 1 0 0\nLINE 5,5 2000,5\nLINE w=3 5,5 6,6\n"
                      "POLY 1,1 2000,1 5,5\nEOPOLY\nFLSH apr=3 5,5\nCOLOR c=3\nFREC 1,1 9,9\n"
                      "RECT -5,1 9,9\nPOLY";
  for (int i = 0; i < 120; ++i) edges += " " + std::to_string(i) + "," + std::to_string(i % 7);
  edges += "\nEOPOLY\nARC w=2 500,500 10 0 0 90\nARC_3 5,5 9,5 5,9\nCIRC 50,50 10 0 0 0\n";
  plots.push_back(plot_bytes(edges));
  const std::vector<std::vector<std::string>> option_sets = {
      {}, {"-M", "-R"}, {"-V"}, {"-S3"}, {"-T50"}};
  for (size_t p = 0; p < plots.size(); ++p) {
    for (const auto& options : option_sets) {
      std::string label = "plot " + std::to_string(p) + ":";
      for (const auto& o : options) label += " " + o;
      std::vector<std::string> listed = options, all = options;
      listed.push_back("-D");
      all.push_back("-DD");
      const MainPass handlers = run_main_pass(plots[p], all);
      for (bool by_reading : {false, true}) {
        const MainPass pass = run_main_pass(plots[p], listed, by_reading);
        EXPECT_EQ(pass.listing, read_kadrs_entries(handlers.listing)) << label << by_reading;
        EXPECT_TRUE(pass.plot == handlers.plot) << label;
        EXPECT_EQ(pass.messages, handlers.messages) << label;
      }
      if (testing::Test::HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace mox::test
