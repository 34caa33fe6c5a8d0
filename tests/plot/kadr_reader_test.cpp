// kadr_reader_test.cpp - framing of a plot file into kadrs.
#include "plot/kadr_reader.h"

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
  KadrBuffer buf;
  std::vector<uint64_t> lengths;
  while (uint64_t n = reader.read_kadr(buf)) {
    lengths.push_back(n);
    if (positions) positions->push_back(reader.kadr_position());
  }
  EXPECT_EQ(reader.read_kadr(buf), 0u);  // stays ended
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
      {"LINE 0x8001,0 1,1", {2, 4}},                    // 0x8001 starts a kadr
      {"LINE 0x82FF,0 1,1", {2, 4}},
      {"LINE 0x8300,0 1,1", {6}},
      {"0x0000 0,0\nCOLOR c=1", {4, 2}},                // the first unit always begins one
      {"COLOR c=1\nBYTES 1 2", {2}},                    // a short last unit is ignored
      {"COLOR c=1\n0x0000\nBYTES 1 2", {4}},           // 10 bytes: two units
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
  KadrBuffer buf;
  reader.restart(in);
  EXPECT_EQ(reader.read_kadr(buf), 2u);
  in.seek(0);
  reader.restart(in);
  EXPECT_EQ(reader.read_kadr(buf), 2u);
  EXPECT_EQ(buf.u16(2), 0x0100);
  EXPECT_EQ(reader.read_kadr(buf), 2u);
  EXPECT_EQ(buf.u16(2), 0x0200);
  EXPECT_EQ(reader.read_kadr(buf), 0u);
}

}  // namespace
}  // namespace mox::test
