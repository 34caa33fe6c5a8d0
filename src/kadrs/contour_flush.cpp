// contour_flush.cpp - the contour engine of a run, and its lines handed
// back to the LINE handler.
#include "kadrs/contour_flush.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "kadrs/handlers.h"
#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

namespace {

// The engine's lines, built as LINE kadrs at the write cursor and handed
// to the LINE handler like any generated kadr; its colours and labels go
// to the COLOR and TEXT handlers, its vertex rows to the run's table.
class HandlerSink : public ContourSink, public TableRows {
 public:
  explicit HandlerSink(Run& run) : run_(run) {}
  void write_line(const int16_t* x, const int16_t* y, int32_t count,
                  uint16_t attribute) override {
    KadrBuilder out = generated_kadr(run_);
    out.header(kadr::LINE, attribute);
    for (int32_t i = 0; i < count; ++i) out.push(Point{x[i], y[i]});
    emit_kadr(run_, line_handler, out.view());
  }
  // A TEXT kadr: position, style and justification words, then the string
  // with its zero byte, in whole words, and a zero word more when the
  // payload would be odd.
  void write_text(Point at, uint16_t style, uint16_t justification,
                  std::string_view text) override {
    KadrBuilder out = generated_kadr(run_);
    out.header(kadr::TEXT, 0);
    out.push(at);
    out.push(static_cast<int16_t>(style));
    out.push(static_cast<int16_t>(justification));
    std::string bytes(text);
    bytes.push_back('\0');
    if (bytes.size() % 2 != 0) bytes.push_back('\0');
    for (size_t i = 0; i < bytes.size(); i += 2)
      out.push(static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                    static_cast<uint8_t>(bytes[i + 1]) << 8));
    if (out.payload_length() % 2 != 0) out.push(int16_t{0});
    emit_kadr(run_, vectorise_text, out.view());
  }
  void write_colour(uint8_t colour) override {
    KadrBuilder out = generated_kadr(run_);
    out.header(kadr::COLOR, static_cast<uint16_t>(colour << 8));
    emit_kadr(run_, color_handler, out.view());
  }
  // Listed from the corner of the window as the plot file gives it.
  void put_table_row(int16_t designation, int16_t vertex, int16_t x, int16_t y,
                     int16_t last_designated) override {
    if (run_.table == nullptr) return;
    run_.table->put_table_row(designation, vertex, x, y, last_designated,
                              run_.frame.window.xmin, run_.frame.window.ymin);
  }

 private:
  Run& run_;
};

ContourSettings settings_of(const RunOptions& o) {
  ContourSettings s;
  s.hide = o.hide != 0;
  s.number = o.contour_number != 0;
  s.label_height = o.label_height;
  s.hatch_step = o.hatch_step;
  s.hatch_attribute = o.hatch_attribute;
  s.pcb_output = o.pcb_output != 0;
  return s;
}

}  // namespace

void start_contour_engine(Run& run) {
  auto sink = std::make_unique<HandlerSink>(run);
  TableRows* rows = sink.get();
  run.contour_sink = std::move(sink);
  run.contours.emplace(settings_of(run.options), run.console, *run.contour_sink, rows);
}

void flush_contours(Run& run) {
  if (!run.contours || run.contours->empty()) return;
  OutputModeGuard emitting(run, OutputMode::Emitting);
  run.contours->flush(run.current_colour);
  if (run.contours->statistics_shown()) run.statistics_shown = 1;
}

}  // namespace mox
