// dump.h - the listing of the kadrs that handlers receive (-D, -DD).
#pragma once

#include <cstdint>

#include "platform/console.h"
#include "plot/kadr.h"

namespace mox {

// Whether a handler lists a kadr at this nesting depth (0 for the kadr
// read): -D lists the kadrs read, -DD every kadr.  At -DD it prints the
// '>' marks of the depth first, so the caller must then print its entry.
bool dump_selected(Console& c, uint16_t dump_level, uint16_t depth);

// The eight header words of a WINDOW kadr, as the dump prints them.
struct WindowWords {
  int16_t word[8];
};
void dump_window(Console& c, const KadrView& k, const WindowWords& words);
void dump_color(Console& c, const KadrView& k);
void dump_eopoly(Console& c);
void dump_flsh(Console& c, const KadrView& k);
// LINE, POLY, PVOID, ARC_3, ARC, CIRC, CVOID, FREC and RECT entries.
void dump_drawing(Console& c, const KadrView& k);
void dump_text(Console& c, const KadrView& k);
// The entry of a COLOR, EOPOLY, FLSH or drawing kadr of payload length
// `payload_words` at `kadr`, as the handlers list it; a kadr where it lies
// in the plot.
void dump_read_kadr(Console& c, const uint8_t* kadr, int32_t payload_words);

}  // namespace mox
