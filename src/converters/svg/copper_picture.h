// svg/copper_picture.h - the painted copper of a plot as an SVG drawing at
// its physical size: what the Gerber and DXF files of the plot hold, each
// colour's islands filled with their holes open, flashes in their
// apertures, arcs true to the chord tolerance.  Printed 1:1 (or turned
// into a PDF by rsvg-convert) it is to scale.
#pragma once

#include <bitset>
#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/common/spool.h"
#include "platform/file_io.h"

namespace mox {

struct SvgCopperOptions {
  std::bitset<256> colours = std::bitset<256>().set();
  int64_t grid_nm = 25000;            // one plot unit at scale word 1
  int64_t chord_tolerance_nm = 1000;  // arcs as chords within this
  ApertureTable apertures;
  std::optional<Aperture> default_aperture;
  bool dark = true;  // --background dark (the picture's) or light (paper)
};

struct SvgCopperRun {
  std::string head;                   // the document: its head,
  std::shared_ptr<MarkupSpool> body;  // the copper,
  std::string tail;                   // and its end
  std::vector<std::string> warnings;  // one line each
  std::string fault;                  // not empty: nothing may be written

  // The document; false when the spooled copper could not be read back.
  bool write(std::ostream& out) const;
};

// Reads the plot, then once more for each colour it paints, and draws the
// copper of every chosen colour.
SvgCopperRun svg_copper(InputFile& input, const SvgCopperOptions& options);

}  // namespace mox
