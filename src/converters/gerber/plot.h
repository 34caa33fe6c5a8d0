// gerber/plot.h - a plot file read once and drawn as one Gerber layer per
// colour: the WINDOW kadr's scale sets the plot unit, COLOR kadrs choose
// the layer, and the run's warnings and faults are gathered on the way.
#pragma once

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/common/progress.h"
#include "converters/gerber/writer.h"
#include "platform/file_io.h"

namespace mox {

struct GerberOptions {
  std::bitset<256> colours = std::bitset<256>().set();  // colours written
  bool colours_chosen = false;                        // by --colours
  int64_t grid_nm = 25000;                            // the grid: 25 um
  std::map<int, std::string> functions;               // .FileFunction per colour
  ApertureTable apertures;
  std::optional<Aperture> default_aperture;
  // How the layer is drawn: the painted copper as regions and flashes
  // (what a board is made from); draws of round apertures along the lines
  // (for plotters); or those draws with closed zero-width outlines filled
  // (for plots that are already outlines).
  enum class Drawing { Copper, Strokes, Outlines };
  Drawing drawing = Drawing::Copper;
  int64_t chord_tolerance_nm = 1000;  // arcs of the copper as chords
  bool x2_commands = false;   // attributes as %TF commands, not comments
  std::string creation_date;  // .CreationDate; none when empty
  Progress* progress = nullptr;  // told the position of each kadr
};

struct GerberLayerFile {
  int colour = 0;
  GerberFileInfo info;
  const GerberWriter* writer = nullptr;  // held by the run
  // The whole Gerber file, to a stream (false when its spool failed) or as text.
  bool write(std::ostream& out) const { return writer->write(info, out); }
  std::string text() const { return writer->finish(info); }
};

struct GerberRun {
  std::shared_ptr<const void> layers;  // what the files' writers belong to
  std::vector<GerberLayerFile> files;  // by colour
  std::vector<std::string> warnings;   // each one line
  std::string fault;                   // not empty: nothing may be written
};

// The default layer function of a colour ("Other,colour 3").
std::string default_file_function(int colour);

// Reads the whole plot and makes the file of every chosen colour it draws in.
GerberRun gerber_from_plot(InputFile& input, const GerberOptions& options);

}  // namespace mox
