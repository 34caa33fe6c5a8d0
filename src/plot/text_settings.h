// text_settings.h - the six numbers that shape the strokes of vectorised text.
//
// The defaults hold until a -C configuration file replaces all six at once.
// The record is plain data: the run carries it, and the text layout, which
// the picture tool shares, reads it.
#pragma once

#include <cstdint>

namespace mox {

struct TextSettings {
  int16_t TextLineWidth = 0;            // width byte of the stroke LINE kadrs
  int16_t TextGlyphWidthPercent = 70;
  int16_t TextGlyphHeightPercent = 80;
  int16_t TextBaselinePercent = 10;
  int16_t TextReserved = 10;            // read and kept, never used
  int16_t TextOverlinePercent = 20;

  bool operator==(const TextSettings&) const = default;
};

}  // namespace mox
