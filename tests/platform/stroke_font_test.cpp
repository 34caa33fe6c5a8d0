// stroke_font_test.cpp - the built-in stroke font: every glyph a well-formed
// byte stream inside the frame, the fallback for codes without a glyph, the
// look-alikes that are meant and no others, and a font over a cut table
// that never draws from beyond it.
#include "platform/stroke_font.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace mox {
namespace {

struct Stroke {
  std::vector<std::pair<int, int>> points;
  friend bool operator==(const Stroke&, const Stroke&) = default;
  friend auto operator<=>(const Stroke&, const Stroke&) = default;
};
using Glyph = std::vector<Stroke>;

// A glyph as the text layout reads it: through the two operations only.
Glyph read_glyph(const CharacterGenerator& font, uint8_t code) {
  uint16_t index = font.glyph_start(code);
  auto next = [&] { return font.glyph_byte(index++); };
  Glyph glyph(next());
  for (Stroke& s : glyph) {
    s.points.resize(next());
    for (auto& [px, py] : s.points) {
      px = next();
      py = next();
    }
  }
  return glyph;
}

std::string code_name(unsigned code) {
  char name[8];
  std::snprintf(name, sizeof name, "0x%02X", code);
  return name;
}

TEST(StrokeFont, EveryPrintableGlyphIsWellFormedAndInsideTheFrame) {
  const std::span<const uint8_t> data = builtin_stroke_data();
  const StrokeFont& font = builtin_stroke_font();
  for (unsigned code = 32; code < 256; ++code) {
    const auto c = static_cast<uint8_t>(code);
    const uint16_t start = builtin_glyph_starts()[code];
    EXPECT_NE(glyph_length(data, start), 0u) << code_name(code) << " runs past the table";
    EXPECT_EQ(font.glyph_start(c), start) << code_name(code);
    for (const Stroke& s : read_glyph(font, c)) {
      // A stroke is a line: two points or more, so it makes a valid LINE kadr.
      EXPECT_GE(s.points.size(), 2u) << code_name(code);
      for (auto [px, py] : s.points) {
        EXPECT_LE(px, kGlyphRight) << code_name(code);
        EXPECT_LE(py, kGlyphTop) << code_name(code);
      }
    }
  }
}

TEST(StrokeFont, SpacesAreEmptyAndCodesWithoutAGlyphDrawTheFallback) {
  const StrokeFont& font = builtin_stroke_font();
  EXPECT_TRUE(read_glyph(font, 0x20).empty());
  EXPECT_TRUE(read_glyph(font, 0xFF).empty());  // no-break space
  const Glyph fallback = read_glyph(font, 0x7F);
  EXPECT_FALSE(fallback.empty());
  for (unsigned code = 0; code < 32; ++code)
    EXPECT_EQ(read_glyph(font, static_cast<uint8_t>(code)), fallback) << code_name(code);
  for (unsigned code = 33; code < 255; ++code)
    if (code != 0x7F) {
      const Glyph g = read_glyph(font, static_cast<uint8_t>(code));
      EXPECT_FALSE(g.empty()) << code_name(code) << " draws nothing";
      EXPECT_NE(g, fallback) << code_name(code) << " has no glyph of its own";
    }
}

// Latin and Cyrillic letters of the same form share their strokes; every
// other glyph is a shape of its own, so that characters a reader has to
// tell apart (0 and O, 1, l and I, 3 and З, 6 and б, Б and б, Ш and Щ)
// never come out alike.
TEST(StrokeFont, OnlyLettersOfTheSameFormLookAlike) {
  const std::vector<std::set<unsigned>> meant = {
      {'A', 0x80}, {'B', 0x82}, {'C', 0x91}, {'E', 0x85}, {'H', 0x8D}, {'K', 0x8A},
      {'M', 0x8C}, {'O', 0x8E}, {'P', 0x90}, {'T', 0x92}, {'X', 0x95}, {'a', 0xA0},
      {'c', 0xE1}, {'e', 0xA5}, {'o', 0xAE}, {'p', 0xE0}, {'x', 0xE5}, {'y', 0xE3},
      {0x20, 0xFF},  // space and no-break space
  };
  std::map<Glyph, std::set<unsigned>> codes_of;
  for (unsigned code = 32; code < 256; ++code)
    codes_of[read_glyph(builtin_stroke_font(), static_cast<uint8_t>(code))].insert(code);
  for (const auto& [glyph, codes] : codes_of) {
    if (codes.size() == 1) continue;
    std::string names;
    for (unsigned c : codes) names += " " + code_name(c);
    EXPECT_NE(std::find(meant.begin(), meant.end(), codes), meant.end())
        << "one shape for" << names;
  }
}

TEST(StrokeFont, GlyphLengthNeverReadsPastTheData) {
  const struct {
    const char* name;
    std::vector<uint8_t> data;
    size_t start;
    size_t length;
  } cases[] = {
      {"no strokes", {0}, 0, 1},
      {"one stroke of two points", {1, 2, 0, 2, 4, 8}, 0, 6},
      {"a start further on", {9, 1, 2, 0, 2, 4, 8}, 1, 6},
      {"a point cut in half", {1, 2, 0, 2, 4}, 0, 0},
      {"a stroke count with no stroke", {2, 2, 0, 2, 4, 8}, 0, 0},
      {"a point count with no points", {1, 255, 0, 0}, 0, 0},
      {"a start at the end", {0}, 1, 0},
      {"no data", {}, 0, 0},
  };
  for (const auto& c : cases) {
    // Exactly as long as the case, so that the sanitizer sees any read beyond.
    const std::vector<uint8_t> data(c.data);
    EXPECT_EQ(glyph_length(data, c.start), c.length) << c.name;
  }
}

TEST(StrokeFont, ACutTableDrawsTheFallbackForEveryGlyphItCuts) {
  const std::span<const uint8_t> whole = builtin_stroke_data();
  const GlyphStarts& starts = builtin_glyph_starts();
  const StrokeFont& builtin = builtin_stroke_font();
  const Glyph fallback = read_glyph(builtin, 0x7F);
  // Cut inside the glyph of 'A', at its end, and in the middle of the table.
  const size_t a_start = starts['A'];
  const size_t a_end = a_start + glyph_length(whole, a_start);
  for (const size_t cut : {a_start + 3, a_end, whole.size() / 2, size_t{1}, size_t{0}}) {
    const std::vector<uint8_t> kept(whole.begin(), whole.begin() + static_cast<long>(cut));
    const StrokeFont font(kept, starts);
    for (unsigned code = 0; code < 256; ++code) {
      const auto c = static_cast<uint8_t>(code);
      const bool whole_glyph = starts[code] + glyph_length(whole, starts[code]) <= cut;
      EXPECT_EQ(read_glyph(font, c), whole_glyph ? read_glyph(builtin, c) : fallback)
          << code_name(code) << " cut at " << cut;
    }
  }
  // Reading on beyond a glyph finds no strokes and no points.
  const StrokeFont empty({}, starts);
  EXPECT_EQ(empty.glyph_byte(0xFFFF), 0);
}

}  // namespace
}  // namespace mox
