// pcb_database_test.cpp - the PCB database of -F runs: the fixed header
// blocks, the catalogue, and the drawing kadrs grouped by colour into
// blocks.  Expected files are built here from the tables of the format.
#include "output/pcb_database.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/run_abort.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

using Bytes = std::vector<uint8_t>;

void put16(Bytes& b, uint16_t w) {
  b.push_back(static_cast<uint8_t>(w));
  b.push_back(static_cast<uint8_t>(w >> 8));
}
void set16(Bytes& b, size_t at, uint16_t w) {
  b[at] = static_cast<uint8_t>(w);
  b[at + 1] = static_cast<uint8_t>(w >> 8);
}
uint16_t get16(const Bytes& b, size_t at) {
  return static_cast<uint16_t>(b.at(at) | (b.at(at + 1) << 8));
}

// ---- The expected database -------------------------------------------------

// Text header, parameter block, layer table, zero block, origin block.
Bytes fixed_part(uint16_t n, int16_t xmin, int16_t ymin) {
  std::string text = "Quorvel & ZEB" + std::string(65, ' ') + "\r\n";
  text += " MOX08   Database file version : 1.04" + std::string(41, ' ') + "\r\n";
  text += "Database saved as :" + std::string(59, ' ') + "\r\n";
  text += "Jan. 16, 1991        10:35 a.m." + std::string(46, ' ') + "\r\n";
  text += '\x1A';
  Bytes out(text.begin(), text.end());

  Bytes parameters(354, 0);
  const std::pair<size_t, int> parameter_words[] = {
      {0, 104},    {10, n},     {12, n - 1}, {14, n},     {26, -1},    {28, 1},
      {30, 1},     {32, n},     {34, n},     {42, 700},   {44, 400},   {46, 1000},
      {48, 32767}, {52, 32767}, {56, 32767}, {64, 470},   {68, 17},    {74, 12},
      {76, 50},    {78, 50},    {80, 10},    {82, 10},    {84, 1},     {86, 1},
      {88, 2600},  {90, -1800}, {92, 452},   {94, 370},   {98, 1},     {100, 2},
      {104, 10},   {110, 140},  {112, 1},    {114, 20},   {116, 9},    {118, 80},
      {120, 2},    {122, 4},    {236, 1},    {238, 1},    {250, -1},   {260, 20},
      {292, 64},   {294, 8},    {350, 125},
  };
  for (auto [at, v] : parameter_words) set16(parameters, at, static_cast<uint16_t>(v));
  out.insert(out.end(), parameters.begin(), parameters.end());

  const char* names[17] = {"COL 1",  "COL 2",  "COL 3",  "COL 4",  "COL 5",  "COL 6",
                           "COL 7",  "COL 8",  "COL 9",  "COL 10", "COL 11", "COL 12",
                           "COL 13", "COL 14", "COL 15", "NUMBER", "HATCH"};
  const uint8_t values[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 1, 2};
  for (int e = 0; e < 17; ++e) {
    Bytes entry(12, 0);
    for (size_t i = 0; names[e][i]; ++i) entry[i] = static_cast<uint8_t>(names[e][i]);
    entry[7] = values[e];
    entry[9] = 2;
    out.insert(out.end(), entry.begin(), entry.end());
  }

  Bytes zero(1320, 0);
  zero[1303] = 1;
  zero[1305] = 1;
  out.insert(out.end(), zero.begin(), zero.end());

  const int origin[20] = {-1, 0, 30001, 30001, -30001, -30001, 0, -1, -1, 0,
                          255, 100, 100, 0, -1, 0, -1, xmin, ymin, 0};
  for (int w : origin) put16(out, static_cast<uint16_t>(w));
  return out;
}

struct Block {
  uint16_t layer;
  Bytes kadrs;
};

Block block(uint16_t layer, const std::string& kadrs_text) {
  return {layer, plot_bytes(kadrs_text)};
}

