// text_handler.cpp - the TEXT kadr: its string drawn in the stroke font,
// one LINE kadr per stroke, each handed to the LINE handler like a line of
// the plot.  So text reaches every output (plot, DXB, the contour store)
// and the pen-travel sort; the TEXT kadr itself is never written.
//
// The kadr's position has been mirrored, rotated and converted already;
// its strokes are not.  Instead the text's own orientation code turns with
// the drawing, and its height is converted like a coordinate.
#include "base/word16.h"
#include "kadrs/handlers.h"
#include "platform/stroke_font.h"
#include "plot/dump.h"
#include "plot/kadr_types.h"
#include "plot/text_strokes.h"
#include "run/run.h"

namespace mox {

void vectorise_text(Run& run, KadrView k) {
  if (dump_selected(run)) dump_text(run.console, k);
  TextKadr text = read_text_kadr(k);
  text.orientation = map_text_orientation(run.frame, text.orientation);
  if (run.frame.unit_conversion) text.height = convert_units(run.frame, wrap16(text.height));
  // Every stroke is drawn in the width of the text settings, whatever the
  // TEXT kadr's own attribute word says.
  const auto attr = static_cast<uint16_t>((run.text.TextLineWidth & 0xFF) << 8);
  trace_text(text, run.text, builtin_stroke_font(), [&run, attr](const std::vector<Point>& stroke) {
    KadrBuilder line = generated_kadr(run);
    line.header(kadr::LINE, attr);
    for (Point p : stroke) line.push(p);
    emit_kadr(run, line_handler, line.view());
  });
}

}  // namespace mox
