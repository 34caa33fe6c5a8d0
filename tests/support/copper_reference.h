// copper_reference.h - boards of every kadr type and the copper they paint
// by a simple rule of their own, pixel by pixel, for judging the copper
// model and the converters that draw it.
//
// A pixel is one plot unit; its centre is copper when it lies in a line's
// band (square ends, mitred or bevelled corners), inside a polygon or a
// box, within a flash, within a ring's band, and no later void of its
// colour covers it.  Every shape is tested point by point in floating
// point, with none of the model's polygons.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "converters/copper/colour_copper.h"
#include "converters/copper/copper_plot.h"
#include "converters/copper/flash_shape.h"

namespace mox::test {

struct TestKadr {
  uint16_t type;
  uint16_t attr;
  std::vector<int16_t> words;
};
using Board = std::vector<TestKadr>;

// The plot file of a board.
std::vector<uint8_t> plot_bytes(const Board& board);

// Hands every kadr of the board to the painter, as framed from its plot.
void paint_board(CopperPainter& painter, const Board& board);

// Area of the regions in square plot units (holes taken off).
double copper_area(const std::vector<CopperRegion>& regions);

// One bit a pixel, row 0 at y = 0 (y up), pixel (i, j) centred on
// (i + 0.5, j + 0.5) plot units.
struct Raster {
  int32_t width = 0, height = 0;
  std::vector<uint8_t> px;
  Raster(int32_t w, int32_t h) : width(w), height(h), px(static_cast<size_t>(w) * h) {}
  uint8_t at(int32_t i, int32_t j) const { return px[static_cast<size_t>(j) * width + i]; }
  void set(int32_t i, int32_t j, uint8_t v) { px[static_cast<size_t>(j) * width + i] = v; }
  int64_t count() const;
};

// The copper of `colour` by the simple rule, zero-width lines `hairline`
// units wide.
Raster reference_copper(const Board& board, uint8_t colour, const CopperApertures& apertures,
                        double hairline, int32_t width, int32_t height);

// The model's regions filled (even-odd over outer boundaries and holes).
Raster raster_regions(const std::vector<CopperRegion>& regions, int32_t width, int32_t height);

// Pixels whose reference neighbourhood (margin pixels each way) is all one
// value, and how many of them differ in `other`.
struct RasterDiff {
  int64_t compared = 0;
  int64_t differing = 0;
  std::string first;  // "(x, y): reference 1" of the first few differing
};
RasterDiff compare_away_from_edges(const Raster& reference, const Raster& other,
                                   int32_t margin = 2);

// Kadrs of a board: a colour change, a line of width w (line type t), the
// window (0, 0)-(w, h) at scale word 1, a text of height H left and bottom
// justified at orientation o, a flash of an aperture at points.
TestKadr colour_kadr(uint8_t c);
TestKadr line_kadr(uint8_t w, std::vector<int16_t> xy, uint8_t type = 0);
TestKadr window_kadr(int16_t w, int16_t h);
TestKadr text_kadr(int16_t x, int16_t y, int32_t height, uint8_t o, const std::string& s);
TestKadr flash_kadr(uint8_t aperture, uint8_t orientation, std::vector<int16_t> xy);

// The boards of the test: every kadr type, in colours 1 and 2.
struct TestBoard {
  std::string name;
  Board kadrs;
  int32_t width, height;  // the raster, in plot units
};
inline void PrintTo(const TestBoard& b, std::ostream* os) { *os << b.name; }
std::vector<TestBoard> copper_test_boards();
// The aperture table the boards' flashes use (numbers 10 to 15).
CopperApertures copper_test_apertures();
// The hairline the boards' texts are drawn at.
constexpr double kTestHairline = 6;

}  // namespace mox::test
