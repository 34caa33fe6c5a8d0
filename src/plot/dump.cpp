// dump.cpp - one entry per kadr, field by field, on standard output.
#include "plot/dump.h"

#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#include "base/word16.h"

#include "plot/kadr_types.h"

namespace mox {

namespace {

// The four characters of each number 0..9999 with its leading zeros, the
// first in the low byte: 40 KB, which stays in the cache over a listing.
struct FourDigits {
  uint32_t text[10000];
  constexpr FourDigits() : text() {
    for (uint32_t i = 0; i < 10000; ++i)
      text[i] = ('0' + i / 1000) | ('0' + i / 100 % 10) << 8 | ('0' + i / 10 % 10) << 16 |
                ('0' + i % 10) << 24;
  }
};
constexpr FourDigits kFourDigits;

// A word as %d gives it, written at `to` with up to eight bytes stored
// whatever its length (the room asked for covers them); returns the end of
// its text.  Five digit places are filled from a lone digit and four from
// the table without a branch on the length, and the leading zeros shifted
// out: the coordinates of a listing come in every length, and a branch on
// it would guess wrong on a good part of them.
inline char* put_word(char* to, int16_t v) {
  const bool negative = v < 0;
  *to = '-';
  to += negative;
  const uint32_t u = negative ? 0u - static_cast<uint32_t>(int32_t{v}) : static_cast<uint32_t>(v);
  const uint32_t digits = 1u + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000);
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t high = u / 10000;  // 0..3
    uint64_t text = (uint64_t{'0'} + high) | uint64_t{kFourDigits.text[u - high * 10000]} << 8;
    text >>= 8 * (5 - digits);
    std::memcpy(to, &text, sizeof text);
  } else {
    uint32_t rest = u;
    for (uint32_t i = digits; i > 0; --i, rest /= 10) to[i - 1] = static_cast<char>('0' + rest % 10);
  }
  return to + digits;
}

// Any other number as %d: written back to front.
char* put_number(char* to, int64_t v) {
  uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
  if (v < 0) *to++ = '-';
  char digits[20];
  int n = 0;
  do {
    digits[n++] = static_cast<char>('0' + u % 10);
    u /= 10;
  } while (u != 0);
  while (n > 0) *to++ = digits[--n];
  return to;
}

// The text of one entry, built by hand straight into the console's block
// for standard output: a listing of a large plot is mostly numbers, and
// printf's parsing of its format for every field would cost more than the
// rest of the run.
class Entry {
 public:
  explicit Entry(Console& c) : c_(c), to_(c.out_room(kRoom)), end_(c.room_end()) {}
  ~Entry() { c_.out_commit(to_); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // A short text: a literal or a kadr's name.
  Entry& text(std::string_view s) {
    if (s.size() + kField > static_cast<size_t>(end_ - to_)) {
      c_.out_commit(to_);
      c_.write(s.data(), s.size());
      take_room();
      return *this;
    }
    std::memcpy(to_, s.data(), s.size());
    to_ += s.size();
    return *this;
  }
  // A literal: its length known here, so the copy is a few stores.
  template <size_t N>
  Entry& text(const char (&s)[N]) {
    make_room();
    std::memcpy(to_, s, N - 1);
    to_ += N - 1;
    return *this;
  }
  // As %d.
  Entry& number(int64_t v) {
    make_room();
    to_ = v >= -32768 && v <= 32767 ? put_word(to_, static_cast<int16_t>(v)) : put_number(to_, v);
    return *this;
  }
  // As "label=%d,", for labels of at most two letters.
  void field(const char* label, int16_t v) {
    make_room();
    char* to = to_;
    *to++ = label[0];
    if (label[1] != 0) *to++ = label[1];
    *to++ = '=';
    to = put_word(to, v);
    *to++ = ',';
    to_ = to;
  }
  // The points of a kadr, as "x=%d,y=%d," for each, straight from its words.
  void points(const uint8_t* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i, words += 4) {
      make_room();
      char* to = to_;
      to[0] = 'x';
      to[1] = '=';
      to = put_word(to + 2, load_s16(words));
      to[0] = ',';
      to[1] = 'y';
      to[2] = '=';
      to = put_word(to + 3, load_s16(words + 2));
      *to++ = ',';
      to_ = to;
    }
  }
  // The head of an entry, in one piece: the opening ("LINE: (", padded to
  // 16 bytes), the length, then "<t_label>" t, "<w_label>" w and "\n    ",
  // t in hexadecimal or decimal.
  template <size_t T, size_t W>
  void head(const char (&opening)[16], size_t opening_length, int32_t length,
            const char (&t_label)[T], uint8_t t, bool t_hex, const char (&w_label)[W], uint8_t w) {
    make_room();
    char* to = to_;
    std::memcpy(to, opening, 16);
    to = length <= 32767 ? put_word(to + opening_length, static_cast<int16_t>(length))
                         : put_number(to + opening_length, length);
    std::memcpy(to, t_label, T - 1);
    to += T - 1;
    if (t_hex) {
      static constexpr char kDigits[] = "0123456789abcdef";
      const bool two = t >= 16;
      to[0] = kDigits[two ? t >> 4 : t];
      to[1] = kDigits[t & 15];
      to += 1 + two;
    } else {
      to = put_word(to, t);
    }
    std::memcpy(to, w_label, W - 1);
    to = put_word(to + W - 1, w);
    std::memcpy(to, "\n    ", 5);
    to_ = to + 5;
  }
  // As %x.
  Entry& hex(uint32_t v) {
    make_room();
    static constexpr char kDigits[] = "0123456789abcdef";
    char digits[8];
    int n = 0;
    do {
      digits[n++] = kDigits[v & 15];
      v >>= 4;
    } while (v != 0);
    while (n > 0) *to_++ = digits[--n];
    return *this;
  }

