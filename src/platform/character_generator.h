// character_generator.h - the stroke-font service that text is drawn from.
//
// The stroke data of a character is a stream of bytes handed out one at a
// time: the number of strokes S, then for each stroke its number of points
// N and N pairs (px, py).  A glyph lies in a frame px 0..4 across and
// py 0..8 up, its baseline at py = 2: capitals reach py = 8, descenders
// py = 0.
#pragma once

#include <cstdint>

namespace mox {

// The glyph frame.
constexpr uint8_t kGlyphRight = 4;
constexpr uint8_t kGlyphTop = 8;
constexpr uint8_t kGlyphBaseline = 2;

class CharacterGenerator {
 public:
  virtual ~CharacterGenerator() = default;

  // Where the stroke data of a character code begins.
  virtual uint16_t glyph_start(uint8_t code) const = 0;
  // The byte of stroke data at an index; the caller steps the index on by
  // one after every byte.
  virtual uint8_t glyph_byte(uint16_t index) const = 0;
  // Whether a code's glyph fills its whole character cell: its frame is
  // laid over the cell (px 0..4 across the pitch, py 0..8 from the baseline
  // up the text height) instead of inside the margins of the text
  // settings, so that the lines of neighbouring cells meet.  The box
  // drawing characters, blocks and shades of code page 866 are such glyphs.
  virtual bool fills_cell(uint8_t /*code*/) const { return false; }
};

}  // namespace mox
