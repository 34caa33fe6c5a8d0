// numbering.cpp - the starting vertex, the table rows of one entry with the
// separator and designation rules, and the label.
#include "contour/numbering.h"

#include <cstdio>

#include "base/word16.h"
#include "contour/contour_engine.h"

namespace mox {

namespace {

// The label's justification word: top right, height below 256.
constexpr uint16_t kLabelJustification = 0x2900;

// One vertex row: the first row of a contour carries its number, and every
// contour but the run's first is set off by a separator row before it.
void table_vertex(NumberingCounters& c, TableRows& table, int16_t x, int16_t y) {
  if (c.contour_number != c.last_designated) {
    c.last_designated = c.contour_number;
    if (c.contour_number != 1) table.put_table_row(-1, 0, 0, 0, c.last_designated);
    table.put_table_row(c.contour_number, c.vertex_number, x, y, c.last_designated);
  } else {
    table.put_table_row(0, c.vertex_number, x, y, c.last_designated);
  }
}

void list_vertex(NumberingCounters& c, TableRows& table, ConstEntry e, int32_t k) {
  table_vertex(c, table, e.xs()[k], e.ys()[k]);
  c.vertex_number = add16(c.vertex_number, 1);
}

void number_entry(ConstEntry e, const NumberingSettings& settings, NumberingCounters& c,
                  ContourSink& sink, TableRows& table) {
  const int32_t n = e.points();
  const int32_t start = starting_vertex(e);
  c.vertex_number = 1;
  for (int32_t k = start; k <= n - 2; ++k) list_vertex(c, table, e, k);
  for (int32_t k = 0; k < start; ++k) list_vertex(c, table, e, k);
  char label[16];
  std::snprintf(label, sizeof label, "%5d", static_cast<int>(c.contour_number));
  const auto style = static_cast<uint16_t>((settings.label_height & 0xFF) << 8);
  sink.write_text(Point{e.xs()[start], e.ys()[start]}, style, kLabelJustification, label);
  c.contour_number = add16(c.contour_number, 1);
}

}  // namespace

int32_t starting_vertex(ConstEntry e) {
  const int32_t n = e.points();
  int32_t best = 0;
  int32_t best_sum = int32_t{e.xs()[0]} + e.ys()[0];
  for (int32_t k = 1; k <= n - 2; ++k) {
    const int32_t sum = int32_t{e.xs()[k]} + e.ys()[k];
    if (sum < best_sum) {
      best = k;
      best_sum = sum;
    }
  }
  return best;
}

void number_contours(const ContourStore& store, const NumberingSettings& settings,
                     NumberingCounters& counters, Console& console, ContourSink& sink,
                     TableRows& table) {
  console.message("\r  Numbering ...");
  sink.write_colour(settings.pcb_output ? 16 : 2);
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    number_entry(e, settings, counters, sink, table);
    at += e.words();
  }
  console.message("\r               \r");
}

}  // namespace mox
