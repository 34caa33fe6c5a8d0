// dxf/kadrs.h - a plot file converted into a DXF drawing in millimetres.
//
// Each colour is a layer named by its number, as DXB output names them
// ("1", "3"); cut-outs go on a layer of their own per colour ("3-VOID").
// Tracks, strokes of text, arcs and rectangle outlines are polylines of
// their width (arcs bulged, hairline arcs and circles ARC and CIRCLE);
// filled polygons, filled rectangles and the outlines the contour engine
// writes are closed polylines with a solid hatch, holes left open; flashes
// are inserts of one block per aperture.  One plot unit is the grid step
// times the scale word of the WINDOW kadr in force.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <memory>
#include <utility>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/copper/copper_plot.h"
#include "converters/dxf/outlines.h"
#include "converters/dxf/writer.h"
#include "converters/common/progress.h"
#include "converters/common/skipped_kadrs.h"
#include "platform/file_io.h"
#include "plot/kadr.h"

namespace mox {

struct DxfOptions {
  int64_t grid_nm = 25000;                               // one plot unit at scale word 1
  std::bitset<256> colours = std::bitset<256>().set();  // colours converted
  bool colours_chosen = false;                           // --colours was given
  bool fill = true;                                      // hatch closed hairline outlines
  // The painted copper (the default): each colour's islands as HATCH with
  // their holes as inner boundary paths, and their outlines as polylines.
  // Off (--strokes, --outlines): every kadr as the entities that draw it.
  bool copper = true;
  int64_t chord_tolerance_nm = 1000;                     // the copper's arcs as chords
  const ApertureTable* apertures = nullptr;              // --apertures, if given
  std::string apertures_name;                            // its file, for messages
  std::optional<Aperture> default_aperture;              // for numbers the table lacks
  size_t memory_limit = size_t{64} << 20;  // entities held in memory before spooling to disk
  Progress* progress = nullptr;            // told the position of each kadr
};

struct DxfReport {
  uint64_t kadrs = 0;  // kadrs framed
  uint64_t known = 0;  // of those, of a known type
  SkippedKadrs unknown, broken, too_long, outside;
  SkippedKadrs windows;       // WINDOW kadrs
  SkippedKadrs zero_scale;    // WINDOW kadrs of scale word 0, taken as 1
  SkippedKadrs no_scale;      // WINDOW kadrs too short to hold a scale word
  uint32_t trailing_bytes = 0;
  std::bitset<256> plot_colours;        // colours the plot draws in
  std::bitset<256> missing_apertures;   // flashed, in no table, no default
  std::bitset<256> default_apertures;   // flashed with the default shape
  std::bitset<256> empty_apertures;     // sizes that come to nothing: not drawn
  bool spool_failed = false;
  bool is_plot() const { return kadrs == 0 || known > 0; }
};

// One line per kind of trouble, without line ends.
std::vector<std::string> dxf_warnings(const DxfReport& report, const DxfOptions& options);
// The error of flashes whose apertures have no shape; empty when none.
std::string dxf_missing_apertures(const DxfReport& report, const DxfOptions& options);
// "1-3,7": the numbers of a set.
std::string number_list(const std::bitset<256>& numbers);

// The ACI colour of a colour's layer: the hue plt2svg draws it in.
int16_t layer_aci(uint8_t colour);

class DxfConverter {
 public:
  explicit DxfConverter(const DxfOptions& options);

  // Frames the plot into kadrs and converts each; call once.
  void convert(InputFile& input);
  // The whole DXF document; false if spooled entities could not be read back.
  bool write(std::ostream& out);
  const DxfReport& report() const { return report_; }

 private:
  void take_kadr(KadrView k, int64_t position);
  void take_window(KadrView k, int64_t position);
  bool outside_window(KadrView k) const;
  void end_runs();
  void draw(KadrView k);
  void draw_line(KadrView k);
  void draw_filled(const std::vector<Point>& points, const std::string& layer);
  void draw_arcs(KadrView k);
  void draw_arc_3s(KadrView k);
  void draw_circles(KadrView k, int32_t group_words, bool cut_out);
  void draw_curve(Point centre, int64_t r, double start, double sweep, uint8_t w, bool dashed);
  void draw_dot(Point p, uint8_t w);
  void draw_text(KadrView k);
  void draw_flashes(KadrView k);
  const std::string* aperture_block(uint8_t number);

  int64_t nm(int32_t v) const { return v * unit_nm_; }
  DxfVertex vertex(Point p) const { return {nm(p.x), nm(p.y), 0}; }
  DxfPath path_of(const std::vector<Point>& points, bool closed) const;
  const std::string& layer();
  const std::string& void_layer();

  void paint(KadrView k);
  void draw_copper(InputFile& input);

  DxfOptions options_;
  DxfReport report_;
  bool painting_ = false;
  CopperSettings copper_settings_;
  std::bitset<256> painted_;  // the colours of the kadrs that paint
  int64_t painter_unit_nm_ = 0;
  DxfWriter writer_;
  HairlineRuns runs_;
  int64_t unit_nm_;
  bool window_set_ = false;
  int16_t window_[4] = {0, 0, 0, 0};
  uint8_t colour_ = 0;
  std::array<std::string, 256> layer_names_;  // empty until first drawn
  std::array<std::string, 256> void_names_;
  std::map<std::pair<uint8_t, int64_t>, std::string> blocks_;  // aperture, unit: block name
  std::array<int, 256> block_variants_{};  // blocks made of each aperture
  std::vector<Point> points_;
};

// Converts plot bytes (tests and small tools): the DXF document, and the
// report when asked for.
std::string dxf_from_plot(const std::vector<uint8_t>& bytes, const DxfOptions& options = {},
                          DxfReport* report = nullptr);

}  // namespace mox
