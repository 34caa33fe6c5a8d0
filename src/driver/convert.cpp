// convert.cpp - the dispatcher: read, check, transform, hand on.
#include "driver/convert.h"

#include <algorithm>
#include <cstring>

#include "kadrs/contour_flush.h"
#include "kadrs/handlers.h"
#include "kadrs/kadr_table.h"
#include "plot/dump.h"
#include "plot/framing.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"
#include "plot/mapped_kadrs.h"
#include "plot/moved_kadrs.h"
#include "plot/transform.h"
#include "plot/unchanged_kadrs.h"
#include "run/run.h"

namespace mox {

namespace {

void report_unknown_kadr(Run& run, const KadrView& k, const KadrFrame& f) {
  run.console.message("\n *** UNKNOWN KADR (%x %x) ***: [pos %ld, len %d]\n", k.type(),
                      k.attr(), static_cast<long>(f.position),
                      static_cast<int>(k.byte_length()));
}

// A kadr longer than the data model allows is skipped whole, and said so.
void report_long_kadr(Run& run, uint16_t type, uint16_t attr, const KadrFrame& f) {
  run.console.message("\n *** KADR TOO LONG (%x %x) ***: [pos %ld, len %llu] skipped\n",
                      type, attr,
                      static_cast<long>(f.position),
                      static_cast<unsigned long long>(f.byte_length()));
}

// A kadr that breaks its length rule or leaves the window is dropped whole.
void report_ignored_kadr(Run& run, uint16_t type) {
  if (run.options.dump_level) run.console.print("*** ignore kadr %.4x ***\n", type);
}

// At -D a kadr that needs no handler is listed where its handler would list
// it: once it has passed its check, before it is written.
inline void list_plain_kadr(Run& run, const uint8_t* kadr, int32_t n) {
  if (run.options.dump_level != 0) dump_read_kadr(run.console, kadr, n);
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
    report_ignored_kadr(run, k.type());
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

// The plain treatment of every type word, settled once for the pass, with
// the rule of each type that needs no handler.
struct PlainTable {
  explicit PlainTable(const Run& run) {
    for (int i = 0; i < detail::kTypeRange; ++i) {
      const auto type = static_cast<uint16_t>(kFirstHeaderWord + i);
      kind[i] = plain_pass(run, type);
      if (kind[i] != PlainPass::Handler) {
        rule[i] = find_kadr_type(type)->rule;
        points[i] = is_point_rule(*rule[i]);
      }
    }
  }
  PlainPass of(uint16_t type) const {
    return is_header_word(type) ? kind[type - kFirstHeaderWord] : PlainPass::Handler;
  }
  // Of a type that needs no handler only.
  const KadrRule& rule_of(uint16_t type) const { return *rule[type - kFirstHeaderWord]; }
  bool holds_points(uint16_t type) const { return points[type - kFirstHeaderWord]; }

  // The rules of the runs of a mapped plot: the kadrs written as read.
  // False when no type is.
  bool run_rules(RunRules& rules) const {
    bool any = false;
    for (int i = 0; i < detail::kTypeRange; ++i) {
      RunRule& r = rules[i];
      r = RunRule{};
      switch (kind[i]) {
        case PlainPass::AsRead:
        case PlainPass::Polygon:
          r.effect = RunEffect::Pass;
          break;
        case PlainPass::Colour:
          r.effect = RunEffect::Colour;
          break;
        case PlainPass::PolygonEnd:
          r.effect = RunEffect::PolygonEnd;
          break;
        default:
          continue;
      }
      any = true;
      r.step_units = rule[i]->step == kWholeKadr ? 0 : static_cast<uint8_t>(rule[i]->step / 2);
      r.minimum = rule[i]->minimum;
      r.maximum = kind[i] == PlainPass::Polygon ? kShortPolygonWords : kMaxPayloadWords;
    }
    return any;
  }

  // The rules of the runs of a mapped plot under -M and -R: the kadrs
  // made of nothing but points (and the COLOR and EOPOLY kadrs without a
  // payload), moved unit by unit, with what each type needs besides.
  // False when no type is.
  bool moved_run_rules(const Transform& t, RunRules& rules, MovedFixes& fixes) const {
    bool any = false;
    fixes = MovedFixes{};
    for (int i = 0; i < detail::kTypeRange; ++i) {
      RunRule& r = rules[i];
      r = RunRule{};
      switch (kind[i]) {
        case PlainPass::AsRead:
        case PlainPass::TurnedFlash:
        case PlainPass::Polygon: {
          const KadrRule& rule = *this->rule[i];
          if (rule.step == kWholeKadr || rule.step % 2 != 0) continue;
          r.effect = RunEffect::Pass;
          r.step_units = static_cast<uint8_t>(rule.step / 2);
          r.minimum = rule.minimum;
          r.maximum = kind[i] == PlainPass::Polygon ? kShortPolygonWords : kMaxPayloadWords;
          if (rule.coord_words == 3) {
            // A point, then a length that only -V changes, then words
            // the walk leaves.
            fixes.fix[i] = MovedFix::FirstUnitOnly;
            fixes.step_units[i] = r.step_units;
          } else if (rule.coord_words != rule.step) {
            r = RunRule{};  // not every unit a point
            continue;
          } else if (kind[i] == PlainPass::TurnedFlash) {
            if (fixes.turned_type != 0) {
              r = RunRule{};  // one type turns in the run
              continue;
            }
            fixes.turned_type = static_cast<uint16_t>(kFirstHeaderWord + i);
          } else if (t.mirror_x && rule.reversed_by_mirror && points[i]) {
            fixes.fix[i] = MovedFix::ReversePoints;
          }
          fixes.walked = fixes.walked || fixes.fix[i] != MovedFix::None;
          break;
        }
        case PlainPass::Colour:
        case PlainPass::PolygonEnd:
          r.effect = kind[i] == PlainPass::Colour ? RunEffect::Colour : RunEffect::PolygonEnd;
          r.step_units = 0;
          r.minimum = 0;
          r.maximum = 0;
          break;
        default:
          continue;
      }
      any = true;
    }
    return any;
  }

  PlainPass kind[detail::kTypeRange];
  const KadrRule* rule[detail::kTypeRange] = {};
  bool points[detail::kTypeRange] = {};
};

// A kadr that needs no handler in a plain pass: checked, mapped, and
// written where it lies, joined to the kadrs before it.  False when the
// handler is needed after all.
// Inline in both passes: it is the step of nearly every kadr.
[[gnu::always_inline]] inline bool passed_plainly(Run& run, const PlainTable& plain, KadrView k) {
  const PlainPass kind = plain.of(k.type());
  if (kind == PlainPass::Handler) return false;
  if (kind == PlainPass::Polygon && k.payload_length() > kShortPolygonWords) return false;
  const KadrRule& rule = *find_kadr_type(k.type())->rule;
  // A kadr as read always reads back whole; one whose points moved may not.
  bool kept, whole;
  if (is_point_rule(rule)) {
    const PointKadr checked = check_and_map_points(run.frame, rule, k);
    kept = checked != PointKadr::Refused;
    whole = checked == PointKadr::Kept;
  } else {
    kept = check_kadr(run.frame, rule, k);
    whole = !run.frame.moves_points() || reads_back_whole(k.bytes(), k.payload_length());
  }
  if (!kept) {
    report_ignored_kadr(run, k.type());
    if (kind == PlainPass::Polygon) run.skip_next_eopoly = 1;
    return true;
  }
  if (kind == PlainPass::PolygonEnd && run.skip_next_eopoly) {
    run.skip_next_eopoly = 0;  // the polygon it ends was dropped
    return true;
  }
  list_plain_kadr(run, k.bytes(), k.payload_length());
  switch (kind) {
    case PlainPass::TurnedFlash:
      k.set_attr(map_flash_attr(run.frame, k.attr()));
      break;
    case PlainPass::Colour:
      run.current_colour = k.w();
      break;
    case PlainPass::FilledRect:
      write_plain_frec(run, k);
      return true;
    default:
      break;
  }
  if (whole) {
    run.writer.pass_through(k.bytes(), k.byte_length(), false);
  } else {
    run.writer.drop_torn();
    if (kind == PlainPass::Polygon) run.skip_next_eopoly = 1;
  }
  return true;
}

// Kadrs of a mapped plot copied out, one after another, for the checks and
// handlers that change kadrs in place: the mapping itself is never written.
// A copy passed through stays in place until the writer settles, so the
// area never grows (a kadr of the largest size always fits behind a full
// area) and starts again only once the writer has settled.
class CopiedKadrs {
 public:
  CopiedKadrs() { area_.reserve(kAreaBytes + kLargestKadr); }

  KadrView copy(PlotWriter& writer, const uint8_t* kadr, int32_t n) {
    const size_t bytes = 2 * static_cast<size_t>(n) + 4;
    if (used_ > kAreaBytes) {
      writer.settle();
      used_ = 0;
    }
    uint8_t* to = area_.data() + used_;
    if (bytes <= kShortCopy) {
      // Most kadrs are a few units long: moved a unit at a time, inline.
      for (size_t i = 0; i < bytes; i += kUnitBytes) std::memcpy(to + i, kadr + i, kUnitBytes);
    } else {
      std::memcpy(to, kadr, bytes);
    }
    const KadrView k(area_, used_, n);
    used_ += bytes;
    return k;
  }

 private:
  static constexpr size_t kAreaBytes = size_t{1} << 18;
  static constexpr size_t kShortCopy = 32;
  static constexpr size_t kLargestKadr = 4 + 2 * static_cast<size_t>(kMaxPayloadWords);

  KadrBuffer area_;
  size_t used_ = 0;
};

// Of a mapped plot, the bytes the pass holds at a time: the pages behind
// are let go, so memory stays small whatever the plot's size.
constexpr size_t kMappedStretch = size_t{1} << 22;
// A run of moved kadrs is built in the output's buffer: at most this long.
constexpr size_t kMovedRunBytes = size_t{1} << 16;

// The main pass over a plot mapped in memory.  A kadr that passes unchanged
// (a plain pass without -M, -R or -V) is checked where it lies and written
// from the mapping, joined to the kadrs before it; every other kadr is
// copied out first and goes the way of a kadr read.
MainPassResult convert_mapped(Run& run, const uint8_t* plot, InputFile& input) {
  const auto bytes = static_cast<uint64_t>(input.mapped_length());
  MappedKadrs kadrs(plot, bytes);
  const PlainTable plain(run);
  const bool moves = run.frame.moves_points();
  RunRules rules;
  // At -D each kadr is listed, so none goes in a run.
  MovedFixes fixes;
  const bool runs_pass =
      run.options.dump_level == 0 &&
      (moves ? !run.frame.unit_conversion && plain.moved_run_rules(run.frame, rules, fixes)
             : plain.run_rules(rules));
  UnchangedKadrs runs(plot, bytes, rules);
  CopiedKadrs copies;
  KadrFrame frame;
  bool found_plot = false;
  size_t released = 0;
  size_t one_by_one_until = 0;  // a moved run failed: its kadrs go one by one
  for (;;) {
    if (runs_pass && moves && kadrs.position() >= one_by_one_until) {
      // Runs of kadrs moved as a whole into the output, a piece at a time.
      const size_t at = kadrs.position();
      const UnchangedRun r = runs.run_from(at, std::min(released + kMappedStretch, at + kMovedRunBytes),
                                           run.frame.window, run.skip_next_eopoly != 0);
      if (r.kadrs != 0) {
        const size_t length = r.end - at;
        uint8_t* to = run.writer.output_room(length);
        if (move_run(run.frame, fixes, plot + at, length, to)) {
          run.writer.output_commit_kadrs(to + length, r.kadrs);
          if (r.colour >= 0) run.current_colour = static_cast<uint16_t>(r.colour);
          found_plot = true;
          kadrs.resume_at(r.end);
        } else {
          one_by_one_until = r.end;
        }
      }
    } else if (runs_pass && !moves) {
      // Most kadrs go in runs, as they lie; the kadr that ends a run is
      // settled below.
      const size_t at = kadrs.position();
      const UnchangedRun r = runs.run_from(at, released + kMappedStretch, run.frame.window,
                                           run.skip_next_eopoly != 0);
      if (r.kadrs != 0) {
        run.writer.pass_through_run(plot + at, r.end - at, r.kadrs);
        if (r.colour >= 0) run.current_colour = static_cast<uint16_t>(r.colour);
        found_plot = true;
        kadrs.resume_at(r.end);
      }
    }
    if (!kadrs.next(frame)) break;
    if (frame.at - released >= kMappedStretch) {
      run.writer.settle();  // what was passed through lies in the pages let go
      input.release_mapped(static_cast<int64_t>(released),
                           static_cast<int64_t>(frame.at - released));
      released = frame.at;
    }
    const uint8_t* kadr = plot + frame.at;
    const uint16_t type = load_u16(kadr);
    if (frame.too_long()) {
      found_plot = found_plot || find_kadr_type(type) != nullptr;
      report_long_kadr(run, type, load_u16(kadr + 2), frame);
      continue;
    }
    const auto n = static_cast<int32_t>(frame.payload_words);
    const PlainPass kind = plain.of(type);
    if ((kind == PlainPass::AsRead || kind == PlainPass::Colour) && !run.frame.moves_points()) {
      // Nothing is changed: a kadr as read frames the same when written.
      const KadrRule& rule = plain.rule_of(type);
      const bool kept = plain.holds_points(type) ? points_inside(run.frame, rule, kadr, n)
                                            : check_kadr(run.frame, rule, copies.copy(run.writer, kadr, n));
      if (kept) {
        list_plain_kadr(run, kadr, n);
        if (kind == PlainPass::Colour) run.current_colour = kadr[3];
        run.writer.pass_through(kadr, frame.byte_length(), false);
      } else {
        report_ignored_kadr(run, type);
      }
      found_plot = true;
      continue;
    }
    const KadrView k = copies.copy(run.writer, kadr, n);
    if (passed_plainly(run, plain, k)) {
      found_plot = true;
      continue;
    }
    begin_kadr(run);
    found_plot = handle_kadr(run, k, frame) || found_plot;
  }
  run.writer.settle();
  return MainPassResult{found_plot, input.mapped_length() > 0};
}

// The end of the main pass, whichever way the kadrs came.
void finish_pass(Run& run) {
  flush_contours(run);
  if (run.dxb_form())
    run.dxb.end();
  else
    run.writer.flush();
  if (const uint64_t dropped = run.writer.dropped())
    run.console.message(
        " *** Warning: %ld kadrs dropped: coordinates beyond the plot file's range ***\n",
        static_cast<long>(dropped));
}

}  // namespace

MainPassResult convert_kadrs(Run& run, InputFile& input) {
  // Under -M, -R or -V every drawing kadr changes: a copy of each costs
  // more than the one copy of a block read, so such a pass reads, unless
  // it is a plain pass under -M and -R alone, whose kadrs move in runs.
  const bool maps = !run.frame.moves_points() ||
                    (!run.frame.unit_conversion && plain_pass(run, kadr::LINE) != PlainPass::Handler);
  const uint8_t* plot = maps ? input.map() : nullptr;
  if (!plot) return convert_kadrs_by_reading(run, input);
  const MainPassResult found = convert_mapped(run, plot, input);
  finish_pass(run);
  return found;
}

MainPassResult convert_kadrs_by_reading(Run& run, InputFile& input) {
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
      report_long_kadr(run, reader.header_word(frame, 0), reader.header_word(frame, 1), frame);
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
  finish_pass(run);
  return MainPassResult{found_plot, reader.read_any_byte()};
}

}  // namespace mox
