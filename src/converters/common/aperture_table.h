// common/aperture_table.h - the apertures a FLSH kadr names by number, as the
// photoplotter's aperture wheel held them, read from a small text file.
//
// One aperture per line, "NUMBER SHAPE SIZES...", words apart by blanks;
// blank lines and everything from a '#' on are ignored:
//
//   10 circle 40              diameter
//   11 rectangle 60 30        width, height
//   12 obround 80 40          width, height (ends rounded along the longer side)
//   13 polygon 60 6 [15]      outer diameter, 3 to 12 vertices, rotation in degrees
//
// NUMBER is the aperture byte of the kadr, 0 to 255, each named once.
// Sizes are in plot units, like line widths, unless a unit follows the
// number without a blank ("1.2mm", "40mil", "25um", "0.05in"): the
// converters then turn them into plot units at their grid.  Sizes are
// positive; a polygon's rotation may be any number of degrees.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mox {

enum class ApertureShape : uint8_t { Circle, Rectangle, Obround, Polygon };

// A size as written: in plot units, or a physical length in millimetres.
struct ApertureLength {
  double value = 0;
  bool millimetres = false;  // a unit was given: value is in mm
  // The length in plot units, one plot unit being `mm_per_unit` mm.
  double in_units(double mm_per_unit) const { return millimetres ? value / mm_per_unit : value; }
};

struct Aperture {
  ApertureShape shape = ApertureShape::Circle;
  ApertureLength x;     // diameter (circle, polygon) or width
  ApertureLength y;     // height (rectangle, obround); unused otherwise
  int32_t vertices = 0;   // polygon: 3 to 12
  double rotation = 0;    // polygon: degrees counter-clockwise
};

// The shape a flash draws at the orientation of its kadr (quarter turns
// counter-clockwise, 0 to 3): width and height swap on odd turns, a
// polygon turns by 90 degrees per turn.
Aperture oriented(const Aperture& a, uint8_t quarter_turns);

// The English name of a shape, as the table writes it ("circle").
std::string_view shape_name(ApertureShape shape);

class ApertureTable {
 public:
  // Reads the table text; false with `error` set to "line N: what was
  // expected" for the first malformed line.
  bool parse(std::string_view text, std::string& error);
  // The text of one line without its number ("circle 40"), as
  // --default-aperture takes it; false with `error` saying what was expected.
  static bool parse_shape(std::string_view words, Aperture& out, std::string& error);

  const Aperture* find(uint8_t number) const {
    return entries_[number] ? &*entries_[number] : nullptr;
  }
  void set(uint8_t number, const Aperture& a) { entries_[number] = a; }

 private:
  std::array<std::optional<Aperture>, 256> entries_;
};

}  // namespace mox
