// svg/legend.cpp - swatches and labels laid out in rows below the drawing.
#include "converters/svg/legend.h"

#include <algorithm>

#include "converters/common/palette.h"
#include "converters/svg/shapes.h"

namespace mox {

namespace {
constexpr int32_t kEntryWidth = 160;
constexpr int32_t kRowHeight = 20;
constexpr int32_t kPadding = 8;

// At least 1 even when the picture is narrower than one entry, as both functions below divide by
// it; a width of 1024 gives 6.
int32_t entries_per_row(int32_t width_px) { return std::max(1, width_px / kEntryWidth); }
}  // namespace

int32_t svg_legend_height(size_t entries, int32_t width_px) {
  if (entries == 0) return 0;
  const auto per_row = static_cast<size_t>(entries_per_row(width_px));
  // Rounds up so that a part-filled last row counts: 7 entries at 6 per row give 12 / 6 = 2 rows,
  // hence 56 pixels.
  const auto rows = static_cast<int32_t>((entries + per_row - 1) / per_row);
  return rows * kRowHeight + 2 * kPadding;
}

std::string svg_legend(const std::vector<SvgLegendEntry>& entries, int32_t width_px,
                       int32_t top) {
  std::string out;
  if (entries.empty()) return out;
  out += "<g class=\"legend\" font-family=\"sans-serif\" font-size=\"12\" fill=\"";
  out += kSvgLegendText;
  out += "\">\n";
  const int32_t per_row = entries_per_row(width_px);
  for (size_t i = 0; i < entries.size(); ++i) {
    // Entries fill each row from the left: at 6 per row, index 7 lands in column 1 of row 1, at x
    // = 168 and y = top + 28.
    const int32_t x = kPadding + static_cast<int32_t>(i % per_row) * kEntryWidth;
    const int32_t y = top + kPadding + static_cast<int32_t>(i / per_row) * kRowHeight;
    out += "<g class=\"legend-entry\" data-colour=\"";
    append_int(out, entries[i].colour);
    out += "\"><rect x=\"";
    append_int(out, x);
    out += "\" y=\"";
    append_int(out, y + 2);
    out += "\" width=\"12\" height=\"12\" fill=\"";
    out += palette_colour(entries[i].colour);
    out += "\"/><text x=\"";
    append_int(out, x + 18);
    out += "\" y=\"";
    // A text's y is its baseline, so this sits one pixel above the swatch's bottom edge at y + 14.
    append_int(out, y + 13);
    out += "\">";
    out += entries[i].label;
    out += "</text></g>\n";
  }
  out += "</g>\n";
  return out;
}

}  // namespace mox
