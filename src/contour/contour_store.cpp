// contour_store.cpp - collection of the lines of a colour and its flush.
//
// Until the outline passes are in place the flush hands the collected lines
// on unchanged, so nothing drawn is lost; the passes slot in between the
// collection and the emission.
#include "contour/contour_store.h"

#include "driver/run.h"
#include "kadrs/handlers.h"

namespace mox {

void collect_line(Run& run, const KadrView& k) {
  run.contours.lines.emplace_back(k.bytes(), k.bytes() + k.byte_length());
}

void flush_contours(Run& run) {
  std::vector<std::vector<uint8_t>> lines;
  lines.swap(run.contours.lines);
  const int16_t mode = run.options.contour_mode;
  run.options.contour_mode = -1;  // emitted lines are written, not collected
  for (const auto& line : lines) {
    KadrBuilder out = generated_kadr(run);
    out.header(load_u16(line.data()), load_u16(line.data() + 2));
    for (size_t i = 4; i + 1 < line.size(); i += 2) out.push(load_s16(line.data() + i));
    emit_kadr(run, line_handler, out.view());
  }
  run.options.contour_mode = mode;
}

}  // namespace mox