Bytes expected_database(const std::vector<Block>& blocks, int16_t xmin = 0, int16_t ymin = 0) {
  const uint16_t n = static_cast<uint16_t>(blocks.size());
  Bytes out = fixed_part(n, xmin, ymin);
  uint32_t offset = 2238 + 16 * static_cast<uint32_t>(n);
  Bytes body;
  for (uint16_t i = 0; i < n; ++i) {
    const uint32_t words = 4 + static_cast<uint32_t>(blocks[i].kadrs.size() / 2) + 2;
    for (uint16_t w : {uint16_t{0}, static_cast<uint16_t>(offset), static_cast<uint16_t>(offset >> 16),
                       blocks[i].layer, uint16_t{1}, uint16_t{0},
                       static_cast<uint16_t>(i + 1 == n ? 0xFFFF : i + 1), i})
      put16(out, w);
    for (uint16_t w : {uint16_t{0x8003}, static_cast<uint16_t>(words / 2), uint16_t{0x8006},
                       uint16_t{1}})
      put16(body, w);
    body.insert(body.end(), blocks[i].kadrs.begin(), blocks[i].kadrs.end());
    put16(body, 0x8005);
    put16(body, i);
    offset += 2 * words;
  }
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// ---- Running the conversion ------------------------------------------------

struct Converted {
  Bytes database;
  PcbResult result;
  std::string err;
};

Converted convert(const Bytes& plot, std::optional<Window> window = std::nullopt) {
  ScratchDir dir;
  dir.write("board.plt", plot);
  InputFile in;
  EXPECT_TRUE(in.open("board.plt"));
  MemorySink sink;
  CapturedConsole cc;
  Converted c;
  c.result = write_pcb_database(in, sink, cc.console(), window);
  c.database = sink.data;
  c.err = cc.err();
  return c;
}
Converted convert(const std::string& text) { return convert(plot_bytes(text)); }

// A LINE kadr of `points` points, 2 + 2 * points words, told apart by `tag`.
std::string line(int points, int tag) {
  std::string s = "LINE t=" + std::to_string(tag % 256);
  for (int i = 0; i < points; ++i) s += " " + std::to_string(i) + "," + std::to_string(tag);
  return s + "\n";
}
std::string lines(int count, int points, int first_tag) {
  std::string s;
  for (int i = 0; i < count; ++i) s += line(points, first_tag + i);
  return s;
}

constexpr const char* kWindow = "WINDOW 100 -200 4000 3000 0 1 0 0\n";

// ---- Tests -----------------------------------------------------------------

TEST(PcbDatabase, OneColourOfTwoLinesIsOneBlockBehindTheCatalogue) {
  const std::string kadrs = "LINE 0,0 100,0 100,50\nLINE w=5 1,1 2,2 3,3\n";
  Converted c = convert(std::string(kWindow) + "COLOR c=3\n" + kadrs);
  EXPECT_EQ(c.database, expected_database({block(0x0A02, kadrs)}, 100, -200));
  EXPECT_EQ(c.result.blocks, 1);
  EXPECT_EQ(c.err, "");

  // The numbers of the format's own example.
  const Bytes& d = c.database;
  ASSERT_EQ(d.size(), 2254u + 44u);
  const uint16_t counts[5] = {get16(d, 330), get16(d, 332), get16(d, 334), get16(d, 352),
                              get16(d, 354)};
  EXPECT_EQ((std::vector<uint16_t>(counts, counts + 5)), (std::vector<uint16_t>{1, 0, 1, 1, 1}));
  EXPECT_EQ(get16(d, 2238 + 2), 2254);  // offset, low word
  EXPECT_EQ(get16(d, 2238 + 4), 0);
  EXPECT_EQ(get16(d, 2238 + 6), 0x0A02);
  EXPECT_EQ(get16(d, 2238 + 12), 0xFFFF);  // next: none
  EXPECT_EQ(get16(d, 2238 + 14), 0);
  EXPECT_EQ(get16(d, 2254), 0x8003);
  EXPECT_EQ(get16(d, 2254 + 2), 11);
  EXPECT_EQ(get16(d, 2254 + 40), 0x8005);
  EXPECT_EQ(get16(d, 2198 + 34), 100);
  EXPECT_EQ(static_cast<int16_t>(get16(d, 2198 + 36)), -200);
}

TEST(PcbDatabase, FixedPartCarriesTheBlockCountAndTheWindowCorner) {
  struct Case {
    const char* plot;
    int16_t xmin, ymin;
  } cases[] = {
      {"", 0, 0},
      {kWindow, 100, -200},
      {"WINDOW 1 2 9 9 0 1 0 0\nWINDOW -7 8 9 9 0 1 0 0\n", -7, 8},  // the last one
      {"WINDOW\n", 0, 0},  // missing words count as 0
      {"WINDOW 33 44\n", 33, 44},
  };
  for (const Case& k : cases) {
    Converted c = convert(std::string(k.plot));
    EXPECT_EQ(c.database, expected_database({}, k.xmin, k.ymin)) << k.plot;
    EXPECT_EQ(c.result.blocks, 0) << k.plot;
    EXPECT_EQ(get16(c.database, 332), 0xFFFF) << k.plot;  // n - 1 with no block
  }
  // The run's own window, when given, stands in for the plot's.
  Converted given = convert(plot_bytes(kWindow), Window{-5, 6, 50, 60});
  EXPECT_EQ(given.database, expected_database({}, -5, 6));
}

TEST(PcbDatabase, ColourChangesCloseBlocksAndNeitherWindowNorColorIsCopied) {
  // A COLOR kadr of the colour in force splits nothing, whatever its low
  // byte and payload; two changes in a row leave an empty block.  Every
  // other kadr is copied word for word.
  Converted c = convert(std::string(kWindow) +
                        "COLOR c=3\nLINE 1,1 2,2\nCOLOR c=3 t=7 5 6\nFLSH apr=4 or=1 7,7\n"
                        "COLOR c=4\nCOLOR c=5\nPOLY 1,1 9,1 9,9\nEOPOLY\nWINDOW 0 0 9 9 0 1 0 0\n"
                        "TEXT 100,200 0x1E00 0x2200 \"AB\"\nCOLOR c=3\nARC w=3 5,5 4 0 0 90\n");
  EXPECT_EQ(c.database,
            expected_database({block(0x0A02, "LINE 1,1 2,2\nFLSH apr=4 or=1 7,7\n"),
                               block(0x0A03, ""),
                               block(0x0A04, "POLY 1,1 9,1 9,9\nEOPOLY\n"
                                             "TEXT 100,200 0x1E00 0x2200 \"AB\"\n"),
                               block(0x0A02, "ARC w=3 5,5 4 0 0 90\n")},
                              0, 0));
  EXPECT_EQ(c.err, "");
}

TEST(PcbDatabase, LayerCodeIsColourLessOneUnderTheHighByteTen) {
  // Numbering labels (16) and hatching (17) land on NUMBER and HATCH;
  // colour 0 borrows into the high byte.
  Converted c = convert(std::string(kWindow) +
                        "COLOR c=17\nLINE 1,1 2,2\nCOLOR c=16\nLINE 3,3 4,4\nCOLOR c=1\n"
                        "LINE 5,5 6,6\nCOLOR c=15\nLINE 7,7 8,8\nCOLOR c=255\nLINE 9,9 1,1\n"
                        "COLOR c=0\nLINE 2,2 3,3\n");
  EXPECT_EQ(c.database, expected_database({block(0x0A10, "LINE 1,1 2,2"),
                                           block(0x0A0F, "LINE 3,3 4,4"),
                                           block(0x0A00, "LINE 5,5 6,6"),
                                           block(0x0A0E, "LINE 7,7 8,8"),
                                           block(0x0AFE, "LINE 9,9 1,1"),
                                           block(0xFFFF, "LINE 2,2 3,3")},
                                          100, -200));
}

TEST(PcbDatabase, ALongColourSplitsOnceABlockHoldsSevenHundredNinetyWords) {
  // Kadrs of 100 words: with the 4 header words, 7 of them make 704.
  const std::string seven = lines(7, 49, 1);
  struct Case {
    const char* what;
    std::string plot;
    std::vector<Block> blocks;
  } cases[] = {
      {"an 86-word kadr brings the block to 790 and closes it",
       "COLOR c=2\n" + seven + line(42, 20) + line(2, 21),
       {block(0x0A01, seven + line(42, 20)), block(0x0A01, line(2, 21))}},
      {"at 788 words the block stays open; the kadr that passes 790 closes it, "
       "and the block opened behind it is finished empty",
       "COLOR c=2\n" + seven + line(41, 20) + line(2, 21),
       {block(0x0A01, seven + line(41, 20) + line(2, 21)), block(0x0A01, "")}},
      {"a large kadr goes whole into a nearly full block",
       "COLOR c=2\n" + seven + line(999, 20) + line(2, 21) + "COLOR c=3\n" + line(2, 22),
       {block(0x0A01, seven + line(999, 20)), block(0x0A01, line(2, 21)),
        block(0x0A02, line(2, 22))}},
      {"a long run is cut into pieces of 804 words",
       "COLOR c=2\n" + lines(20, 49, 1),
       {block(0x0A01, lines(8, 49, 1)), block(0x0A01, lines(8, 49, 9)),
        block(0x0A01, lines(4, 49, 17))}},
  };
  for (const Case& k : cases) {
    Converted c = convert(k.plot);
    EXPECT_EQ(c.database, expected_database(k.blocks)) << k.what;
  }
}

TEST(PcbDatabase, KadrsBeforeTheFirstColorKadrTakeItsColour) {
  struct Case {
    const char* what;
    std::string plot;
    std::vector<Block> blocks;
    const char* warning;
  } cases[] = {
      {"the first COLOR kadr acts as if it stood before them",
       std::string(kWindow) + "LINE 1,1 2,2\nLINE 3,3 4,4\nCOLOR c=5\nLINE 5,5 6,6\nCOLOR c=6\n"
           "LINE 7,7 8,8\n",
       {block(0x0A04, "LINE 1,1 2,2\nLINE 3,3 4,4\nLINE 5,5 6,6\n"),
        block(0x0A05, "LINE 7,7 8,8\n")},
       " *** Warning: Kadrs before the first COLOR kadr put on colour 5 ***\n"},
      {"every piece of a long lead-in takes the colour",
       std::string(kWindow) + lines(9, 49, 1) + "COLOR c=17\n" + line(2, 30),
       {block(0x0A10, lines(8, 49, 1)), block(0x0A10, line(49, 9) + line(2, 30))},
       " *** Warning: Kadrs before the first COLOR kadr put on colour 17 ***\n"},
      {"a plot without COLOR kadrs is drawn in colour 1",
       std::string(kWindow) + "LINE 1,1 2,2\n",
       {block(0x0A00, "LINE 1,1 2,2\n")},
       " *** Warning: Kadrs before the first COLOR kadr put on colour 1 ***\n"},
  };
  for (const Case& k : cases) {
    Converted c = convert(k.plot);
    EXPECT_EQ(c.database, expected_database(k.blocks, 100, -200)) << k.what;
    EXPECT_EQ(c.err, k.warning) << k.what;
  }
}

// Blocks of one two-point LINE each, colours alternating: 12 words apiece.
struct Alternating {
  std::string plot;
  std::vector<Block> blocks;
};
Alternating alternating(int count) {
  Alternating a;
  for (int i = 0; i < count; ++i) {
    const int colour = 1 + i % 2;
    const std::string kadr = "LINE " + std::to_string(i % 30000) + ",1 2,2\n";
    a.plot += "COLOR c=" + std::to_string(colour) + "\n" + kadr;
    a.blocks.push_back(block(static_cast<uint16_t>(0x0A00 + colour - 1), kadr));
  }
  return a;
}

TEST(PcbDatabase, OffsetsStayRightPastAThirtyTwoKilobyteCatalogue) {
  Alternating a = alternating(2100);
  Converted c = convert(a.plot);
  EXPECT_EQ(c.database, expected_database(a.blocks));
  // The last block: 2238 + 16 * 2100 + 24 * 2099, above 65535.
  const size_t last_entry = 2238 + 16 * 2099;
  const uint32_t offset = get16(c.database, last_entry + 2) |
                          (uint32_t{get16(c.database, last_entry + 4)} << 16);
  EXPECT_EQ(offset, 86214u);
  EXPECT_EQ(get16(c.database, offset), 0x8003);
  EXPECT_EQ(get16(c.database, offset + 22), 2099);
}

TEST(PcbDatabase, FourThousandBlocksAreTheLimit) {
  // Exactly 4000 blocks, then only a colour change: nothing is lost.
  Alternating full = alternating(4000);
  Converted c = convert(full.plot + "COLOR c=9\n");
  EXPECT_EQ(c.database, expected_database(full.blocks));
  EXPECT_EQ(c.err, "");

  // Four drawing kadrs more: the run fails with the message before one
  // byte of a database that would leave kadrs out is written.
  Alternating over = alternating(4003);
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(over.plot + "LINE 5,5 6,6\n"));
  InputFile in;
  ASSERT_TRUE(in.open("board.plt"));
  MemorySink sink;
  CapturedConsole cc;
  try {
    write_pcb_database(in, sink, cc.console());
    ADD_FAILURE() << "a database over the catalogue was written";
  } catch (const RunAbort& abort) {
    EXPECT_EQ(abort.message, "\n *** PCB catalogue buffer overflow ***\n");
    EXPECT_EQ(abort.status, 255);
  }
  EXPECT_TRUE(sink.data.empty());
  EXPECT_EQ(cc.err(), "");
}

