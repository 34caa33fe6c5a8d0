// framing.h - whether a kadr, once written, reads back as the same kadr.
//
// A plot file has no lengths: a reader takes every unit whose first word
// is a type word for the header of a new kadr.  A kadr read from a plot
// and written unchanged always frames the same (the reader split it at
// type words).  A kadr whose payload was mapped (-M, -R, -V) or generated
// (outlines, arcs, hatching, labels, text strokes) may not: a coordinate
// of -32767..-32001 in the first word of a unit, or a string byte
// 0x80..0x82 in the second byte of one, would split it into unknown kadrs
// for every later reader.  Such a kadr is not written.
#pragma once

#include <cstdint>

#include "base/word16.h"
#include "plot/kadr.h"
#include "plot/kadr_types.h"

namespace mox {

// True when the kadr of payload length n at `kadr` reads back whole: its
// first word is a type word, no payload unit begins with one, and its
// length is whole units within the data model.
inline bool reads_back_whole(const uint8_t* kadr, int32_t n) {
  if (n < 0 || n > kMaxPayloadWords || n % 2 != 0) return false;
  if (!is_header_word(load_u16(kadr))) return false;
  const uint8_t* const end = kadr + 2 * static_cast<size_t>(n) + kUnitBytes;
  for (const uint8_t* unit = kadr + kUnitBytes; unit < end; unit += kUnitBytes)
    if (is_header_word(load_u16(unit))) return false;
  return true;
}

}  // namespace mox
