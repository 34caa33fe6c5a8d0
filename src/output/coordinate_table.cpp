// coordinate_table.cpp - sheets of the coordinate table: the page forms,
// the body rows of the two column groups, and the print of a sheet.
//
// The forms stand here as readable UTF-8 text and become code page 866
// bytes when the program is compiled: one byte per character, so columns
// are byte positions and every overlay works on the bytes of the file.
#include "output/coordinate_table.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace mox {

namespace {

using Line = CoordinateTable::Line;

// The capitals А to Я (U+0410 to U+042F), the only letters of the forms,
// are the bytes 0x80 to 0x9F of code page 866; everything else in the forms
// is ASCII.  A form line with any other character, or not exactly one line
// wide, stops the compilation.
constexpr Line cp866(std::u8string_view text) {
  Line line{};
  size_t n = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    uint8_t c = static_cast<uint8_t>(text[i]);
    uint8_t byte = c;
    if (c >= 0x80) {
      uint8_t next = i + 1 < text.size() ? static_cast<uint8_t>(text[i + 1]) : 0;
      if (c != 0xD0 || next < 0x90 || next > 0xAF) throw "form letter outside the code page table";
      byte = static_cast<uint8_t>(0x80 + (next - 0x90));
      ++i;
    }
    if (n == line.size()) throw "form line longer than a sheet is wide";
    line[n++] = byte;
  }
  if (n != line.size()) throw "form line narrower than a sheet";
  return line;
}

constexpr std::array<Line, 10> kFirstHeader = {
    cp866(u8"*****************************************************************"),
    cp866(u8"* ПЕРВИЧНАЯ ПРИМЕНЯЕМОСТЬ |                                     *"),
    cp866(u8"*                         |                                     *"),
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"*                                                               *"),
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"* ОБОЗН.|НОМЕР| КООРДИНАТЫ, МКМ | ОБОЗН.|НОМЕР| КООРДИНАТЫ, МКМ *"),
    cp866(u8"*ЭЛЕМЕН-|ВЕР- |-----------------|ЭЛЕМЕН-|ВЕР- |-----------------*"),
    cp866(u8"*  ТА   |ШИНЫ |   X    |   Y    |  ТА   |ШИНЫ |   X    |   Y    *"),
    cp866(u8"*-------|-----|--------|--------|-------|-----|--------|--------*"),
};

constexpr std::array<Line, 7> kFollowingHeader = {
    cp866(u8"*****************************************************************"),
    cp866(u8"*                                                               *"),
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"* ОБОЗН.|НОМЕР| КООРДИНАТЫ, МКМ | ОБОЗН.|НОМЕР| КООРДИНАТЫ, МКМ *"),
    cp866(u8"*ЭЛЕМЕН-|ВЕР- |-----------------|ЭЛЕМЕН-|ВЕР- |-----------------*"),
    cp866(u8"*  ТА   |ШИНЫ |   X    |   Y    |  ТА   |ШИНЫ |   X    |   Y    *"),
    cp866(u8"*-------|-----|--------|--------|-------|-----|--------|--------*"),
};

constexpr std::array<Line, 18> kFirstFooter = {
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"*                                                               *"),
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"*   |   |            |    |        |                            *"),
    cp866(u8"*   |   |            |    |        |                            *"),
    cp866(u8"*ИЗМ| Л |  N ДОКУМ   |ПОДП|  ДАТА  |                            *"),
    cp866(u8"*-------|------------|----|--------|----------------------------*"),
    cp866(u8"*РАЗРАБ.|            |    |        |                 |ЛИТ|Л|Л-В *"),
    cp866(u8"*ПРОВ.  |            |    |        |                 |   | |    *"),
    cp866(u8"*       |            |    |        |                 |---|-|----*"),
    cp866(u8"*Н.КОНТР|            |    |        |                 |   |1|    *"),
    cp866(u8"*УТВ.   |            |    |        |                 |----------*"),
    cp866(u8"*       |            |    |        |                 |          *"),
    cp866(u8"*****************************************************************"),
    cp866(u8"*          |              |          |           |              *"),
    cp866(u8"*ИНВ N ПОДЛ| ПОДП И ДАТА  |ВЗАМ ИНВ N|ИНВ N ДУБЛ | ПОДП И ДАТА  *"),
    cp866(u8"*****************************************************************"),
    cp866(u8"*                         ГОСТ 2.004-79   ФОРМАТ A4             *"),
};

