// convert.cpp - the dispatcher: read, check, transform, hand on.
#include "plot/convert.h"

#include "contour/contour_store.h"
#include "driver/run.h"
#include "kadrs/kadr_table.h"
#include "plot/kadr_types.h"
#include "plot/transform.h"

namespace mox {

static void report_unknown_kadr(Run& run, const KadrView& k) {
  run.console.message("\n *** UNKNOWN KADR (%x %x) ***: [pos %ld, len %d]\n", k.type(),
                      k.attr(), static_cast<long>(run.reader.kadr_position()),
                      static_cast<int>(k.byte_length()));
}

// A kadr longer than the data model allows is skipped whole, and said so.
static void report_long_kadr(Run& run, uint64_t words) {
  const KadrBuffer& b = run.buffer;
  run.console.message("\n *** KADR TOO LONG (%x %x) ***: [pos %ld, len %llu] skipped\n",
                      b.u16(0), b.u16(2), static_cast<long>(run.reader.kadr_position()),
                      static_cast<unsigned long long>(2 * words));
}

static void handle_kadr(Run& run, KadrView k) {
  const KadrTypeInfo* info = find_kadr_type(k.type());
  if (!info) {
    report_unknown_kadr(run, k);
    return;
  }
  if (!info->rule) {  // WINDOW defines the window: it is not tested against it
    info->handler(run, k);
    return;
  }
  if (!check_kadr(run, *info->rule, k)) {
    if (k.type() == kadr::POLY) run.skip_next_eopoly = 1;
    return;
  }
  if (k.type() == kadr::EOPOLY && run.skip_next_eopoly) {
    run.skip_next_eopoly = 0;  // the polygon it ends was dropped
    return;
  }
  info->handler(run, k);
}

void convert_kadrs(Run& run) {
  while (uint64_t length = run.reader.read_kadr(run.buffer)) {
    if (length - 2 > static_cast<uint64_t>(kMaxPayloadWords)) {
      report_long_kadr(run, length);
      continue;
    }
    // Generated kadrs go behind the kadr and the header read ahead.
    run.out_cursor = 2 * length + 4;
    run.emit_depth = 0;
    handle_kadr(run, KadrView(run.buffer, 0, static_cast<int32_t>(length - 2)));
  }
  if (run.options.contour_mode != 0) flush_contours(run);
  if (run.options.dxb_output)
    run.dxb.end();
  else
    run.writer.flush();
}

}  // namespace mox