 private:
  // Room for the longest field, point or number and the bytes stored
  // beyond its text.
  static constexpr size_t kField = 64;
  static constexpr size_t kRoom = 4096;

  void make_room() {
    if (static_cast<size_t>(end_ - to_) < kField) {
      c_.out_commit(to_);
      take_room();
    }
  }
  void take_room() {
    to_ = c_.out_room(kRoom);
    end_ = c_.room_end();
  }

  Console& c_;
  char* to_;
  char* end_;
};

}  // namespace

bool dump_selected(Console& c, uint16_t dump_level, uint16_t depth) {
  if (dump_level == 0) return false;
  if (dump_level == 1) return depth == 0;
  if (depth == 0) return true;
  char* to = c.out_room(depth);
  std::memset(to, '>', depth);
  c.out_commit(to + depth);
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

void dump_color(Console& c, const KadrView& k) { Entry(c).text("COLOR ").number(k.w()).text("\n"); }

void dump_eopoly(Console& c) { Entry(c).text("EOPOLY\n"); }

namespace {

// One labelled field of a group; fields not listed are not printed.
struct Field {
  int16_t word;
  const char* label;
};
struct GroupLayout {
  uint16_t type;
  std::string_view name;
  int16_t size;
  int16_t field_count;
  Field fields[6];
};

constexpr GroupLayout kPoint(uint16_t type, std::string_view name) {
  return {type, name, 2, 2, {{0, "x"}, {1, "y"}}};
}

// "NAME: (" padded to 16 bytes, so the head copies it in one move.
struct Opening {
  char text[16];
  size_t length;
};
constexpr Opening opening_of(std::string_view name) {
  Opening o{};
  size_t at = 0;
  for (char ch : name) o.text[at++] = ch;
  for (char ch : std::string_view(": (")) o.text[at++] = ch;
  o.length = at;
  return o;
}

constexpr GroupLayout kLayouts[] = {
    kPoint(kadr::LINE, "LINE"),
    kPoint(kadr::POLY, "POLY"),
    kPoint(kadr::PVOID, "PVOID"),
    {kadr::CVOID, "CVOID", 4, 3, {{0, "x"}, {1, "y"}, {2, "r"}}},
    {kadr::ARC_3, "ARC_3", 6, 6, {{0, "xc"}, {1, "yc"}, {2, "xn"}, {3, "yn"}, {4, "xk"}, {5, "yk"}}},
    {kadr::ARC, "ARC", 6, 5, {{0, "x"}, {1, "y"}, {2, "r"}, {4, "n"}, {5, "k"}}},
    {kadr::CIRC, "CIRC", 6, 3, {{0, "x"}, {1, "y"}, {2, "r"}}},
    {kadr::FREC, "FREC", 4, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
    {kadr::RECT, "RECT", 4, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
};

constexpr auto kOpenings = [] {
  std::array<Opening, std::size(kLayouts)> o{};
  for (size_t i = 0; i < o.size(); ++i) o[i] = opening_of(kLayouts[i].name);
  return o;
}();

// The layout of a type and its index in kLayouts.
const GroupLayout* layout_of(uint16_t type, size_t& index) {
  for (size_t i = 0; i < std::size(kLayouts); ++i) {
    if (kLayouts[i].type == type) {
      index = i;
      return &kLayouts[i];
    }
  }
  return nullptr;
}

// The body: group after group while payload words remain to be listed.
void print_groups(Entry& e, const KadrView& k, const GroupLayout& layout) {
  const int32_t n = k.payload_length();
  if (layout.size == 2) {
    // Points, most of any listing: x and y of each, then a lone x.
    e.points(k.bytes() + 4, n / 2);
    if (n % 2 != 0) e.field("x", k.word(n - 1));
    e.text("\n");
    return;
  }
  for (int32_t base = 0; base < n; base += layout.size) {
    for (int f = 0; f < layout.field_count; ++f) {
      int32_t i = base + layout.fields[f].word;
      if (i < n) e.field(layout.fields[f].label, k.word(i));
    }
  }
  e.text("\n");
}

}  // namespace

void dump_flsh(Console& c, const KadrView& k) {
  static constexpr Opening kFlsh = opening_of("FLSH");
  Entry e(c);
  e.head(kFlsh.text, kFlsh.length, k.payload_length(), ") apr=", k.t(), false, " or=", k.w());
  print_groups(e, k, kPoint(kadr::FLSH, "FLSH"));
}

void dump_drawing(Console& c, const KadrView& k) {
  size_t index = 0;
  const GroupLayout* layout = layout_of(k.type(), index);
  if (!layout) return;
  Entry e(c);
  const Opening& opening = kOpenings[index];
  e.head(opening.text, opening.length, k.payload_length(), ") t=", k.t(), true, " w=", k.w());
  print_groups(e, k, *layout);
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
  size_t length = 0;
  while (length < room && s[length] != 0) ++length;
  c.write(reinterpret_cast<const char*>(s), length);
  c.write("\"\n", 2);
}

}  // namespace mox
