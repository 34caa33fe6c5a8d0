// contour_engine.cpp - the flush of a colour's lines: merging, outline
// forming, merging the outlines, shading with its statistics, the outlines
// written as LINE kadrs, then their numbers and their hatching.
#include "contour/contour_engine.h"

#include <algorithm>
#include <utility>

#include "contour/form_outlines.h"
#include "contour/hatch.h"
#include "contour/merge.h"
#include "contour/shade.h"

namespace mox {

namespace {

// The widest span the 16-bit differences of the passes measure truly.
constexpr int32_t kReliableSpan = 32767;

// The box around every entry of the store, from their header bounds.
struct Extent {
  int32_t x_min = 0, x_max = 0, y_min = 0, y_max = 0;
};

Extent store_extent(const ContourStore& store) {
  Extent box;
  bool first = true;
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    if (first) box = {e.x_min(), e.x_max(), e.y_min(), e.y_max()};
    box.x_min = std::min<int32_t>(box.x_min, e.x_min());
    box.x_max = std::max<int32_t>(box.x_max, e.x_max());
    box.y_min = std::min<int32_t>(box.y_min, e.y_min());
    box.y_max = std::max<int32_t>(box.y_max, e.y_max());
    first = false;
    at += e.words();
  }
  return box;
}

}  // namespace

void ContourEngine::add_line(PointWords points, uint8_t width) {
  collect_line(store_, points.bytes, 2 * points.count, static_cast<uint16_t>(width << 8));
}

void ContourEngine::warn_if_too_wide() {
  if (span_warned_) return;
  const Extent box = store_extent(store_);
  if (box.x_max - box.x_min <= kReliableSpan && box.y_max - box.y_min <= kReliableSpan) return;
  console_.message(" *** Warning: Lines span more than 32767 units, contours may be wrong ***\n");
  span_warned_ = true;
}

void ContourEngine::run_passes(uint16_t colour) {
  console_.message("\r  Merging lines      ");
  merge_entries(store_, console_);
  console_.message("\r  Forming outlines ...");
  form_outlines(store_);
  console_.message("\r  Merging outlines      ");
  merge_entries(store_, console_);
  if (settings_.hide) {
    console_.message("\r  Shading outlines      ");
    const ContourStatistics statistics = shade_outlines(store_, console_);
    print_statistics(console_, colour, statistics, statistics_shown_);
  }
  console_.message("\r                         \r");
}

// Every entry as LINE kadrs of at most 101 points, solid and of width 0.
void ContourEngine::emit_store() {
  for (size_t at = 0; at < store_.cursor;) {
    const ConstEntry e = entry_at(std::as_const(store_), at);
    split_into_kadrs(e, [this](const int16_t* x, const int16_t* y, int32_t count) {
      sink_.write_line(x, y, count, 0);
    });
    at += e.words();
  }
}

void ContourEngine::flush(uint16_t colour) {
  if (empty()) return;
  warn_if_too_wide();
  run_passes(colour);
  emit_store();
  if (settings_.number && table_ != nullptr)
    number_contours(store_, NumberingSettings{settings_.label_height, settings_.pcb_output},
                    numbering_, console_, sink_, *table_);
  if (settings_.hatch_step != 0)
    hatch_contours(store_,
                   HatchSettings{settings_.hatch_step, settings_.hatch_attribute,
                                 settings_.pcb_output},
                   console_, sink_, hatch_crossings_);
  store_.cursor = 0;
}

}  // namespace mox