constexpr std::array<Line, 11> kFollowingFooter = {
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"*                                                               *"),
    cp866(u8"*---------------------------------------------------------------*"),
    cp866(u8"*   |   |            |    |        |                       |ЛИСТ*"),
    cp866(u8"*   |   |            |    |        |                       |----*"),
    cp866(u8"*ИЗМ| Л |  N ДОКУМ   |ПОДП|  ДАТА  |                       |    *"),
    cp866(u8"*****************************************************************"),
    cp866(u8"*          |              |          |           |              *"),
    cp866(u8"*ИНВ N ПОДЛ| ПОДП И ДАТА  |ВЗАМ ИНВ N|ИНВ N ДУБЛ | ПОДП И ДАТА  *"),
    cp866(u8"*****************************************************************"),
    cp866(u8"*                         ГОСТ 2.004-79   ФОРМАТ A4             *"),
};

constexpr Line kBlankRow =
    cp866(u8"*       |     |        |        |       |     |        |        *");
constexpr std::string_view kSeparator = "-------|-----|--------|--------";

constexpr int32_t kSheetLines = 60;
// Columns of the left group; the right group lies one group further on.
constexpr size_t kGroupShift = 32;
constexpr size_t kSeparatorAt = 1;
constexpr size_t kDesignationAt = 2;
constexpr size_t kVertexAt = 9;
constexpr size_t kXAt = 16;
constexpr size_t kYAt = 25;
// The sheet number goes into the sixth footer line: under "ЛИСТ" on the
// following sheets, beside the title block on the first.
constexpr size_t kNumberLine = 5;
constexpr size_t kNumberAt = 60;

constexpr uint8_t kLineEnd[] = {'\r', '\n'};
constexpr uint8_t kFormFeedLine[] = {'\f', '\r', '\n'};

// A number right-aligned in at least `width` characters, padded with
// spaces ("%5d", "%4d", "%6ld", "%3d"); a longer one keeps all its digits.
struct Number {
  char text[16];
  size_t size;
};
Number right_aligned(int32_t value, int width) {
  Number n{};
  int written = std::snprintf(n.text, sizeof n.text, "%*ld", width, static_cast<long>(value));
  n.size = static_cast<size_t>(written);
  return n;
}

// Copies the text over a body row from column `at`.  Every 16-bit value
// fits inside the row, run-on included; the bound keeps it so.
void overlay_text(Line& row, size_t at, std::string_view text) {
  size_t n = std::min(text.size(), row.size() - at);
  std::copy_n(text.begin(), n, row.begin() + static_cast<ptrdiff_t>(at));
}
void overlay_text(Line& row, size_t at, const Number& number) {
  overlay_text(row, at, std::string_view(number.text, number.size));
}

// Copies a sheet number over the footer line; a number too long for the
// frame lengthens the line rather than lose a digit.
void overlay_text(std::vector<uint8_t>& line, size_t at, const Number& number) {
  if (line.size() < at + number.size) line.resize(at + number.size);
  std::copy_n(number.text, number.size, line.begin() + static_cast<ptrdiff_t>(at));
}

// One plot unit is 5 um; the difference is formed in 32 bits, so a window
// wider than the 16-bit span still lists true distances.
int32_t micrometres(int16_t v, int16_t origin) { return 5 * (int32_t{v} - int32_t{origin}); }

}  // namespace

