// svg/picture.h - a plot file rendered as an SVG picture.
//
// The picture is framed by the WINDOW kadr (or by what is drawn when there
// is none), y pointing up.  Each colour is one group, in the order in which
// colours are first drawn (as colour collection orders them), labelled with
// its layer name from the WINDOW kadr's layer table, with a legend below
// the drawing.  The plot is read once, in a single pass; the markup of
// each colour is spooled and stitched together at the end, so time and
// memory grow linearly with the plot.
//
// Voids cut their own colour only, and only what it drew before them: a
// colour that draws a void is drawn as a mask, in the plot's order, copper
// in white and voids in black, so each void hides what came before it and
// later copper covers it again; a rectangle in the colour shows through
// that mask.  The other colours, and what lies under the colour, are not
// in its mask, so no void reaches them.
#pragma once

#include <array>
#include <bitset>
#include <map>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "converters/common/outline_chains.h"
#include "converters/common/progress.h"
#include "converters/common/skipped_kadrs.h"
#include "converters/svg/copper_picture.h"
#include "converters/svg/shapes.h"
#include "converters/common/spool.h"
#include "plot/kadr.h"
#include "platform/file_io.h"

namespace mox {

struct SvgOptions {
  std::bitset<256> colours = std::bitset<256>().set();  // colours drawn
  int32_t width_px = 1024;                            // width of the picture
  size_t memory_limit = size_t{64} << 20;  // markup held in memory before spooling to disk
  bool view_set = false;     // --window: only shapes that reach this part,
  int32_t view[4] = {0, 0, 0, 0};  // x0, y0, x1, y1 in plot units, frame it
  Progress* progress = nullptr;       // told the position of each kadr
  // The painted copper at its physical size (the default), or the picture
  // of the plot's strokes (--strokes, --outlines, or --width / --window,
  // which only that picture knows).
  bool copper = true;
  bool strokes_asked = false;  // --strokes or --outlines
  // --outlines: the closed outlines the zero-width lines of a colour form
  // (as the contour engine writes them) are filled as well, by the
  // non-zero rule.
  bool fill_outlines = false;
  bool framing_asked = false;  // --width or --window
  std::string copper_asked;    // the first option only the copper knows

  SvgCopperOptions copper_options;
  std::string apertures_file;  // --apertures, for the copper's flashes
};

struct SvgReport {
  uint64_t kadrs = 0;     // kadrs framed
  uint64_t known = 0;     // of those, of a known type
  uint64_t elements = 0;  // shapes drawn
  SkippedKadrs unknown;   // not a known type: skipped
  SkippedKadrs broken;    // too short, or not whole groups, for their type: skipped
  SkippedKadrs too_long;  // longer than a kadr may be: skipped
  SkippedKadrs outside;   // drawn, though a point lies outside the window
  uint32_t trailing_bytes = 0;  // a last partial unit, ignored
  uint64_t spool_failures = 0;
  std::bitset<256> plot_colours;  // colours the plot draws in, chosen or not
  bool no_chosen_colour = false;  // colours were chosen, and the plot draws in none of them
  // False for a file that holds kadrs but not one of a known type.
  bool is_plot() const { return kadrs == 0 || known > 0; }
};

// One line per kind of trouble in the report, without line ends.
std::vector<std::string> svg_warnings(const SvgReport& report);

class SvgPicture {
 public:
  explicit SvgPicture(const SvgOptions& options = {});

  // Frames the plot into kadrs and draws each; call once per picture.
  void draw_plot(InputFile& input);
  // The whole SVG document; false if spooled markup could not be read back.
  bool write(std::ostream& out);
  const SvgReport& report() const { return report_; }
  // Bytes of markup drawn so far: the size of the document, near enough.
  uint64_t markup_bytes() const { return spool_.size(); }

 private:
  struct Span {
    uint64_t begin, end;
  };

  void take_kadr(KadrView k, int64_t position);
  void take_window(KadrView k);
  // The colour's closed outlines held so far, filled, as an element of it.
  void fill_outlines(uint8_t colour);
  bool outside_window(KadrView k) const;
  void append_to_colour(uint8_t colour);
  void close_span();
  SvgBounds frame() const;
  std::string group_label(uint8_t colour) const;
  std::string group_head(uint8_t colour) const;

  SvgOptions options_;
  SvgReport report_;
  MarkupSpool spool_;
  std::string element_;           // markup of the kadr being drawn
  std::vector<int16_t> scratch_;  // its points
  std::vector<Point> scratch_points_;
  SvgBounds drawn_;
  SvgBounds windows_;             // union of every WINDOW frame
  bool window_set_ = false;       // a WINDOW kadr clips what follows
  int16_t window_[4] = {0, 0, 0, 0};  // the last one: xmin, ymin, xmax, ymax
  uint8_t colour_ = 0;
  std::array<std::string, 256> layer_names_;  // code page 866, first record per colour
  std::array<std::vector<Span>, 256> spans_;
  std::vector<uint8_t> order_;  // colours in the order they were first drawn
  std::bitset<256> masked_;     // colours that drew a void: drawn through a mask
  // Per colour, for --outlines: its zero-width runs joined, and the closed
  // outlines not yet filled.
  std::map<uint8_t, OutlineChainer> chainers_;
  std::map<uint8_t, std::vector<Outline>> outlines_;
  int32_t open_colour_ = -1;
  uint64_t open_begin_ = 0;
};

// Renders plot bytes (tests and small tools): the SVG document, and the
// report when asked for.
std::string svg_from_plot(const std::vector<uint8_t>& bytes, const SvgOptions& options = {},
                          SvgReport* report = nullptr);

}  // namespace mox
