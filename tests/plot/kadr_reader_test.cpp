// kadr_reader_test.cpp - framing of a plot file into kadrs.
#include "plot/kadr_reader.h"
#include "plot/mapped_kadrs.h"

#include <gtest/gtest.h>

#include "support/run_harness.h"

namespace mox::test {
namespace {

// Frames a file and returns the length in words of every kadr read.
std::vector<uint64_t> frame(const std::vector<uint8_t>& bytes, std::vector<int64_t>* positions = nullptr) {
  ScratchDir dir;
  dir.write("f.plt", bytes);
  InputFile in;
  EXPECT_TRUE(in.open("f.plt"));
  KadrReader reader;
  reader.restart(in);
  KadrFrame f;
  std::vector<uint64_t> lengths;
  while (reader.next(f)) {
    lengths.push_back(f.payload_words + 2);
    if (positions) positions->push_back(f.position);
  }
  EXPECT_FALSE(reader.next(f));  // stays ended
  return lengths;
}

TEST(KadrReader, FramesKadrsAtTypeWords) {
  struct Case {
    const char* text;
    std::vector<uint64_t> lengths;
  } cases[] = {
      {"", {}},
      {"WINDOW 0 0 10 10", {6}},                       // 12 bytes: payload 4
      {"LINE 0,0 1,1\nLINE 2,2 3,3 4,4", {6, 8}},
      {"LINE 0x8000,0 1,1", {6}},                       // 0x8000 is a coordinate
      {"LINE\nBYTES 0x01 0x80 0 0 1 0 1 0", {2, 4}},   // 0x8001 starts a kadr
      {"LINE\nBYTES 0xFF 0x82 0 0 1 0 1 0", {2, 4}},
      {"LINE 0x8300,0 1,1", {6}},
      {"0x0000 0,0\nCOLOR c=1", {4, 2}},                // the first unit always begins one
      {"COLOR c=1\nBYTES 1 2", {2}},                    // a short last unit is ignored
      {"COLOR c=1\nBYTES 0 0 0 0 1 2", {4}},            // 10 bytes: two units
      {"COLOR c=1\nBYTES 1 2 3 4 5 6 7", {4}},
  };
  for (const auto& c : cases) EXPECT_EQ(frame(plot_bytes(c.text)), c.lengths) << c.text;
}

TEST(KadrReader, KnowsWhereEachKadrBegins) {
  std::vector<int64_t> positions;
  frame(plot_bytes("WINDOW 0 0 10 10\nCOLOR c=1\n0x8123 5,6\nCOLOR c=2\nBYTES 9"), &positions);
  EXPECT_EQ(positions, (std::vector<int64_t>{0, 12, 16, 24}));
}

TEST(KadrReader, CountsAKadrLongerThanTheModelWithoutStoringIt) {
  std::vector<uint8_t> bytes = plot_bytes("LINE 0,0 1,1");
  for (int i = 0; i < 40000; ++i) bytes.insert(bytes.end(), {1, 0, 2, 0});
  std::vector<uint8_t> tail = plot_bytes("COLOR c=7");
  bytes.insert(bytes.end(), tail.begin(), tail.end());
  EXPECT_EQ(frame(bytes), (std::vector<uint64_t>{6 + 80000, 2}));
}

TEST(KadrReader, RestartReadsTheFileAgain) {
  ScratchDir dir;
  dir.write_plot("f.plt", "COLOR c=1\nCOLOR c=2");
  InputFile in;
  ASSERT_TRUE(in.open("f.plt"));
  KadrReader reader;
  KadrFrame f;
  reader.restart(in);
  ASSERT_TRUE(reader.next(f));
  EXPECT_EQ(f.payload_words, 0u);
  in.seek(0);
  reader.restart(in);
  ASSERT_TRUE(reader.next(f));
  EXPECT_EQ(f.payload_words, 0u);
  EXPECT_EQ(reader.view(f).attr(), 0x0100);
  ASSERT_TRUE(reader.next(f));
  EXPECT_EQ(reader.view(f).attr(), 0x0200);
  EXPECT_FALSE(reader.next(f));
}

// The framing rule unit by unit, to hold the block-wise reader against.
struct Framed {
  uint64_t words;    // header included
  int64_t position;
  uint16_t type;
  uint16_t last_word;  // of the kadr as the reader hands it (0 when too long)
};
std::vector<Framed> frame_unit_by_unit(const std::vector<uint8_t>& bytes) {
  std::vector<Framed> kadrs;
  const size_t units = bytes.size() / 4;
  for (size_t u = 0; u < units;) {
    size_t v = u + 1;
    while (v < units && !is_header_word(load_u16(&bytes[4 * v]))) ++v;
    const uint64_t words = 2 * (v - u);
    const bool too_long = words - 2 > 32767;
    kadrs.push_back({words, static_cast<int64_t>(4 * u), load_u16(&bytes[4 * u]),
                     too_long ? uint16_t{0} : load_u16(&bytes[4 * v - 2])});
    u = v;
  }
  return kadrs;
}

TEST(KadrReader, FramesAcrossBlocksAsUnitByUnit) {
  // Kadrs of many lengths, some longer than the model and longer than a
  // block of the reader, a first unit that is no header, a short last unit.
  std::vector<uint8_t> bytes = {1, 2, 3, 4};
  uint32_t state = 7;
  auto next = [&] { return state = state * 1103515245u + 12345u; };
  for (int k = 0; k < 3000; ++k) {
    const uint32_t r = next();
    size_t units = r % 97 == 0 ? 20000 + r % 150000 : r % 300;
    bytes.insert(bytes.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), 0xA8, 0x80});
    for (size_t i = 0; i < units; ++i) {
      const uint32_t w = next();
      bytes.insert(bytes.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>((w >> 8) & 0x7F),
                                 static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)});
    }
  }
  bytes.insert(bytes.end(), {9, 9, 9});
  const std::vector<Framed> expected = frame_unit_by_unit(bytes);
  ASSERT_GT(bytes.size(), 4u << 20);

  ScratchDir dir;
  dir.write("f.plt", bytes);
  InputFile in;
  ASSERT_TRUE(in.open("f.plt"));
  KadrReader reader;
  reader.restart(in);
  KadrFrame f;
  size_t i = 0;
  while (reader.next(f)) {
    ASSERT_LT(i, expected.size());
    const Framed& e = expected[i++];
    ASSERT_EQ(f.payload_words + 2, e.words) << "kadr " << i;
    ASSERT_EQ(f.position, e.position) << "kadr " << i;
    ASSERT_EQ(reader.header_word(f, 0), e.type) << "kadr " << i;
    if (!f.too_long()) {
      const KadrView k = reader.view(f);
      ASSERT_EQ(k.payload_length() ? k.uword(k.payload_length() - 1) : k.attr(), e.last_word)
          << "kadr " << i;
    }
  }
  EXPECT_EQ(i, expected.size());
}


