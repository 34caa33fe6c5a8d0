// emit.cpp - generated kadrs nest like a stack in the OutKadrBuffer, and
// the opening that most handlers share.
#include "plot/dump.h"
#include "run/run.h"
#include "kadrs/handlers.h"

namespace mox {

void begin_kadr(Run& run) {
  run.out_cursor = 0;
  run.emit_depth = 0;
}

void emit_kadr(Run& run, KadrHandler handler, KadrView generated) {
  run.emit_depth = uwrap16(run.emit_depth + 1u);
  const size_t saved = run.out_cursor;
  run.out_cursor = generated.at() + generated.byte_length();
  handler(run, generated);
  run.out_cursor = saved;
  run.emit_depth = uwrap16(run.emit_depth - 1u);
}

KadrBuilder generated_kadr(Run& run) { return KadrBuilder(run.generated, run.out_cursor); }

namespace {

// The listing is the rare case: kept out of line, so the handlers' plain
// path stays short.
[[gnu::noinline, gnu::cold]] bool dump_selected_at_depth(Run& run) {
  return dump_selected(run.console, run.options.dump_level, run.emit_depth);
}

}  // namespace

bool dump_selected(Run& run) {
  if (run.options.dump_level == 0) return false;
  if (run.options.dump_level == 1) return run.emit_depth == 0;  // -D: the kadrs read
  return dump_selected_at_depth(run);
}

void list_drawing(Run& run, const KadrView& k) {
  if (dump_selected(run)) dump_drawing(run.console, k);
}

bool write_as_read(Run& run, const KadrView& k, Point exit) {
  if (run.mode() != OutputMode::Plot) return false;
  run.writer.write_kadr(k, true, k.first_point(), exit);
  return true;
}

}  // namespace mox
