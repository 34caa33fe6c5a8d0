// contour_engine.h - the lines of one colour, collected and turned into
// closed outlines.
//
// The engine knows nothing of the run: it is built from plain settings, a
// console for its progress and a sink that takes the LINE kadrs it writes.
// The handlers hand it each line (add_line) while lines are collected, and
// call flush() at every COLOR kadr and after the last kadr.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"
#include "contour/numbering.h"
#include "platform/console.h"
#include "plot/kadr.h"

namespace mox {

// What the engine takes from the options of a run.
struct ContourSettings {
  bool hide = false;             // -K: hide nested outlines, print statistics
  bool number = false;           // -N: number the outline vertices
  uint16_t label_height = 40;    // -N<height>
  int16_t hatch_step = 0;        // -Z[-]<step>; 0 no hatching
  uint16_t hatch_attribute = 0;  // attribute word of the hatch lines
  bool pcb_output = false;       // -F: hatch and labels on colours 17 and 16
};

// Where the engine's lines go: each is written as a LINE kadr of the given
// attribute word, in the run's output form, not collected again.
class ContourSink {
 public:
  virtual ~ContourSink() = default;
  virtual void write_line(const int16_t* x, const int16_t* y, int32_t count,
                          uint16_t attribute) = 0;
  // Switches the pen to `colour` with a COLOR kadr, as the plot's own do.
  virtual void write_colour(uint8_t colour) = 0;
  // Draws `text` as a TEXT kadr at `at` with the given style word (height
  // in the high byte) and justification word.
  virtual void write_text(Point at, uint16_t style, uint16_t justification,
                          std::string_view text) = 0;
};

class ContourEngine {
 public:
  // `table` takes the vertex rows of numbering; it must be given with -N.
  ContourEngine(const ContourSettings& settings, Console& console, ContourSink& sink,
                TableRows* table = nullptr)
      : settings_(settings), console_(console), sink_(sink), table_(table) {}

  // A line of the current colour, its points and its width (the high byte
  // of the LINE kadr's attribute word).
  void add_line(PointWords points, uint8_t width);
  // True when nothing was collected since the last flush.
  bool empty() const { return store_.cursor == 0; }
  // Turns the lines of the colour just ended into outlines: lines of equal
  // width that meet are merged, each line of non-zero width becomes the
  // outline of its band, and outlines that touch or overlap are merged into
  // the outline of their union; the progress of each pass goes to the
  // console; with -K nested outlines are hidden and the statistics row of
  // `colour` is printed.  Then writes every entry through the sink, numbers
  // them (-N) and hatches them (-Z), and empties the store.  With nothing
  // collected it does and prints nothing.
  void flush(uint16_t colour);

  const ContourStore& store() const { return store_; }
  // True once the statistics table has been shown: the run then waits for
  // a key at its end.
  bool statistics_shown() const { return statistics_shown_; }

 private:
  void warn_if_too_wide();
  void run_passes(uint16_t colour);
  void emit_store();

  ContourSettings settings_;
  Console& console_;
  ContourSink& sink_;
  TableRows* table_;
  ContourStore store_;
  bool span_warned_ = false;       // the wide-drawing warning is given once a run
  bool statistics_shown_ = false;  // the statistics header is printed once a run
  NumberingCounters numbering_;    // contour numbers run on across colours
  std::vector<Point> hatch_crossings_;  // of one hatch line; keeps its room
};

}  // namespace mox
