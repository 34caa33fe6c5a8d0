// closed_line.cpp - POLY and PVOID kadrs as closed LINE kadrs.
#include "kadrs/closed_line.h"

#include <cstring>

#include "run/run.h"
#include "kadrs/handlers.h"
#include "plot/kadr_types.h"

namespace mox {

void emit_closed_line(Run& run, const KadrView& polygon) {
  KadrBuilder out = generated_kadr(run);
  out.header(kadr::LINE, 0);
  const int32_t n = polygon.point_count();
  // The vertices copied as they stand, then the first again ((0, 0) for a
  // polygon without one).  The room is made before the polygon's bytes are
  // looked at: making it may move the buffer they lie in.
  uint8_t* to = out.payload_room(2 * (int64_t{n} + 1));
  const uint8_t* from = polygon.bytes() + 4;
  std::memcpy(to, from, 4 * static_cast<size_t>(n));
  if (n > 0)
    std::memcpy(to + 4 * static_cast<size_t>(n), from, 4);
  else
    std::memset(to, 0, 4);
  out.set_payload_length(2 * (n + 1));
  emit_kadr(run, line_handler, out.view());
}

}  // namespace mox
