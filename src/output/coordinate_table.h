// coordinate_table.h - the coordinate table document of numbered contours
// (the ".cot" file): A4 sheets with a frame and a title block, each listing
// vertices in two column groups.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/file_io.h"

namespace mox {

// Rows arrive one by one and wait in the body of the sheet in progress; a
// sheet reaches the file when the first row that does not fit on it
// arrives, or when the table is finished.  The file is a DOS text file in
// code page 866 (CR LF line ends) whatever the host.
class CoordinateTable {
 public:
  // Every line of a sheet, frame included, is this many characters.
  static constexpr int32_t kLineWidth = 65;
  using Line = std::array<uint8_t, kLineWidth>;

  explicit CoordinateTable(ByteSink& out);
  CoordinateTable(const CoordinateTable&) = delete;
  CoordinateTable& operator=(const CoordinateTable&) = delete;

  // One row of the table.  designation -1 is a separator row (vertex, x and
  // y are ignored; one that would open a column group is dropped); 0 leaves
  // the designation column blank, except at the top of a column group,
  // where last_designated (the contour number of the last row that carried
  // one) is repeated; a positive designation is printed.  x and y are plot
  // coordinates, listed in micrometres from the window corner (xmin, ymin),
  // 5 um to the unit.
  void put_table_row(int16_t designation, int16_t vertex, int16_t x, int16_t y,
                     int16_t last_designated, int16_t xmin, int16_t ymin);

  // Writes the sheet in progress as the last one, with its number in the
  // title block (also when it is the only sheet).  Writes nothing when no
  // row ever came.  Called once, after the last row.
  void finish_table();

 private:
  struct Form {
    const Line* lines;
    int32_t count;
  };

  int32_t body_rows() const;
  void print_sheet(bool last);
  void append_line(const uint8_t* bytes, size_t count);
  void write_pending();

  ByteSink& out_;
  int16_t row_ = 30000;          // next body row in the current column group
  int16_t right_group_ = 30000;  // 0 while the left group fills
  int32_t sheet_ = 0;            // sheet in progress, 0 before the first
  Form header_;
  Form footer_;
  // The sixth footer line of the current form, with the sheet number last
  // overlaid on it.
  std::vector<uint8_t> number_line_;
  std::array<Line, 42> rows_;
  std::vector<uint8_t> pending_;  // the lines of one print, written at once
};

}  // namespace mox
