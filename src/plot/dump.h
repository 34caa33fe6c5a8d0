// dump.h - the listing of the kadrs that handlers receive (-D, -DD).
#pragma once

#include <cstdint>

#include "plot/kadr.h"

namespace mox {

struct Run;

// Whether a handler lists its kadr.  At -DD it prints the '>' marks of the
// nesting depth first, so the caller must then print its entry.
bool dump_selected(Run& run, const KadrView& k);

// The eight header words of a WINDOW kadr, as the dump prints them.
struct WindowWords {
  int16_t word[8];
};
void dump_window(Run& run, const KadrView& k, const WindowWords& words);
void dump_color(Run& run, const KadrView& k);
void dump_eopoly(Run& run);
void dump_flsh(Run& run, const KadrView& k);
// LINE, POLY, PVOID, ARC_3, ARC, CIRC, CVOID, FREC and RECT entries.
void dump_drawing(Run& run, const KadrView& k);
void dump_text(Run& run, const KadrView& k);

}  // namespace mox
