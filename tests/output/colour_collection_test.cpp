// colour_collection_test.cpp - the copy of the input with each colour's
// kadrs together, in the order of each colour's first COLOR kadr.
#include "output/colour_collection.h"

#include <gtest/gtest.h>

#include <bitset>
#include <random>

#include "base/word16.h"
#include "converters/text/plot_text.h"
#include "plot/kadr_types.h"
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

// The collection as it once was, one pass over the input per colour: the
// oracle for the single pass.
class PassCollector {
 public:
  PassCollector(Console& console, InputFile& input, ByteSink& out) : console_(console), input_(input), out_(out) {}

  void run_passes() {
    int64_t start = 0;
    int64_t end = input_.length();
    while (start < end) one_pass(start, end);
  }

 private:
  // Where the units of a COLOR kadr's payload go.
  enum class Payload { None, Copied, LeftOut };

  void one_pass(int64_t& start, int64_t& end) {
    int64_t pos = start;
    input_.seek(start);
    const int64_t limit = end;
    start = INT64_MAX;
    end = 0;
    current_ = -1;
    copying_ = true;
    payload_ = Payload::None;
    // The input is scanned a block at a time; the units copied from a block
    // leave in runs, one write per run.
    while (limit - pos >= kUnitBytes) {
      const int64_t whole_units = (limit - pos) / kUnitBytes * kUnitBytes;
      const size_t want = static_cast<size_t>(std::min<int64_t>(kBlockBytes, whole_units));
      const size_t got = input_.read(block_.data(), want) / kUnitBytes * kUnitBytes;
      size_t run_from = 0;
      for (size_t at = 0; at < got; at += kUnitBytes, pos += kUnitBytes) {
        if (!take_unit(block_.data() + at, pos, start, end)) {
          if (at > run_from) out_.write(block_.data() + run_from, at - run_from);
          run_from = at + kUnitBytes;
        }
      }
      if (got > run_from) out_.write(block_.data() + run_from, got - run_from);
      if (got < want) break;  // the file ended early
    }
    if (!copying_) end = limit;
  }

  // Settles one unit at pos and says whether it is copied.
  bool take_unit(const uint8_t* unit, int64_t pos, int64_t& start, int64_t& end) {
    const uint16_t type = load_u16(unit);
    const bool header = is_header_word(type) || pos == 0;
    if (!header) return payload_ == Payload::Copied || (payload_ == Payload::None && copying_);
    if (type != kadr::COLOR) {
      payload_ = Payload::None;
      return copying_;
    }
    const int colour = unit[3];  // the colour number, whatever the low byte
    if (current_ < 0) {
      if (collected_[colour]) {
        copying_ = false;
        payload_ = Payload::LeftOut;
        return false;
      }
      collected_[colour] = true;
      current_ = colour;
      copying_ = true;
      console_.message(" %d", colour);
      payload_ = Payload::Copied;
      return true;
    }
    if (colour == current_) {
      if (!copying_ && pos > end) end = pos;
      copying_ = true;
      payload_ = Payload::LeftOut;  // the colour goes on; its COLOR kadr is not repeated
      return false;
    }
    if (copying_ && pos < start) start = pos;
    copying_ = false;
    payload_ = Payload::LeftOut;
    return false;
  }

  static constexpr size_t kBlockBytes = size_t{1} << 16;

  Console& console_;
  InputFile& input_;
  ByteSink& out_;
  std::bitset<256> collected_;
  std::vector<uint8_t> block_ = std::vector<uint8_t>(kBlockBytes);
  // State of the pass under way.
  int current_ = -1;  // colour being collected, none yet
  bool copying_ = true;
  Payload payload_ = Payload::None;
};


// Random plots of few colours: COLOR kadrs with and without payload and
// with any low byte, other kadrs, payload words, a first unit that is no
// header, a short tail; long enough, now and then, to span read blocks.
std::vector<uint8_t> random_plot(std::mt19937& rng) {
  std::vector<uint8_t> bytes;
  auto word = [&](uint16_t w) {
    bytes.push_back(static_cast<uint8_t>(w));
    bytes.push_back(static_cast<uint8_t>(w >> 8));
  };
  auto payload_word = [&] {
    uint16_t w;
    do w = static_cast<uint16_t>(rng()); while (is_header_word(w));
    return w;
  };
  const uint32_t units = rng() % 12 == 0 ? 20000 + rng() % 20000 : rng() % 60;
  const uint32_t colours = 1 + rng() % 6;
  for (uint32_t u = 0; u < units; ++u) {
    const uint32_t pick = rng() % 10;
    if (pick < 3) {
      word(kadr::COLOR);
      word(static_cast<uint16_t>((1 + rng() % colours) << 8 | (rng() % 4 == 0 ? rng() & 0xFF : 0)));
    } else if (pick < 6) {
      word(rng() % 2 ? kadr::FLSH : kadr::EOPOLY);
      word(payload_word());
    } else {
      word(payload_word());
      word(static_cast<uint16_t>(rng()));
    }
  }
  for (uint32_t tail = rng() % 4; tail > 0; --tail) bytes.push_back(static_cast<uint8_t>(rng()));
  return bytes;
}

TEST(ColourCollection, OnePassCopiesWhatAPassPerColourCopied) {
  std::mt19937 rng(26062u);
  for (int round = 0; round < 300; ++round) {
    const std::vector<uint8_t> plot = random_plot(rng);
    ScratchDir dir;
    dir.write("in.plt", plot);
    CapturedConsole oracle_console;
    MemorySink oracle;
    {
      InputFile in;
      ASSERT_TRUE(in.open("in.plt"));
      PassCollector(oracle_console.console(), in, oracle).run_passes();
    }
    CapturedConsole cc;
    InputFile in;
    ASSERT_TRUE(in.open("in.plt"));
    TempFile sorted;
    collect_colours(cc.console(), in, dir.path(), sorted);
    ASSERT_EQ(dir.read(sorted.path()), oracle.data) << "round " << round << ", " << plot.size() << " bytes";
    ASSERT_EQ(cc.err(), "  Color collection " + oracle_console.err() + " completed\n");
  }
}

}  // namespace
}  // namespace mox::test
