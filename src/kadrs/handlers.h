// handlers.h - one handler per kadr type, and the way handlers hand on the
// kadrs they generate.
#pragma once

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
void text_handler(Run& run, KadrView k);

// Hands a kadr generated at the write cursor to a handler as if it had
// been read: the cursor moves behind it for the nested call and the depth
// of nesting rises by one; both are restored afterwards.
void emit_kadr(Run& run, KadrHandler handler, KadrView generated);

// Starts a generated kadr at the current write cursor.
KadrBuilder generated_kadr(Run& run);

// True when the run writes a processed plot (neither DXB nor contours).
bool plot_output(const Run& run);

}  // namespace mox
