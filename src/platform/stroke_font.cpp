// stroke_font.cpp - the glyph text of stroke_font_glyphs.h turned into stroke
// data when the program is compiled, and the font that serves it.
//
// The table is built by constant evaluation: a glyph that does not read as
// strokes of points inside the frame stops the build at the glyph (the
// evaluation reaches a throw), so the running program never parses glyphs
// or meets a malformed one.
#include "platform/stroke_font.h"

#include <algorithm>
#include <stdexcept>
#include <string_view>

#include "platform/stroke_font_glyphs.h"

namespace mox {

namespace {

using stroke_glyphs::GlyphSource;
using stroke_glyphs::kFallback;
using stroke_glyphs::kGlyphs;

// Reached only while the table is compiled: the glyph text is wrong.
[[noreturn]] void bad_glyph(const char* why) { throw std::logic_error(why); }

constexpr bool is_blank(char c) { return c == ' '; }
constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The text of one stroke or one glyph, read from the front.
class GlyphText {
 public:
  constexpr explicit GlyphText(std::string_view text) : text_(text) {}

  constexpr void skip_blanks() {
    while (!text_.empty() && is_blank(text_.front())) text_.remove_prefix(1);
  }
  constexpr bool empty() {
    skip_blanks();
    return text_.empty();
  }
  // The text up to the next '|' (or the end), and the '|' passed.
  constexpr std::string_view next_stroke() {
    const size_t bar = text_.find('|');
    const std::string_view stroke = text_.substr(0, bar);
    text_.remove_prefix(bar == std::string_view::npos ? text_.size() : bar + 1);
    return stroke;
  }
  constexpr uint8_t number(uint8_t most) {
    if (text_.empty() || !is_digit(text_.front())) bad_glyph("a glyph coordinate is not a number");
    uint32_t value = 0;
    while (!text_.empty() && is_digit(text_.front())) {
      value = value * 10 + static_cast<uint32_t>(text_.front() - '0');
      if (value > most) bad_glyph("a glyph point lies outside the frame");
      text_.remove_prefix(1);
    }
    return static_cast<uint8_t>(value);
  }
  constexpr void comma() {
    if (text_.empty() || text_.front() != ',') bad_glyph("a glyph point needs px,py");
    text_.remove_prefix(1);
  }

 private:
  std::string_view text_;
};

// Counts the strokes of a glyph, or the points of a stroke.
constexpr size_t count_parts(std::string_view text, bool strokes) {
  GlyphText t(text);
  size_t n = 0;
  while (!t.empty()) {
    if (strokes) {
      t.next_stroke();
    } else {
      t.number(kGlyphRight);
      t.comma();
      t.number(kGlyphTop);
    }
    ++n;
  }
  return n;
}

// Hands the stroke data of one glyph to `put`, byte by byte: S, then for
// each stroke N and its points.
template <class Put>
constexpr void encode_glyph(std::string_view text, Put put) {
  const size_t strokes = count_parts(text, true);
  if (strokes > 255) bad_glyph("a glyph has more than 255 strokes");
  put(static_cast<uint8_t>(strokes));
  GlyphText glyph(text);
  for (size_t s = 0; s < strokes; ++s) {
    const std::string_view stroke = glyph.next_stroke();
    const size_t points = count_parts(stroke, false);
    // Every stroke is a line: a LINE kadr needs two points.
    if (points < 2) bad_glyph("a glyph stroke has fewer than two points");
    if (points > 255) bad_glyph("a glyph stroke has more than 255 points");
    put(static_cast<uint8_t>(points));
    GlyphText t(stroke);
    for (size_t p = 0; p < points; ++p) {
      t.skip_blanks();
      put(t.number(kGlyphRight));
      t.comma();
      put(t.number(kGlyphTop));
    }
  }
}

constexpr size_t encoded_length(std::string_view text) {
  size_t n = 0;
  encode_glyph(text, [&n](uint8_t) { ++n; });
  return n;
}

constexpr size_t table_length() {
  size_t n = encoded_length(kFallback);
  for (const GlyphSource& g : kGlyphs) n += encoded_length(g.strokes);
  return n;
}

constexpr size_t kTableLength = table_length();
static_assert(kTableLength <= 0xFFFF, "glyph starts are 16-bit indices");

struct FontTable {
  std::array<uint8_t, kTableLength> data{};
  GlyphStarts starts{};
};

// The fallback first, at index 0, where every code without a glyph starts;
// then the glyphs in the order of their text.
constexpr FontTable build_table() {
  FontTable table{};
  size_t at = 0;
  auto put = [&table, &at](uint8_t b) { table.data[at++] = b; };
  encode_glyph(kFallback, put);
  std::array<bool, 256> listed{};
  for (const GlyphSource& g : kGlyphs) {
    if (listed[g.code]) bad_glyph("a code has two glyphs");
    listed[g.code] = true;
    table.starts[g.code] = static_cast<uint16_t>(at);
    encode_glyph(g.strokes, put);
  }
  return table;
}

constexpr FontTable kBuiltinTable = build_table();

// Every printable code has a glyph of its own: 32..126 and 128..255.
constexpr bool covers_printable_codes() {
  std::array<bool, 256> listed{};
  for (const GlyphSource& g : kGlyphs) listed[g.code] = true;
  for (unsigned code = 32; code < 256; ++code)
    if (code != 127 && !listed[code]) return false;
  return true;
}
static_assert(covers_printable_codes(), "a printable code has no glyph");

// The fallback stands first in the table.
constexpr size_t kFallbackLength = encoded_length(kFallback);

std::span<const uint8_t> fallback_bytes() {
  return std::span<const uint8_t>(kBuiltinTable.data).first(kFallbackLength);
}

}  // namespace

size_t glyph_length(std::span<const uint8_t> data, size_t start) {
  size_t at = start;
  if (at >= data.size()) return 0;
  const uint8_t strokes = data[at++];
  for (uint8_t s = 0; s < strokes; ++s) {
    if (at >= data.size()) return 0;
    const size_t points = data[at++];
    if (data.size() - at < 2 * points) return 0;
    at += 2 * points;
  }
  return at - start;
}

StrokeFont::StrokeFont(std::span<const uint8_t> data, const GlyphStarts& starts)
    : starts_(starts) {
  // Indices are 16 bits; a copy of the fallback stands behind the data, for
  // the codes whose glyphs the data cuts off.
  const std::span<const uint8_t> fallback_glyph = fallback_bytes();
  const size_t usable = std::min(data.size(), size_t{0x10000} - fallback_glyph.size());
  data_.resize(usable + fallback_glyph.size());
  const auto behind = std::copy_n(data.begin(), usable, data_.begin());
  std::copy(fallback_glyph.begin(), fallback_glyph.end(), behind);
  const std::span<const uint8_t> glyphs(data_.data(), usable);
  for (uint16_t& start : starts_)
    if (glyph_length(glyphs, start) == 0) start = static_cast<uint16_t>(usable);
}

std::span<const uint8_t> builtin_stroke_data() { return kBuiltinTable.data; }
const GlyphStarts& builtin_glyph_starts() { return kBuiltinTable.starts; }

const StrokeFont& builtin_stroke_font() {
  static const StrokeFont font(kBuiltinTable.data, kBuiltinTable.starts);
  return font;
}

}  // namespace mox
