// transform.h - the window test and every mapping of -M, -R and -V: of
// points, arc angles, arc ends, polygon order, flash orientation and the
// window frame, and the way back for the polyline reports.
//
// Points are mirrored in x first, then rotated a quarter turn, then
// converted; the test against the window is made on the plot's own
// coordinates, before any of that.
#pragma once

#include <cstdint>

#include "base/point.h"
#include "plot/kadr.h"
#include "plot/kadr_rule.h"
#include "plot/window.h"

namespace mox {

struct Transform {
  Window window;                 // of the last WINDOW kadr
  uint16_t window_scale = 1;     // its scale word: the rounding of -V
  bool mirror_x = false;         // -M
  bool rotate = false;           // -R
  bool unit_conversion = false;  // -V

  bool moves_points() const { return mirror_x || rotate || unit_conversion; }
};

// The -V conversion of one coordinate or length word; unchanged without -V.
int16_t convert_units(const Transform& t, int16_t v);

// A point of the plot file where the drawing puts it.
Point map_point(const Transform& t, Point p);

// A point of the drawing (mirrored and rotated, not converted) taken back
// to the plot file's coordinates and offset by the window corner, as the
// polyline reports give it.
Point report_point(const Transform& t, Point p);

// The start and end angle of an ARC group follow the drawing: mirroring
// swaps them about 180 degrees, rotation adds 90 (16-bit words).
void map_arc_angles(const Transform& t, int16_t& start, int16_t& end);

// Mirroring reverses the sense of an ARC_3 arc: start and end point change
// places.  Polygon outlines are reversed for the same reason.
constexpr bool swaps_arc_ends(const Transform& t) { return t.mirror_x; }

// The attribute word of a FLSH kadr: its orientation (bits 0-1 of the high
// byte) turns a quarter with the drawing.
uint16_t map_flash_attr(const Transform& t, uint16_t attr);

// The orientation code of a TEXT kadr (quarter turns + 4 when mirrored)
// follows the drawing: mirroring flips the text's own x direction (and
// reverses a quarter turn), then rotation adds a quarter turn.
uint8_t map_text_orientation(const Transform& t, uint8_t orientation);

// The corners xmin, ymin, xmax, ymax of a WINDOW kadr as they are written:
// x and y change places under rotation, then each is converted.
void map_window_frame(const Transform& t, int16_t frame[4]);

// Applies a length rule and the window test to a kadr read; an accepted
// kadr has its points mirrored, rotated and converted in place (polygon
// outlines reversed under -M), and its length words converted.  A refused
// kadr is left in any state: the caller drops it.
bool check_kadr(const Transform& t, const KadrRule& rule, KadrView k);

inline bool is_point_rule(const KadrRule& rule) {
  return rule.step == 2 && rule.coord_words == 2;
}

// Mirrors, rotates and converts the points of a kadr that holds nothing but
// points, reversing a polygon outline under -M.
void map_point_kadr(const Transform& t, const KadrRule& rule, KadrView k);

// The window test of check_point_kadr alone, on the kadr of payload length
// n at `kadr`: it reads the kadr and never changes it.
inline bool points_inside(const Transform& t, const KadrRule& rule, const uint8_t* kadr,
                          int32_t n) {
  if (n < rule.minimum || n % 2 != 0) return false;
  const Window w = t.window;
  if (w.xmin > w.xmax || w.ymin > w.ymax) return false;  // no point is inside
  // Inside is one unsigned comparison per coordinate: its distance from the
  // low edge at most the window's span.
  const uint16_t width = uwrap16(static_cast<uint32_t>(w.xmax - w.xmin));
  const uint16_t height = uwrap16(static_cast<uint32_t>(w.ymax - w.ymin));
  const uint8_t* p = kadr + 4;
  for (const uint8_t* end = p + 2 * static_cast<size_t>(n); p != end; p += 4) {
    if (uwrap16(static_cast<uint32_t>(load_s16(p) - w.xmin)) > width ||
        uwrap16(static_cast<uint32_t>(load_s16(p + 2) - w.ymin)) > height)
      return false;
  }
  return true;
}

// How a kadr of nothing but points stands once checked and mapped.
enum class PointKadr : uint8_t {
  Refused,   // a length off the rule or a point outside the window: dropped
  Kept,      // its points mapped in place
  KeptTorn,  // kept, but a mapped x is a type word: written, it would not read back whole
};

// check_point_kadr and, for points that move, the test that the kadr
// written reads back whole (no payload unit begins with a type word), in
// one walk over the points.  A refused kadr is left in any state.
PointKadr check_and_map_points(const Transform& t, const KadrRule& rule, KadrView k);

// check_kadr for the common rule of kadrs that hold nothing but points
// (lines, polygons, flashes): one loop over the words, inline in the kadr
// loop.  The caller has made sure the rule has that shape.
inline bool check_point_kadr(const Transform& t, const KadrRule& rule, KadrView k) {
  if (!points_inside(t, rule, k.bytes(), k.payload_length())) return false;
  if (t.moves_points()) map_point_kadr(t, rule, k);
  return true;
}

}  // namespace mox
