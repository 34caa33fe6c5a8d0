// emit.cpp - generated kadrs nest like a stack behind the current kadr.
#include "driver/run.h"
#include "kadrs/handlers.h"

namespace mox {

void emit_kadr(Run& run, KadrHandler handler, KadrView generated) {
  run.emit_depth = uwrap16(run.emit_depth + 1u);
  size_t saved = run.out_cursor;
  run.out_cursor = generated.at() + generated.byte_length();
  handler(run, generated);
  run.out_cursor = saved;
  run.emit_depth = uwrap16(run.emit_depth - 1u);
}

KadrBuilder generated_kadr(Run& run) { return KadrBuilder(run.buffer, run.out_cursor); }

bool plot_output(const Run& run) {
  return run.options.dxb_output == 0 && run.options.contour_mode == 0;
}

}  // namespace mox
