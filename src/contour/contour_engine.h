// contour_engine.h - the lines of one colour, collected and turned into
// closed outlines.
//
// The engine knows nothing of the run: it is built from plain settings, a
// console for its progress and a sink that takes the LINE kadrs it writes.
// The handlers hand it each line (add_line) while lines are collected, and
// call flush() at every COLOR kadr and after the last kadr.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/point.h"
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
};

// Scratch node of outline normalisation.
struct OutlineNode {
  int16_t x = 0;
  int16_t y = 0;
  int32_t next = -1;  // index of the next node, -1 for none
  int32_t twin = -1;  // the node at the same crossing on the other track, -1 for none
};

// The contour store: entries one after another in two parallel buffers, n
// points behind 3 header words each.
//
//   word of the entry   X buffer          Y buffer
//   0                   count n           width (0 for an outline)
//   1                   x_min             y_min
//   2                   x_max             y_max
//   3 .. n + 2          x of the points   y of the points
//
// The buffers grow as lines arrive and keep their room between colours, so
// collecting a line allocates nothing once the store has grown.
struct ContourStore {
  std::vector<int16_t> x;          // X buffer
  std::vector<int16_t> y;          // Y buffer
  size_t cursor = 0;               // one past the last committed entry, in both
  std::vector<OutlineNode> nodes;  // scratch of normalisation
};

// Header words of an entry.
constexpr size_t kEntryHeaderWords = 3;

class ContourEngine {
 public:
  ContourEngine(const ContourSettings& settings, Console& console, ContourSink& sink)
      : settings_(settings), console_(console), sink_(sink) {}

  // A line of the current colour, its points and its width (the high byte
  // of the LINE kadr's attribute word).
  void add_line(PointWords points, uint8_t width);
  // True when nothing was collected since the last flush.
  bool empty() const { return store_.cursor == 0; }
  // Writes what the lines of the colour just ended make, through the sink,
  // and empties the store.
  void flush();

  const ContourStore& store() const { return store_; }

 private:
  void commit_entry(size_t at);
  void emit_entry(size_t at);

  ContourSettings settings_;
  Console& console_;
  ContourSink& sink_;
  ContourStore store_;
};

}  // namespace mox
