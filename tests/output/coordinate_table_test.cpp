// coordinate_table_test.cpp - the coordinate table document: whole files
// compared byte for byte with expected documents kept as UTF-8 text under
// fixtures/ (LF line ends), turned here into the code page 866 bytes and
// CR LF line ends of the file.
#include "output/coordinate_table.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_io.h"

namespace mox::test {
namespace {

using Bytes = std::vector<uint8_t>;

// UTF-8 text as the file holds it: the capitals А..Я as 0x80..0x9F, each
// LF as CR LF.  Every line but the form feed line must be 65 characters,
// so a damaged fixture fails here rather than as a difference later.
Bytes as_dos_cp866(const std::string& text) {
  Bytes out;
  size_t column = 0;
  size_t line = 1;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    if (c == '\n') {
      bool form_feed = column == 1 && out.back() == '\f';
      EXPECT_TRUE(column == 65 || form_feed) << "fixture line " << line << " has " << column;
      out.push_back('\r');
      out.push_back('\n');
      column = 0;
      ++line;
      continue;
    }
    uint32_t code = c;
    if (c >= 0xC0 && c < 0xE0 && i + 1 < text.size()) {
      code = ((c & 0x1Fu) << 6) | (static_cast<uint8_t>(text[++i]) & 0x3Fu);
    } else if (c >= 0x80) {
      ADD_FAILURE() << "fixture line " << line << ": unexpected byte " << int{c};
    }
    if (code >= 0x410 && code <= 0x42F) {
      out.push_back(static_cast<uint8_t>(0x80 + (code - 0x410)));
    } else if (code < 0x80) {
      out.push_back(static_cast<uint8_t>(code));
    } else {
      ADD_FAILURE() << "fixture line " << line << ": no code page 866 letter for U+" << std::hex
                    << code;
    }
    ++column;
  }
  return out;
}

Bytes fixture(const std::string& name) {
  std::filesystem::path path = std::filesystem::path(__FILE__).parent_path() / "fixtures" / name;
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << "cannot read " << path;
  std::ostringstream text;
  text << in.rdbuf();
  return as_dos_cp866(text.str());
}

// The first `lines` lines of a document: what the file holds while the
// rest waits in the sheet in progress.
Bytes first_lines(const Bytes& document, size_t lines) {
  size_t at = 0;
  for (size_t n = 0; n < lines && at < document.size(); ++at) {
    if (document[at] == '\n') ++n;
  }
  return Bytes(document.begin(), document.begin() + static_cast<ptrdiff_t>(at));
}

struct Vertex {
  int16_t x;
  int16_t y;
  int16_t xmin = 0;  // the window corner in force for this vertex
  int16_t ymin = 0;
};

// Rows as numbering hands them over: every contour but the first opens
// with a separator, its first row carries its number, vertices count from
// 1 within each contour.
struct Numbering {
  CoordinateTable& table;
  int16_t contour = 1;
  int16_t last_designated = -1;

