// plot_text_test.cpp - the text form of plot files: assembly, faults, disassembly.
#include "converters/text/plot_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "plot/kadr_types.h"
#include "base/word16.h"

namespace mox {
namespace {

using Bytes = std::vector<uint8_t>;

// --- assembly ------------------------------------------------------------------

TEST(PlotTextAssemble, TextGivesTheseBytes) {
  const struct {
    const char* text;
    Bytes bytes;
  } cases[] = {
      {"LINE t=1 w=10 0,0 100,-100",
       {0xA8, 0x80, 0x01, 0x0A,  0x00, 0x00, 0x00, 0x00,  0x64, 0x00, 0x9C, 0xFF}},
      {"line -32768,65535 0x7FFF,0xffff",
       {0xA8, 0x80, 0x00, 0x00,  0x00, 0x80, 0xFF, 0xFF,  0xFF, 0x7F, 0xFF, 0xFF}},
      {"COLOR c=3", {0xA9, 0x80, 0x00, 0x03}},
      {"COLOR t=7 c=200 1 2", {0xA9, 0x80, 0x07, 0xC8,  0x01, 0x00, 0x02, 0x00}},
      {"FLSH apr=5 or=3 10,20", {0x95, 0x80, 0x05, 0x03,  0x0A, 0x00, 0x14, 0x00}},
      {"RECT attr=0x0A01 0,0 10,20",
       {0xA7, 0x80, 0x01, 0x0A,  0x00, 0x00, 0x00, 0x00,  0x0A, 0x00, 0x14, 0x00}},
      {"WINDOW 0 0 4000 3000 0 1 0 0 layer:TOP:1:2 layer:BOTTOM:-1:255",
       {0x4E, 0x80, 0x00, 0x00,
        0x00, 0x00, 0x00, 0x00,  0xA0, 0x0F, 0xB8, 0x0B,
        0x00, 0x00, 0x01, 0x00,  0x00, 0x00, 0x00, 0x00,
        'T',  'O',  'P',  0x00,  0x00, 0x00, 0x01, 0x02,
        'B',  'O',  'T',  'T',   'O',  'M',  0xFF, 0xFF}},
      // The string "ABC'" with its zero and a filling byte is 3 words; a
      // zero word fills the kadr out to whole units.
      {"TEXT 100,200 0x1E00 0x2200 \"ABC'\"",
       {0xA2, 0x80, 0x00, 0x00,  0x64, 0x00, 0xC8, 0x00,  0x00, 0x1E, 0x00, 0x22,
        'A',  'B',  'C',  '\'',  0x00, 0x00, 0x00, 0x00}},
      {"TEXT 1,2 3 4 \"AB\"",
       {0xA2, 0x80, 0x00, 0x00,  0x01, 0x00, 0x02, 0x00,  0x03, 0x00, 0x04, 0x00,
        'A',  'B',  0x00, 0x00}},
      {"TEXT 1,2 3 4 \"\\\"\\\\\\x80# x\"",
       {0xA2, 0x80, 0x00, 0x00,  0x01, 0x00, 0x02, 0x00,  0x03, 0x00, 0x04, 0x00,
        '"',  '\\', 0x80, '#',   ' ',  'x',  0x00, 0x00}},
      {"TEXT 1,2 3 4 \"\"", {0xA2, 0x80, 0x00, 0x00,  0x01, 0x00, 0x02, 0x00,
                             0x03, 0x00, 0x04, 0x00,  0x00, 0x00, 0x00, 0x00}},
      {"BYTES 0x01 2 255", {0x01, 0x02, 0xFF}},
      {"BYTES", {}},
      {"0x8123 attr=0x0102 1 -1", {0x23, 0x81, 0x02, 0x01,  0x01, 0x00, 0xFF, 0xFF}},
      {"0x0000", {0x00, 0x00, 0x00, 0x00}},
      {"0x80A9 c=4", {0xA9, 0x80, 0x00, 0x04}},
      {"# a comment only\n\n  EOPOLY   # ends the polygon\r\n\t\nCOLOR c=1",
       {0x80, 0x80, 0x00, 0x00,  0xA9, 0x80, 0x00, 0x01}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(assemble_plot(c.text), c.bytes) << c.text;
}

// --- faults --------------------------------------------------------------------

TEST(PlotTextAssemble, ErrorNamesItsLine) {
  try {
    assemble_plot("LINE 0,0 1,1\n# fine\nFOO 1,2\nBAR");
    FAIL() << "no error";
  } catch (const PlotTextError& e) {
    EXPECT_EQ(e.line, 3);
    EXPECT_STREQ(e.what(), "line 3: unknown kadr name \"FOO\"");
  }
}

TEST(PlotTextAssemble, BadTextIsRefusedAtItsLine) {
  const struct {
    const char* text;
    int line;
    const char* message;  // a part of the message that says what is wrong
  } cases[] = {
      {"LINE 1,2 3", 1, "LINE kadr has an odd number of payload words (3)"},
      {"TEXT 1 2 3", 1, "TEXT kadr has an odd number of payload words (3)"},
      {"0x8123 1", 1, "0x8123 kadr has an odd number of payload words (1)"},
      {"LINE 1,2 3,4x", 1, "bad coordinate \"4x\""},
      {"LINE +5 0", 1, "bad number \"+5\""},
      {"LINE 70000 0", 1, "number 70000 is out of range -32768..65535"},
      {"LINE -32769 0", 1, "number -32769 is out of range"},
      {"LINE 0x10000 0", 1, "number 0x10000 is out of range"},
      {"LINE 99999999999999999999999 0", 1, "is out of range"},
      {"LINE 1,2,3 4,5", 1, "bad point \"1,2,3\""},
      {"LINE 1, 2", 1, "bad point \"1,\""},
      {"LINE t=256 1,2 3,4", 1, "value of t= 256 is out of range 0..255"},
      {"LINE w=-1 1,2 3,4", 1, "value of w= -1 is out of range 0..255"},
      {"LINE t=1 t=2 1,2 3,4", 1, "the low byte of the attribute is set twice"},
      {"LINE attr=0x0101 w=1", 1, "the high byte of the attribute is set twice"},
      {"LINE c=1 1,2 3,4", 1, "c= is for COLOR kadrs only"},
      {"COLOR apr=1", 1, "apr= is for FLSH kadrs only"},
      {"LINE q=1", 1, "unknown attribute \"q=\""},
      {"\n\nTEXT 1,2 3 4 \"ABC", 3, "missing closing quote"},
      {"TEXT 1,2 3 4 \"ABC\\\"", 1, "missing closing quote"},
      {"TEXT 1,2 3 4 \"A\\q\"", 1, "unknown escape \\q"},
      {"TEXT 1,2 3 4 \"\\x4\"", 1, "\\x in a string needs two hex digits"},
      {"TEXT 1,2 3 4\"AB\"", 1, "quote inside \"4\""},
      {"TEXT 1,2 3 4 \"AB\"C", 1, "a blank must follow the closing quote"},
      {"LINE 1,2 \"A\"", 1, "a string belongs in a TEXT kadr"},
      {"LINE layer:A:1:1", 1, "a layer record belongs in a WINDOW kadr"},
      {"WINDOW layer:ABCDEFG:1:1", 1, "layer name \"ABCDEFG\" is longer than 6 characters"},
      {"WINDOW layer:A:1", 1, "bad layer record \"layer:A:1\""},
      {"WINDOW layer:A:1:2:3", 1, "bad layer record"},
      {"WINDOW layer:A:300:1", 1, "layer colour 300 is out of range -128..255"},
      {"WINDOW layer:A:1:-129", 1, "layer number -129 is out of range -128..255"},
      {"COLOR c=1\nBYTES 1 256", 2, "byte 256 is out of range 0..255"},
      {"BYTES \"A\"", 1, "BYTES takes byte values 0..255, not strings"},
      {"0x10000", 1, "type word 0x10000 is out of range 0..65535"},
      {"-1", 1, "type word -1 is out of range 0..65535"},
      {"t=1 LINE", 1, "unknown kadr name \"t=1\""},
      {"\"A\" 1", 1, "a line must begin with a kadr name, a type word or BYTES"},
  };
  for (const auto& c : cases) {
    try {
      assemble_plot(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const PlotTextError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      const std::string what = e.what();
      EXPECT_EQ(what.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << c.text << "\n  gave: " << what;
    }
  }
}

// A reader frames a kadr anew at every unit whose first word lies in
// 0x8001..0x82FF: such a word in a payload, a string byte 0x80..0x82 on the
// second byte of a unit (the letters A, B, V of code page 866), or a kadr
// after the first whose type word lies outside that range would not read
// back as written.  Each is refused where it is written.
TEST(PlotTextAssemble, WordsThatWouldFrameDifferentlyAreRefusedAtTheirColumn) {
  const struct {
    const char* text;
    int line, column;
    const char* message;
  } cases[] = {
      {"LINE 0,0 -32100,5", 1, 10, "word -32100 = 0x829C begins a 4-byte unit"},
      {"LINE 0,0 0x8001,5", 1, 10, "word -32767 = 0x8001"},
      {"COLOR c=1\nLINE 0,0 -32001,5", 2, 10, "word -32001 = 0x82FF"},
      {"CIRC 0 0 -32500 0 0 360", 1, 10, "word -32500 = 0x810C"},
      {"RECT 1 2 3 4 -32767 0 0 0", 1, 14, "0x8001"},
      {"WINDOW 0 0 10 10 0 1 0 0 layer:A\x82:1:1", 1, 26, "0x8241"},  // a raw byte
      // "PANEL" and "ABV OK" in code page 866: A (0x80) and B (0x81) stand
      // second in a unit.
      {"TEXT 0,0 0x1E00 0x2200 \"\\x8F\\x80\\x8D\\x85\\x8B\\x9C\"", 1, 29,
       "string byte 0x80 falls on the second byte of a 4-byte unit"},
      {"TEXT 0,0 0x1E00 0x2200 \"\\x80\\x81\\x82 OK\"", 1, 29, "string byte 0x81"},
      {"TEXT 0,0 0x1E00 0x2200 \"abcde\\x82\"", 1, 30, "0x8265"},
      {"COLOR c=1\n0x0000 1 2", 2, 1, "type word 0 = 0x0000 does not begin a kadr"},
      {"COLOR c=1\n0x8300", 2, 1, "0x8300 does not begin a kadr"},
  };
  for (const auto& c : cases) {
    try {
      assemble_plot(c.text);
      ADD_FAILURE() << "no error for: " << c.text;
    } catch (const PlotTextError& e) {
      EXPECT_EQ(e.line, c.line) << c.text;
      EXPECT_EQ(e.column, c.column) << c.text << "\n  gave: " << e.what();
      const std::string where =
          "line " + std::to_string(c.line) + ", column " + std::to_string(c.column) + ": ";
      EXPECT_EQ(std::string(e.what()).rfind(where, 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
  // What frames the same is taken: 0x8000 and 0x8300 in a payload, the
  // letters where they make the low byte of a word or the second word of a
  // unit, an unknown type word first in the file, and raw BYTES.
  for (const char* fine :
       {"LINE 0x8000,0 0x8300,1", "TEXT 0,0 0x1E00 0x2200 \"\\x80a\\x81\\x82\"",
        "TEXT 0,0 0x1E00 0x2200 \"a\\x83b\\x7F\"", "0x0000 1 2\nCOLOR c=1",
        "BYTES 0x01 0x80 0 0", "TEXT 0,0 0x1E00 0x2200 \"\"\nLINE 0,0 0,0"})
    EXPECT_NO_THROW(assemble_plot(fine)) << fine;
}

// --- disassembly ---------------------------------------------------------------

// The input bytes are spelled with raw type and attribute words, so that the
// names, attributes and payload forms seen come from the disassembler alone.
TEST(PlotTextDisassemble, KadrsPrintInTheirOwnTerms) {
  const struct {
    const char* raw;
    const char* text;
  } cases[] = {
      {"0x80A8 attr=0x0A01 0 0 100 -100", "LINE t=1 w=10 0,0 100,-100\n"},
      {"0x80A3 0 0 1 1 2 -2", "POLY t=0 w=0 0,0 1,1 2,-2\n"},
      {"0x80A9 attr=0xC807", "COLOR t=7 c=200\n"},
      {"0x8095 attr=0x0305 10 20", "FLSH apr=5 or=3 10,20\n"},
      {"0x80A5 attr=0x0100 10 20 30 0 0 0", "CIRC t=0 w=1 10 20 30 0 0 0\n"},
      {"0x804E 0 0 4000 3000 0 1 0 0 0x4F54 0x0050 0 0x0201 0x4F42 0x5454 0x4D4F 0xFFFF",
       "WINDOW t=0 w=0 0 0 4000 3000 0 1 0 0 layer:TOP:1:2 layer:BOTTOM:255:255\n"},
      // A name with a byte after its terminator, or one that a line could
      // not hold, shows as words; so do words short of a record.
      {"0x804E 0 0 0 0 0 0 0 0 0x0041 0x0042 0 0 0x3A41 0 0 0 7 8",
       "WINDOW t=0 w=0 0 0 0 0 0 0 0 0 65 66 0 0 14913 0 0 0 7 8\n"},
      {"0x804E 1 2", "WINDOW t=0 w=0 1 2\n"},
      {"0x80A2 1 2 3 4 0x4241 0x0043", "TEXT t=0 w=0 1 2 3 4 \"ABC\"\n"},
      {"0x80A2 1 2 3 4 0x0041 0", "TEXT t=0 w=0 1 2 3 4 \"A\"\n"},
      {"0x80A2 1 2 3 4 0x0041 7", "TEXT t=0 w=0 1 2 3 4 \"A\" 7\n"},
      {"0x80A2 1 2 3 4 0x5C22 0x0080", "TEXT t=0 w=0 1 2 3 4 \"\\\"\\\\\\x80\"\n"},
      {"0x80A2 1 2 3 4 0x4241 0x4443", "TEXT t=0 w=0 1 2 3 4 16961 17475\n"},  // no zero
      {"0x80A2 1 2 3 4 0x4100 0", "TEXT t=0 w=0 1 2 3 4 16640 0\n"},  // filling byte not 0
      {"0x80A2 1 2", "TEXT t=0 w=0 1 2\n"},
      {"0x8123 attr=0x0102 1 -1", "0x8123 attr=0x0102 1 -1\n"},
      {"0x0000 5 6\n0x80A8 1 2 3 4", "0x0000 attr=0x0000 5 6\nLINE t=0 w=0 1,2 3,4\n"},
      // Framing: 0x8000 and 0x8300 are payload, 0x8001 and 0x82FF begin kadrs.
      {"0x80A8 1 2 0x8000 0 0x8300 0", "LINE t=0 w=0 1,2 -32768,0 -32000,0\n"},
      {"0x80A8 1 2\nBYTES 0x01 0x80 0 0 0xFF 0x82 0 0",
       "LINE t=0 w=0 1,2\n0x8001 attr=0x0000\n0x82FF attr=0x0000\n"},
      {"0x80A8 1 2 3 4\nBYTES 1 2 3", "LINE t=0 w=0 1,2 3,4\nBYTES 0x01 0x02 0x03\n"},
      {"BYTES 0x41 0 0 0 7", "0x0041 attr=0x0000\nBYTES 0x07\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    const Bytes bytes = assemble_plot(c.raw);
    const std::string text = disassemble_plot(bytes);
    EXPECT_EQ(text, c.text) << c.raw;
    EXPECT_EQ(assemble_plot(text), bytes) << c.raw;
  }
}

// --- round trip ------------------------------------------------------------------

// Kadrs in a file by the reader's rule, plus a line for a short last unit.
size_t expected_lines(const Bytes& b) {
  const size_t units = b.size() / kUnitBytes;
  size_t lines = units > 0 ? 1 : 0;
  for (size_t u = 1; u < units; ++u) lines += is_header_word(load_u16(&b[u * kUnitBytes]));
  return lines + (b.size() % kUnitBytes != 0);
}

void expect_round_trip(const Bytes& b) {
  const std::string text = disassemble_plot(b);
  size_t lines = 0;
  for (char c : text) lines += c == '\n';
  EXPECT_EQ(lines, expected_lines(b)) << text;
  Bytes again;
  try {
    again = assemble_plot(text);
  } catch (const PlotTextError& e) {
    ADD_FAILURE() << e.what() << "\n" << text;
    return;
  }
  EXPECT_EQ(again, b) << text;
}

TEST(PlotTextRoundTrip, UniformRandomBytes) {
  std::mt19937 rng(20240601);
  std::uniform_int_distribution<int> byte(0, 255), length(0, 80);
  for (int round = 0; round < 3000; ++round) {
    Bytes b(static_cast<size_t>(length(rng)));
    for (uint8_t& x : b) x = static_cast<uint8_t>(byte(rng));
    expect_round_trip(b);
    if (testing::Test::HasFailure()) return;
  }
}

// Uniform bytes seldom hold a type word; these files are mostly known
// kadrs whose payloads lean towards zeros, printable bytes and the words at
// the edges of the header range, where strings, layer records and framing
// are decided.
TEST(PlotTextRoundTrip, KadrShapedRandomBytes) {
  const uint16_t types[] = {kadr::WINDOW, kadr::ARC_3, kadr::PVOID, kadr::CVOID, kadr::EOPOLY,
                            kadr::FLSH,   kadr::TEXT,  kadr::POLY,  kadr::ARC,   kadr::CIRC,
                            kadr::FREC,   kadr::RECT,  kadr::LINE,  kadr::COLOR, 0x8001,
                            0x82FF,       0x8123,      0x0000};
  const uint8_t bytes[] = {0x00, 0x00, 0x00, 0x20, 'A', 'z', ':', '#', '"', '\\', '\'',
                           0x7F, 0x80, 0xFF, 0x01, 0x82, 0x83, 0x09};
  std::mt19937 rng(7);
  std::uniform_int_distribution<size_t> pick_type(0, std::size(types) - 1),
      pick_byte(0, std::size(bytes) - 1);
  std::uniform_int_distribution<int> units(0, 12), any(0, 255), choice(0, 9), tail(0, 7);
  for (int round = 0; round < 3000; ++round) {
    Bytes b;
    const int n = units(rng);
    for (int u = 0; u < n; ++u) {
      uint8_t unit[4];
      if (u == 0 || choice(rng) < 2) {
        store_u16(unit, types[pick_type(rng)]);
        unit[2] = static_cast<uint8_t>(any(rng));
        unit[3] = static_cast<uint8_t>(any(rng));
      } else {
        for (uint8_t& x : unit)
          x = choice(rng) < 7 ? bytes[pick_byte(rng)] : static_cast<uint8_t>(any(rng));
      }
      b.insert(b.end(), unit, unit + 4);
    }
    if (tail(rng) < 3)
      for (int i = tail(rng) % 3 + 1; i > 0; --i) b.push_back(static_cast<uint8_t>(any(rng)));
    expect_round_trip(b);
    if (testing::Test::HasFailure()) return;
  }
}

}  // namespace
}  // namespace mox
