// dump.cpp - one entry per kadr, field by field, on standard output.
#include "plot/dump.h"

#include <string>

#include "plot/kadr_types.h"

namespace mox {

bool dump_selected(Console& c, uint16_t dump_level, uint16_t depth) {
  if (dump_level == 0) return false;
  if (dump_level == 1) return depth == 0;
  for (uint16_t i = 0; i < depth; ++i) std::fputc('>', c.out);
  return true;
}

void dump_window(Console& c, const KadrView& k, const WindowWords& w) {
  c.print("\nWINDOW: (%d, %d, %d, %d)", w.word[0], w.word[1], w.word[2], w.word[3]);
  c.print("               (%d, %d, %d, %d)\n", w.word[4], w.word[5], w.word[6], w.word[7]);
  // Layer records of 8 bytes follow the eight header words.
  const uint8_t* rec = k.bytes() + 4 + 16;
  for (int32_t j = 8; j + 4 <= k.payload_length(); j += 4, rec += 8) {
    char name[7] = {};
    for (int i = 0; i < 6 && rec[i] != 0; ++i) name[i] = static_cast<char>(rec[i]);
    c.print("                Layer %-6s  Color %2d  Number %2d\n", name,
            static_cast<int8_t>(rec[6]), static_cast<int8_t>(rec[7]));
  }
}

void dump_color(Console& c, const KadrView& k) { c.print("COLOR %d\n", k.w()); }

void dump_eopoly(Console& c) { c.print("EOPOLY\n"); }

namespace {

// One labelled field of a group; fields not listed are not printed.
struct Field {
  int16_t word;
  const char* label;
};
struct GroupLayout {
  uint16_t type;
  int16_t size;
  int16_t field_count;
  Field fields[6];
};

constexpr GroupLayout kPoint(uint16_t type) {
  return {type, 2, 2, {{0, "x"}, {1, "y"}}};
}

constexpr GroupLayout kLayouts[] = {
    kPoint(kadr::LINE),
    kPoint(kadr::POLY),
    kPoint(kadr::PVOID),
    {kadr::CVOID, 4, 3, {{0, "x"}, {1, "y"}, {2, "r"}}},
    {kadr::ARC_3, 6, 6, {{0, "xc"}, {1, "yc"}, {2, "xn"}, {3, "yn"}, {4, "xk"}, {5, "yk"}}},
    {kadr::ARC, 6, 5, {{0, "x"}, {1, "y"}, {2, "r"}, {4, "n"}, {5, "k"}}},
    {kadr::CIRC, 6, 3, {{0, "x"}, {1, "y"}, {2, "r"}}},
    {kadr::FREC, 4, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
    {kadr::RECT, 4, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
};

const GroupLayout* layout_of(uint16_t type) {
  for (const auto& l : kLayouts)
    if (l.type == type) return &l;
  return nullptr;
}

// The body: group after group while payload words remain to be listed.
void print_groups(Console& c, const KadrView& k, const GroupLayout& layout) {
  const int32_t n = k.payload_length();
  for (int32_t base = 0; base < n; base += layout.size) {
    for (int f = 0; f < layout.field_count; ++f) {
      int32_t i = base + layout.fields[f].word;
      if (i < n) c.print("%s=%d,", layout.fields[f].label, k.word(i));
    }
  }
  c.print("\n");
}

}  // namespace

void dump_flsh(Console& c, const KadrView& k) {
  c.print("FLSH: (%d) apr=%d or=%d\n    ", k.payload_length(), k.t(), k.w());
  print_groups(c, k, kPoint(kadr::FLSH));
}

void dump_drawing(Console& c, const KadrView& k) {
  const GroupLayout* layout = layout_of(k.type());
  if (!layout) return;
  std::string name(kadr_name(k.type()));
  c.print("%s: (%d) t=%x w=%d\n    ", name.c_str(), k.payload_length(), k.t(),
                    k.w());
  print_groups(c, k, *layout);
}

namespace {

char horizontal_letter(unsigned code) {
  switch (code) {
    case 3: return 'C';
    case 4: return 'L';
    case 5: return 'R';
    default: return '?';
  }
}

char vertical_letter(unsigned code) {
  switch (code) {
    case 1: return 'T';
    case 2: return 'B';
    case 3: return 'C';
    default: return '?';
  }
}

}  // namespace

void dump_text(Console& c, const KadrView& k) {
  c.print("TEXT: (%d) t=%x w=%d\n    ", k.payload_length(), k.t(), k.w());
  uint16_t style = k.uword(2);
  uint16_t just = k.uword(3);
  c.print("x=%d,y=%d,f=%d,m=%d,j=%c%c \"", k.word(0), k.word(1), style & 3, (style >> 2) & 1,
          horizontal_letter((just >> 11) & 7), vertical_letter((just >> 8) & 7));
  // The string as stored, up to its zero byte and never past the payload.
  const uint8_t* s = k.bytes() + 12;
  size_t room = k.byte_length() > 12 ? k.byte_length() - 12 : 0;
  for (size_t i = 0; i < room && s[i] != 0; ++i) std::fputc(s[i], c.out);
  c.print("\"\n");
}

}  // namespace mox
