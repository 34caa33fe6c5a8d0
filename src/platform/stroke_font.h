// stroke_font.h - the stroke font compiled into the program, handed out
// through the CharacterGenerator operations.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/character_generator.h"

namespace mox {

// Where the stroke data of each character code begins.
using GlyphStarts = std::array<uint16_t, 256>;

// The length in bytes of the glyph whose stroke data begins at `start`, or
// 0 when its strokes run past the end of the data.
size_t glyph_length(std::span<const uint8_t> data, size_t start);

class StrokeFont final : public CharacterGenerator {
 public:
  // A font over stroke data and the start of each code's glyph.  A code
  // whose glyph does not lie whole inside the data (a cut table) draws the
  // fallback box instead, so that nothing is drawn from beyond the data.
  StrokeFont(std::span<const uint8_t> data, const GlyphStarts& starts);

  uint16_t glyph_start(uint8_t code) const override { return starts_[code]; }
  // Past the end of the data every byte reads as 0: no strokes, no points.
  uint8_t glyph_byte(uint16_t index) const override {
    return index < data_.size() ? data_[index] : uint8_t{0};
  }
  // Code page 866's shades, box drawing and blocks, 0xB0..0xDF.
  bool fills_cell(uint8_t code) const override { return code >= 0xB0 && code <= 0xDF; }

 private:
  std::vector<uint8_t> data_;
  GlyphStarts starts_;
};

// The font of the program: every printable character of code page 866.
// The control codes and 127 draw the fallback box.  Built on first use,
// never changed.
const StrokeFont& builtin_stroke_font();

// The built-in font's stroke data and glyph starts, as compiled.
std::span<const uint8_t> builtin_stroke_data();
const GlyphStarts& builtin_glyph_starts();

}  // namespace mox