// The mapped plot framed in place, as the Framed records of the rule.
std::vector<Framed> frame_mapped(const std::vector<uint8_t>& bytes) {
  MappedKadrs kadrs(bytes.data(), bytes.size());
  std::vector<Framed> framed;
  KadrFrame f;
  while (kadrs.next(f)) {
    const uint8_t* k = kadrs.kadr(f);
    EXPECT_EQ(static_cast<uint64_t>(f.position), f.at);
    framed.push_back({f.payload_words + 2, f.position, load_u16(k),
                      f.too_long() ? uint16_t{0} : load_u16(k + f.byte_length() - 2)});
  }
  EXPECT_FALSE(kadrs.next(f));  // stays ended
  return framed;
}

bool operator==(const Framed& a, const Framed& b) {
  return a.words == b.words && a.position == b.position && a.type == b.type &&
         a.last_word == b.last_word;
}

TEST(MappedKadrs, FramesAsUnitByUnit) {
  // The ends of a plot: nothing, a short unit alone, a first unit that is
  // no header, no type word past the first unit, a last kadr of a header
  // alone, a short tail of one to three bytes.
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {1},
      {1, 2, 3},
      {1, 2, 3, 4},
      {0xA9, 0x80, 0, 1},
      {0xA9, 0x80, 0, 1, 5, 6},
      {1, 2, 3, 4, 5, 6, 7, 8, 0xA9, 0x80, 0, 1},
      {0xA8, 0x80, 0, 1, 5, 6, 7, 8, 9, 10, 11, 12},
      {0xA8, 0x80, 0, 1, 5, 6, 7, 8, 0xA9, 0x80, 0, 2, 7},
      {0xA8, 0x80, 0, 1, 0xA9, 0x80, 0, 2, 0xFF, 0x82, 1, 2, 9, 9},
      {0xA8, 0x80, 0, 1, 0x00, 0x80, 0, 2, 0x00, 0x83, 1, 2, 9, 9, 9},
  };
  for (const auto& bytes : cases)
    EXPECT_EQ(frame_mapped(bytes), frame_unit_by_unit(bytes)) << bytes.size() << " bytes";
}

// The big plot of the block test: kadrs of many lengths, some too long.
TEST(MappedKadrs, FramesLongPlotsAsTheReader) {
  std::vector<uint8_t> bytes = {1, 2, 3, 4};
  uint32_t state = 11;
  auto next = [&] { return state = state * 1103515245u + 12345u; };
  for (int k = 0; k < 2000; ++k) {
    const uint32_t r = next();
    size_t units = r % 53 == 0 ? 16000 + r % 40000 : r % 200;
    bytes.insert(bytes.end(), {static_cast<uint8_t>(r), static_cast<uint8_t>(r >> 8), 0xA8, 0x80});
    for (size_t i = 0; i < units; ++i) {
      const uint32_t w = next();
      bytes.insert(bytes.end(), {static_cast<uint8_t>(w), static_cast<uint8_t>((w >> 8) & 0x7F),
                                 static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 24)});
    }
  }
  bytes.insert(bytes.end(), {9, 9});
  const std::vector<Framed> mapped = frame_mapped(bytes);
  EXPECT_TRUE(mapped == frame_unit_by_unit(bytes));
  // The block reader on the same file: the same kadrs.
  ScratchDir dir;
  dir.write("f.plt", bytes);
  InputFile in;
  ASSERT_TRUE(in.open("f.plt"));
  KadrReader reader;
  reader.restart(in);
  KadrFrame f;
  size_t i = 0;
  while (reader.next(f)) {
    ASSERT_LT(i, mapped.size());
    EXPECT_EQ(f.payload_words + 2, mapped[i].words);
    EXPECT_EQ(f.position, mapped[i].position);
    ++i;
  }
  EXPECT_EQ(i, mapped.size());
}

}  // namespace
}  // namespace mox::test
