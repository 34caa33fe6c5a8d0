// numbering.h - contour numbering: every entry left in the store gets a
// running number, drawn as a label at its starting vertex, and each of its
// vertices becomes a row of the coordinate table.
#pragma once

#include <cstdint>
#include <string_view>

#include "contour/contour_store.h"
#include "platform/console.h"

namespace mox {

class ContourSink;

// Where the vertex rows go: the coordinate table of the run.  Designation
// -1 asks for a separator row, 0 for a row without designation, a positive
// value for a row that carries it; last_designated is the contour number
// of the last row that carried one, repeated at the top of a column.
class TableRows {
 public:
  virtual ~TableRows() = default;
  virtual void put_table_row(int16_t designation, int16_t vertex, int16_t x, int16_t y,
                             int16_t last_designated) = 0;
};

// The counters of numbering; they run on across the colours of a run.
struct NumberingCounters {
  int16_t contour_number = 1;   // the number the next entry gets
  int16_t vertex_number = 0;    // the row of the entry being listed
  int16_t last_designated = -1; // the contour number of the last designated row
};

struct NumberingSettings {
  uint16_t label_height = 40;  // its low byte is the height of the labels
  bool pcb_output = false;     // labels on colour 16 for the database, else 2
};

// The starting vertex of an entry of n points: the first of points 0 to
// n - 2 with the smallest x + y, the sum in 32 bits, so every entry has one.
int32_t starting_vertex(ConstEntry e);

// Numbers the entries of the store in order: the label colour, then per
// entry its rows from the starting vertex round to the point before it (the
// last point never gets a row) and its label, the number in five columns
// with its top right corner at the starting vertex.
void number_contours(const ContourStore& store, const NumberingSettings& settings,
                     NumberingCounters& counters, Console& console, ContourSink& sink,
                     TableRows& table);

}  // namespace mox
