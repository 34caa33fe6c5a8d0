// closed_line.cpp - POLY and PVOID kadrs as closed LINE kadrs.
#include "kadrs/closed_line.h"

#include "run/run.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"

namespace mox {

void emit_closed_line(Run& run, const KadrView& polygon) {
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, 0);
  const int32_t n = polygon.point_count();
  for (int32_t i = 0; i < n; ++i) out.push(polygon.point(i));
  out.push(polygon.first_point());
  emit_kadr(run, line_handler, out.view());
}

}  // namespace mox
