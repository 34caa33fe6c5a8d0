// handlers.h - one handler per kadr type, and the way handlers hand on the
// kadrs they generate.
#pragma once

#include "base/point.h"
#include "plot/kadr.h"

namespace mox {

struct Run;

// Every handler is called with the kadr and, through it, its payload length.
using KadrHandler = void (*)(Run& run, KadrView k);

void window_handler(Run& run, KadrView k);
void color_handler(Run& run, KadrView k);
void eopoly_handler(Run& run, KadrView k);
void flsh_handler(Run& run, KadrView k);
void line_handler(Run& run, KadrView k);
void poly_handler(Run& run, KadrView k);
void pvoid_handler(Run& run, KadrView k);
void arc_3_handler(Run& run, KadrView k);
void arc_handler(Run& run, KadrView k);
void circ_handler(Run& run, KadrView k);
void cvoid_handler(Run& run, KadrView k);
void rect_handler(Run& run, KadrView k);
void frec_handler(Run& run, KadrView k);
// A FREC kadr of a plain pass: each rectangle written as the POLY kadr and
// the EOPOLY that frec_handler hands on, without generating them.
void write_plain_frec(Run& run, const KadrView& k);
// The TEXT handler: the text drawn as LINE kadrs of its glyph strokes.
void vectorise_text(Run& run, KadrView k);

// A kadr read from the plot file is about to be handled: its generated
// kadrs start at the front of the OutKadrBuffer, at nesting depth 0.
void begin_kadr(Run& run);

// Hands a kadr generated at the write cursor to a handler as if it had
// been read: the cursor moves behind it for the nested call and the depth
// of nesting rises by one; both are restored afterwards.
void emit_kadr(Run& run, KadrHandler handler, KadrView generated);

// Starts a generated kadr at the current write cursor.
KadrBuilder generated_kadr(Run& run);

// --- the common opening of a handler ---------------------------------------

// True when the dump asks for this kadr's entry (and, at -DD, its '>'
// marks are printed): the caller then prints it.
bool dump_selected(Run& run);

// Lists a drawing kadr (LINE, POLY, PVOID, ARC_3, ARC, CIRC, CVOID, FREC,
// RECT) when the dump asks for it.
void list_drawing(Run& run, const KadrView& k);

// In plot output, writes the drawing kadr as it was read (queued for the
// pen-travel sort, entered at its first point and left at `exit`) and
// returns true; in the other modes returns false, and the handler builds
// the kadr's LINE kadrs instead.
bool write_as_read(Run& run, const KadrView& k, Point exit);

// The two in a row: the opening of most drawing handlers.
inline bool listed_and_written_as_read(Run& run, const KadrView& k, Point exit) {
  list_drawing(run, k);
  return write_as_read(run, k, exit);
}

}  // namespace mox