  void add(const std::vector<Vertex>& vertices) {
    int16_t vertex = 1;
    for (const Vertex& v : vertices) {
      if (contour != last_designated) {
        last_designated = contour;
        if (contour != 1) table.put_table_row(-1, 0, 0, 0, last_designated, v.xmin, v.ymin);
        table.put_table_row(contour, vertex, v.x, v.y, last_designated, v.xmin, v.ymin);
      } else {
        table.put_table_row(0, vertex, v.x, v.y, last_designated, v.xmin, v.ymin);
      }
      ++vertex;
    }
    ++contour;
  }
};

std::vector<Vertex> square(int16_t x0, int16_t y0) {
  auto at = [&](int16_t dx, int16_t dy) {
    return Vertex{static_cast<int16_t>(x0 + dx), static_cast<int16_t>(y0 + dy), x0, y0};
  };
  return {at(0, 0), at(0, 100), at(100, 100), at(100, 0)};
}

// x and y of vertex v (from 1) of contour c in the separators document.
std::vector<Vertex> run_of(int16_t c, int16_t count) {
  std::vector<Vertex> vs;
  for (int16_t v = 1; v <= count; ++v) {
    vs.push_back({static_cast<int16_t>(100 * c + v), static_cast<int16_t>(1000 - v)});
  }
  return vs;
}

TEST(CoordinateTable, OneContourOfFourVerticesIsOneSheetNumberedOne) {
  // The window corner lists as 0, 0, and 100 units from it as 500 um:
  // the same document whatever the window's place on the plot.
  for (auto [x0, y0] : {std::pair<int16_t, int16_t>{0, 0}, {-200, 300}, {32000, -32768}}) {
    MemorySink sink;
    CoordinateTable table(sink);
    Numbering numbering{table};
    numbering.add(square(x0, y0));
    table.finish_table();
    EXPECT_EQ(sink.data, fixture("cot_one_square.txt")) << "window at " << x0 << ", " << y0;
  }
}

TEST(CoordinateTable, RowsFillTheLeftGroupThenTheRightThenSheetTwo) {
  // One contour of 70 vertices: the 33rd and the 65th row open a column
  // group and repeat the contour number; sheet 2 carries its number under
  // the sheet box as the last sheet.
  std::vector<Vertex> vertices;
  for (int16_t v = 1; v <= 70; ++v) {
    vertices.push_back({static_cast<int16_t>(-1300 + 10 * v), static_cast<int16_t>(2000 + 25 * v),
                        -1000, 2000});
  }
  const Bytes expected = fixture("cot_long_contour.txt");

  MemorySink sink;
  CoordinateTable table(sink);
  Numbering numbering{table};
  numbering.add(std::vector<Vertex>(vertices.begin(), vertices.begin() + 64));
  // Sheet 1 is full but not printed: only its header has been written.
  EXPECT_EQ(sink.data, first_lines(expected, 10));

  // The 65th row prints sheet 1 and the header of sheet 2.
  const Vertex& v65 = vertices[64];
  table.put_table_row(0, 65, v65.x, v65.y, numbering.last_designated, v65.xmin, v65.ymin);
  EXPECT_EQ(sink.data, first_lines(expected, 60 + 1 + 7));

  for (int16_t v = 66; v <= 70; ++v) {
    const Vertex& vx = vertices[static_cast<size_t>(v - 1)];
    table.put_table_row(0, v, vx.x, vx.y, numbering.last_designated, vx.xmin, vx.ymin);
  }
  table.finish_table();
  EXPECT_EQ(sink.data, expected);
}

TEST(CoordinateTable, SeparatorsAtTheTopOfAGroupAreDroppedAndSheetsAreNumbered) {
  // Contour 2's separator falls on the top of the right group and contour
  // 3's on the top of sheet 2: both are dropped, and the rows after them
  // carry their contour numbers.  Contours 4 and 5 are separated in the
  // body; contour 5 runs on through the right group of sheet 2 onto sheet
  // 3.  Sheet 2 is numbered when sheet 3 begins, sheet 3 as the last.
  MemorySink sink;
  CoordinateTable table(sink);
  Numbering numbering{table};
  numbering.add(run_of(1, 32));
  numbering.add(run_of(2, 32));
  numbering.add(run_of(3, 3));
  numbering.add(run_of(4, 2));
  numbering.add(run_of(5, 80));
  table.finish_table();
  EXPECT_EQ(sink.data, fixture("cot_separators.txt"));
}

TEST(CoordinateTable, WindowWiderThanTheSixteenBitSpanListsTrueMicrometres) {
  // Distances of up to 65535 units from the window corner, either way:
  // seven-character values run on to the right within their columns.
  std::vector<Vertex> contour1 = {
      {-20000, 20000, -20000, 20000},
      {20000, 20000, -20000, 20000},
      {20000, -20000, -20000, 20000},
      {-19900, 20000, -20000, 20000},
  };
  for (int16_t v = 5; v <= 33; ++v) {
    contour1.push_back({static_cast<int16_t>(-20000 + v), static_cast<int16_t>(20000 + v), -20000,
                        20000});
  }
  MemorySink sink;
  CoordinateTable table(sink);
  Numbering numbering{table};
  numbering.add(contour1);
  numbering.add({{-32768, 32767, 32767, -32768}, {32767, -32768, -32768, 32767}});
  table.finish_table();
  EXPECT_EQ(sink.data, fixture("cot_wide_window.txt"));
}

TEST(CoordinateTable, NoRowWritesNothing) {
  MemorySink sink;
  {
    CoordinateTable table(sink);
    table.finish_table();
  }
  EXPECT_TRUE(sink.data.empty());
}

}  // namespace
}  // namespace mox::test
