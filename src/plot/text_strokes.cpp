// text_strokes.cpp - glyph strokes placed along a text's baseline, turned by
// its orientation and shifted by its justification.
//
// The layout is formed in 32-bit signed arithmetic with truncating division;
// every coordinate and offset keeps its low 16 bits.
#include "plot/text_strokes.h"

#include <algorithm>

#include "base/word16.h"

namespace mox {

namespace {

// 32-bit products and sums that wrap instead of overflowing, for settings
// far beyond any sensible value.
constexpr int32_t mul32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
constexpr int32_t add32(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

// Where a glyph's frame lands in its character cell.
struct GlyphPlacement {
  int32_t height;         // H: the text height, the height of a cell
  int32_t pitch;          // W: the advance from one character to the next
  int32_t lift;           // Y0: glyph baseline above the text baseline
  int32_t margin;         // X0: glyph left edge right of the cell's
  int32_t height_factor;  // HF: a glyph y span of 6 is GlyphHeightPercent of H
  int32_t width_factor;   // WF: a glyph x span of 4 is GlyphWidthPercent - 8 of W
};

GlyphPlacement place_glyphs(int32_t h, const TextSettings& s) {
  GlyphPlacement g{};
  g.height = h;
  g.pitch = div_trunc(add32(mul32(4, h), 3), 6);
  g.lift = div_trunc(add32(mul32(h, s.TextBaselinePercent), 50), 100);
  g.margin = div_trunc(add32(mul32(104 - s.TextGlyphWidthPercent, g.pitch), 100), 200);
  g.height_factor = add32(mul32(h, s.TextGlyphHeightPercent), 50);
  g.width_factor = add32(mul32(g.pitch, s.TextGlyphWidthPercent - 8), 50);
  return g;
}

// The justification moves the first character's origin along the text's own
// axes: left by all or half its length, down by all or half its height.
int16_t justified_dx(uint8_t horizontal, int32_t len, int32_t pitch) {
  const int32_t length = mul32(-len, pitch);
  if (horizontal == 3) return wrap16(div_trunc(length, 2));
  if (horizontal == 5) return wrap16(length);
  return 0;
}

int16_t justified_dy(uint8_t vertical, int32_t h) {
  if (vertical == 1) return wrap16(-h);
  if (vertical == 3) return wrap16(div_trunc(-h, 2));
  return 0;
}

Point turned(Point origin, int16_t dx, int16_t dy, uint8_t o) {
  offset_by_orientation(origin.x, origin.y, dx, dy, o);
  return origin;
}

uint8_t next_byte(const CharacterGenerator& font, uint16_t& index) {
  const uint8_t b = font.glyph_byte(index);
  index = uwrap16(index + 1u);
  return b;
}

// Where a glyph point lands in its cell: inside the margins of the text
// settings, or, for a glyph that fills the cell, with the frame's edges on
// the cell's edges (0 and W across, the baseline and H up), exactly, so
// that the cell beside it at the pitch and the one above it at the height
// share those end points.
int16_t glyph_dx(int32_t px, bool fills_cell, const GlyphPlacement& g) {
  if (fills_cell) return wrap16(div_trunc(mul32(px, g.pitch), kGlyphRight));
  return wrap16(add32(div_trunc(mul32(px, g.width_factor), 400), g.margin));
}
int16_t glyph_dy(int32_t py, bool fills_cell, const GlyphPlacement& g) {
  if (fills_cell) return wrap16(div_trunc(mul32(py, g.height), kGlyphTop));
  return wrap16(add32(div_trunc(mul32(py - kGlyphBaseline, g.height_factor), 600), g.lift));
}

// The strokes of one glyph whose cell starts at `origin`.
void trace_glyph(const CharacterGenerator& font, uint16_t index, bool fills_cell, Point origin,
                 uint8_t o, const GlyphPlacement& g, std::vector<Point>& points,
                 const StrokeOut& out) {
  const uint8_t strokes = next_byte(font, index);
  for (uint8_t s = 0; s < strokes; ++s) {
    const uint8_t count = next_byte(font, index);
    points.clear();
    for (uint8_t p = 0; p < count; ++p) {
      const int32_t px = next_byte(font, index);
      const int32_t py = next_byte(font, index);
      points.push_back(
          turned(origin, glyph_dx(px, fills_cell, g), glyph_dy(py, fills_cell, g), o));
    }
    if (!points.empty()) out(points);
  }
}

}  // namespace

TextKadr read_text_kadr(const KadrView& k) {
  TextKadr text;
  if (k.payload_length() < 4) return text;
  const uint8_t* b = k.bytes();
  text.at = k.point(0);
  text.orientation = b[8] & 0x07;
  text.height = int32_t{b[9]} + 128 * int32_t{b[10]};
  text.vertical = b[11] & 0x07;
  text.horizontal = (b[11] >> 3) & 0x07;
  // An unterminated string ends with its kadr.
  const size_t room = k.byte_length() - 12;
  size_t n = 0;
  while (n < room && b[12 + n] != 0) ++n;
  text.string.assign(reinterpret_cast<const char*>(b + 12), n);
  return text;
}

void offset_by_orientation(int16_t& x, int16_t& y, int16_t dx, int16_t dy, uint8_t o) {
  if (o & 4) dx = sub16(0, dx);
  if (o & 1) {
    const int16_t turned_dx = sub16(0, dy);
    dy = dx;
    dx = turned_dx;
  }
  if (o & 2) {
    dx = sub16(0, dx);
    dy = sub16(0, dy);
  }
  x = add16(x, dx);
  y = add16(y, dy);
}

void trace_text(const TextKadr& text, const TextSettings& settings,
                const CharacterGenerator& font, const StrokeOut& out) {
  const int32_t h = text.height;
  const uint8_t o = text.orientation;
  // A kadr's string is shorter than 65536 bytes.
  auto len = static_cast<int32_t>(text.string.size());
  // One trailing apostrophe is not drawn: it asks for a line over the text.
  const bool overline = len >= 1 && text.string[static_cast<size_t>(len) - 1] == '\'';
  if (overline) --len;
  const int16_t rise = wrap16(
      div_trunc(add32(mul32(settings.TextOverlinePercent + 100, h), 50), 100));
  const GlyphPlacement g = place_glyphs(h, settings);

  int16_t dx = justified_dx(text.horizontal, len, g.pitch);
  int16_t dy = justified_dy(text.vertical, h);
  Point origin = text.at;
  Point overline_start{0, 0};
  std::vector<Point> points;
  for (int32_t i = 0; i < len; ++i) {
    const auto c = static_cast<uint8_t>(text.string[static_cast<size_t>(i)]);
    const uint8_t code = std::max<uint8_t>(c, 32);
    const uint16_t index = font.glyph_start(code);
    offset_by_orientation(origin.x, origin.y, dx, dy, o);
    if (overline && i == 0) overline_start = turned(origin, 0, rise, o);
    trace_glyph(font, index, font.fills_cell(code), origin, o, g, points, out);
    dx = wrap16(g.pitch);
    dy = 0;
  }
  // From the left edge of the first cell to the right edge of the last.
  if (overline && len > 0) out({overline_start, turned(origin, wrap16(g.pitch), rise, o)});
}

}  // namespace mox