CoordinateTable::CoordinateTable(ByteSink& out)
    : out_(out),
      header_{kFirstHeader.data(), static_cast<int32_t>(kFirstHeader.size())},
      footer_{kFirstFooter.data(), static_cast<int32_t>(kFirstFooter.size())},
      number_line_(kFirstFooter[kNumberLine].begin(), kFirstFooter[kNumberLine].end()) {
  rows_.fill(kBlankRow);
}

int32_t CoordinateTable::body_rows() const { return kSheetLines - header_.count - footer_.count; }

void CoordinateTable::put_table_row(int16_t designation, int16_t vertex, int16_t x, int16_t y,
                                    int16_t last_designated, int16_t xmin, int16_t ymin) {
  // Printed, not asked for: at the top of a group a row without one shows
  // the number of its contour.
  int16_t shown = designation;
  if (row_ >= body_rows()) {
    // The current column group is full (the counters start past the end,
    // so the first row opens sheet 1).
    row_ = 0;
    if (right_group_ == 0) {
      right_group_ = 1;
    } else {
      if (sheet_ != 0) {
        print_sheet(false);
        header_ = {kFollowingHeader.data(), static_cast<int32_t>(kFollowingHeader.size())};
        footer_ = {kFollowingFooter.data(), static_cast<int32_t>(kFollowingFooter.size())};
        number_line_.assign(kFollowingFooter[kNumberLine].begin(),
                            kFollowingFooter[kNumberLine].end());
      }
      ++sheet_;
      for (int32_t i = 0; i < header_.count; ++i) append_line(header_.lines[i].data(), kLineWidth);
      write_pending();
      right_group_ = 0;
    }
    // A separator never opens a column group.
    if (designation == -1) return;
    if (designation == 0) shown = last_designated;
  }

  Line& r = rows_[static_cast<size_t>(row_)];
  size_t group = right_group_ != 0 ? kGroupShift : 0;
  if (designation == -1) {
    overlay_text(r, group + kSeparatorAt, kSeparator);
  } else {
    if (shown > 0) overlay_text(r, group + kDesignationAt, right_aligned(shown, 5));
    overlay_text(r, group + kVertexAt, right_aligned(vertex, 4));
    overlay_text(r, group + kXAt, right_aligned(micrometres(x, xmin), 6));
    overlay_text(r, group + kYAt, right_aligned(micrometres(y, ymin), 6));
  }
  row_ = static_cast<int16_t>(row_ + 1);
}

void CoordinateTable::finish_table() {
  if (sheet_ == 0) return;
  print_sheet(true);
}

// The body rows of the sheet in progress (left blank for the next sheet),
// its footer and the form feed line.  The first sheet carries a printed 1
// in its title block, so it gets its number here only as the last sheet.
void CoordinateTable::print_sheet(bool last) {
  int32_t rows = body_rows();
  for (int32_t i = 0; i < rows; ++i) {
    Line& r = rows_[static_cast<size_t>(i)];
    append_line(r.data(), r.size());
    r = kBlankRow;
  }
  if (sheet_ > 1 || last) overlay_text(number_line_, kNumberAt, right_aligned(sheet_, 3));
  for (int32_t i = 0; i < footer_.count; ++i) {
    if (i == static_cast<int32_t>(kNumberLine)) {
      append_line(number_line_.data(), number_line_.size());
    } else {
      append_line(footer_.lines[i].data(), kLineWidth);
    }
  }
  pending_.insert(pending_.end(), std::begin(kFormFeedLine), std::end(kFormFeedLine));
  write_pending();
}

void CoordinateTable::append_line(const uint8_t* bytes, size_t count) {
  pending_.insert(pending_.end(), bytes, bytes + count);
  pending_.insert(pending_.end(), std::begin(kLineEnd), std::end(kLineEnd));
}

void CoordinateTable::write_pending() {
  out_.write(pending_.data(), pending_.size());
  pending_.clear();
}

}  // namespace mox
