// text_strokes.h - a TEXT kadr laid out as the strokes of its glyphs.
//
// The TEXT handler hands each stroke on as a LINE kadr; the picture tool
// draws the same strokes, so a picture shows the text the processor makes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/point.h"
#include "platform/character_generator.h"
#include "plot/kadr.h"
#include "plot/text_settings.h"

namespace mox {

// The fields of a TEXT kadr that shape its strokes.
struct TextKadr {
  Point at;                 // the start of the baseline, before justification
  uint8_t orientation = 0;  // quarter turns counter-clockwise + 4 when mirrored
  int32_t height = 0;       // byte 9 + 128 × byte 10
  uint8_t vertical = 0;     // 1 top, 3 centre, anything else bottom
  uint8_t horizontal = 0;   // 3 centre, 5 right, anything else left
  std::string string;       // code page 866, up to its zero byte or the kadr's end
};

// Reads a TEXT kadr of at least 4 payload words; a shorter one reads as a
// text with no string.
TextKadr read_text_kadr(const KadrView& k);

// Adds the local offset (dx, dy) of a text, turned by its orientation code
// o, to (x, y): bit 2 mirrors dx, bit 0 turns a quarter, bit 1 a half.  The
// sums wrap in 16 bits.
void offset_by_orientation(int16_t& x, int16_t& y, int16_t dx, int16_t dy, uint8_t o);

// Receives one stroke: its points, at least one.
using StrokeOut = std::function<void(const std::vector<Point>&)>;

// Lays the text out in the glyphs of `font`, every stroke of every
// character in order, then the overline of a string that ends in an
// apostrophe (the apostrophe itself is not drawn).  Codes below 32 are
// spaces.  A stroke of no points is not handed on.
void trace_text(const TextKadr& text, const TextSettings& settings,
                const CharacterGenerator& font, const StrokeOut& out);

}  // namespace mox
