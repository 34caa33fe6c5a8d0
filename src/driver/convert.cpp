// convert.cpp - the dispatcher: read, check, transform, hand on.
#include "driver/convert.h"

#include "kadrs/contour_flush.h"
#include "kadrs/handlers.h"
#include "kadrs/kadr_table.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"
#include "plot/transform.h"
#include "run/run.h"

namespace mox {

namespace {

void report_unknown_kadr(Run& run, const KadrView& k, const KadrFrame& f) {
  run.console.message("\n *** UNKNOWN KADR (%x %x) ***: [pos %ld, len %d]\n", k.type(),
                      k.attr(), static_cast<long>(f.position),
                      static_cast<int>(k.byte_length()));
}

// A kadr longer than the data model allows is skipped whole, and said so.
void report_long_kadr(Run& run, const KadrReader& reader, const KadrFrame& f) {
  run.console.message("\n *** KADR TOO LONG (%x %x) ***: [pos %ld, len %llu] skipped\n",
                      reader.header_word(f, 0), reader.header_word(f, 1),
                      static_cast<long>(f.position),
                      static_cast<unsigned long long>(f.byte_length()));
}

// A kadr that breaks its length rule or leaves the window is dropped whole.
void report_ignored_kadr(Run& run, const KadrView& k) {
  if (run.options.dump_level) run.console.print("*** ignore kadr %.4x ***\n", k.type());
}

// False for a kadr of a type not known.
bool handle_kadr(Run& run, KadrView k, const KadrFrame& f) {
  const KadrTypeInfo* info = find_kadr_type(k.type());
  if (!info) {
    report_unknown_kadr(run, k, f);
    return false;
  }
  if (!info->rule) {  // WINDOW defines the window: it is not tested against it
    info->handler(run, k);
    return true;
  }
  if (!check_kadr(run.frame, *info->rule, k)) {
    report_ignored_kadr(run, k);
    if (k.type() == kadr::POLY) run.skip_next_eopoly = 1;
    return true;
  }
  if (k.type() == kadr::EOPOLY && run.skip_next_eopoly) {
    run.skip_next_eopoly = 0;  // the polygon it ends was dropped
    return true;
  }
  info->handler(run, k);
  return true;
}

// The plain treatment of every type word, settled once for the pass.
struct PlainTable {
  explicit PlainTable(const Run& run) {
    for (int i = 0; i < detail::kTypeRange; ++i)
      kind[i] = plain_pass(run, static_cast<uint16_t>(kFirstHeaderWord + i));
  }
  PlainPass of(uint16_t type) const {
    return is_header_word(type) ? kind[type - kFirstHeaderWord] : PlainPass::Handler;
  }
  PlainPass kind[detail::kTypeRange];
};

// A kadr that needs no handler in a plain pass: checked, mapped, and
// written where it lies, joined to the kadrs before it.  False when the
// handler is needed after all.
bool passed_plainly(Run& run, const PlainTable& plain, KadrView k) {
  const PlainPass kind = plain.of(k.type());
  if (kind == PlainPass::Handler) return false;
  const KadrRule& rule = *find_kadr_type(k.type())->rule;
  const bool kept = is_point_rule(rule) ? check_point_kadr(run.frame, rule, k)
                                        : check_kadr(run.frame, rule, k);
  if (kept) {
    if (kind == PlainPass::TurnedFlash) k.set_attr(map_flash_attr(run.frame, k.attr()));
    if (kind == PlainPass::Colour) run.current_colour = k.w();
    run.writer.pass_through(k.bytes(), k.byte_length(), run.frame.moves_points());
  }
  return true;
}

}  // namespace

MainPassResult convert_kadrs(Run& run, InputFile& input) {
  KadrReader reader;
  reader.restart(input);
  const PlainTable plain(run);
  KadrFrame frame;
  bool found_plot = false;
  for (;;) {
    if (!reader.next_in_block(frame)) {
      // What was passed through lies in the block about to move.
      run.writer.settle();
      if (!reader.next_across_blocks(frame)) break;
    }
    if (frame.too_long()) {
      found_plot = found_plot || find_kadr_type(reader.header_word(frame, 0)) != nullptr;
      report_long_kadr(run, reader, frame);
      continue;
    }
    const KadrView k = reader.view(frame);
    if (passed_plainly(run, plain, k)) {
      found_plot = true;
      continue;
    }
    begin_kadr(run);
    found_plot = handle_kadr(run, k, frame) || found_plot;
  }
  run.writer.settle();
  flush_contours(run);
  if (run.dxb_form())
    run.dxb.end();
  else
    run.writer.flush();
  if (const uint64_t dropped = run.writer.dropped())
    run.console.message(
        " *** Warning: %ld kadrs dropped: coordinates beyond the plot file's range ***\n",
        static_cast<long>(dropped));
  return MainPassResult{found_plot, reader.read_any_byte()};
}

}  // namespace mox
