// pvoid_handler.cpp - the PVOID kadr, a polygon cut out of a filled area.
#include "kadrs/closed_line.h"
#include "kadrs/handlers.h"
#include "run/run.h"

namespace mox {

void pvoid_handler(Run& run, KadrView k) {
  if (listed_and_written_as_read(run, k, k.last_point())) return;
  emit_closed_line(run, k);
}

}  // namespace mox