TEST(PcbDatabase, AKadrTooLongForAPlotIsReportedAndSkipped) {
  Bytes plot = plot_bytes(std::string(kWindow) + "COLOR c=2\nLINE 1,1 2,2\n");
  const size_t at = plot.size();
  put16(plot, 0x80A8);
  put16(plot, 0x0300);
  plot.resize(plot.size() + 2 * 32768, 0);  // 32768 payload words
  const Bytes tail = plot_bytes("LINE 3,3 4,4\n");
  plot.insert(plot.end(), tail.begin(), tail.end());
  Converted c = convert(plot);
  EXPECT_EQ(c.database, expected_database({block(0x0A01, "LINE 1,1 2,2\nLINE 3,3 4,4\n")}, 100,
                                          -200));
  EXPECT_EQ(c.err, "\n *** KADR TOO LONG (80a8 300) ***: [pos " + std::to_string(at) +
                       ", len 65540] skipped\n");
}

// A sink with room for so many bytes; the next write fails as a full disk
// does.
class FullSink : public ByteSink {
 public:
  explicit FullSink(size_t room) : ByteSink(0), room_(room) {}

 protected:
  void drain(const uint8_t*, size_t count) override {
    if (count > room_) abort_fatal(kDiskFullMessage);
    room_ -= count;
  }

 private:
  size_t room_;
};

TEST(PcbDatabase, AFailedWriteEndsTheRunWithDiskFull) {
  ScratchDir dir;
  dir.write_plot("board.plt", std::string(kWindow) + "COLOR c=3\nLINE 1,1 2,2\nCOLOR c=4\n");
  // In the fixed part, the catalogue, a block header, a kadr, a trailer.
  for (size_t room : {size_t{0}, size_t{2237}, size_t{2250}, size_t{2270}, size_t{2280},
                      size_t{2295}}) {
    InputFile in;
    ASSERT_TRUE(in.open("board.plt"));
    FullSink sink(room);
    CapturedConsole cc;
    try {
      write_pcb_database(in, sink, cc.console());
      ADD_FAILURE() << "no failure with room for " << room;
    } catch (const RunAbort& e) {
      EXPECT_EQ(e.message, kDiskFullMessage) << room;
      EXPECT_EQ(e.status, 255) << room;
    }
  }
}

}  // namespace
}  // namespace mox::test
