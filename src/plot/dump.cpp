// dump.cpp - one entry per kadr, field by field, on standard output.
#include "plot/dump.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "base/word16.h"

#include "plot/kadr_types.h"

namespace mox {

namespace {

// The text of every 16-bit word as %d gives it, made once: nearly every
// number of a listing is a word, and a copy costs less than its digits.
struct WordText {
  char chars[7];
  uint8_t length;
};

const WordText* word_texts() {
  static const std::vector<WordText> table = [] {
    std::vector<WordText> t(65536);
    for (uint32_t u = 0; u < 65536; ++u) {
      int32_t v = static_cast<int16_t>(static_cast<uint16_t>(u));
      WordText& w = t[u];
      char digits[6];
      int n = 0;
      uint32_t a = v < 0 ? static_cast<uint32_t>(-v) : static_cast<uint32_t>(v);
      do {
        digits[n++] = static_cast<char>('0' + a % 10);
        a /= 10;
      } while (a != 0);
      size_t at = 0;
      if (v < 0) w.chars[at++] = '-';
      while (n > 0) w.chars[at++] = digits[--n];
      w.length = static_cast<uint8_t>(at);
    }
    return t;
  }();
  return table.data();
}

// The text of one entry, built by hand: a listing of a large plot is
// mostly numbers, and printf's parsing of its format for every field would
// cost more than the rest of the run.  Written out when full and at the end.
class Entry {
 public:
  explicit Entry(Console& c) : c_(c) {}
  ~Entry() { flush(); }
  Entry(const Entry&) = delete;
  Entry& operator=(const Entry&) = delete;

  // A short text: a literal or a kadr's name.
  Entry& text(std::string_view s) {
    if (s.size() > kRoom - used_) flush();
    std::memcpy(buf_ + used_, s.data(), s.size());
    used_ += s.size();
    return *this;
  }
  // A literal: its length known here, so the copy is a few stores.
  template <size_t N>
  Entry& text(const char (&s)[N]) {
    if (N - 1 > kRoom - used_) flush();
    std::memcpy(buf_ + used_, s, N - 1);
    used_ += N - 1;
    return *this;
  }
  // As %d.
  Entry& number(int64_t v) {
    make_room();
    used_ += v >= -32768 && v <= 32767 ? put_word(buf_ + used_, static_cast<int16_t>(v))
                                       : put_number(buf_ + used_, v);
    return *this;
  }
  // As "label=%d,", for labels of at most two letters.
  void field(const char* label, int16_t v) {
    make_room();
    char* to = buf_ + used_;
    *to++ = label[0];
    if (label[1] != 0) *to++ = label[1];
    *to++ = '=';
    to += put_word(to, v);
    *to++ = ',';
    used_ = static_cast<size_t>(to - buf_);
  }
  // The points of a kadr, as "x=%d,y=%d," for each, straight from its words.
  void points(const uint8_t* words, int32_t count) {
    for (int32_t i = 0; i < count; ++i, words += 4) {
      make_room();
      char* to = buf_ + used_;
      to[0] = 'x';
      to[1] = '=';
      to += 2;
      to += put_word(to, load_s16(words));
      to[0] = ',';
      to[1] = 'y';
      to[2] = '=';
      to += 3;
      to += put_word(to, load_s16(words + 2));
      *to++ = ',';
      used_ = static_cast<size_t>(to - buf_);
    }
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
    while (n > 0) buf_[used_++] = digits[--n];
    return *this;
  }

 private:
  // Room for the longest number and its sign, or a field.
  void make_room() {
    if (kRoom - used_ < 32) flush();
  }
  void flush() {
    if (used_ != 0) c_.write(buf_, used_);
    used_ = 0;
  }
  // A word's text from the table, eight bytes copied whatever its length
  // (make_room leaves more than that free).
  size_t put_word(char* to, int16_t v) const {
    const WordText& t = words_[static_cast<uint16_t>(v)];
    std::memcpy(to, t.chars, sizeof t.chars);
    return t.length;
  }
  // Written back to front, two digits at a time: most numbers of a listing
  // are coordinates.
  static size_t put_number(char* to, int64_t v) {
    static constexpr char kPairs[] =
        "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
        "8081828384858687888990919293949596979899";
    uint64_t u = v < 0 ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    size_t digits = 1 + (u >= 10) + (u >= 100) + (u >= 1000) + (u >= 10000);
    for (uint64_t t = u / 100000; t != 0; t /= 10) ++digits;
    size_t length = digits;
    if (v < 0) {
      *to++ = '-';
      ++length;
    }
    char* d = to + digits;
    while (u >= 100) {
      const uint64_t pair = u % 100;
      u /= 100;
      d -= 2;
      d[0] = kPairs[2 * pair];
      d[1] = kPairs[2 * pair + 1];
    }
    if (u >= 10) {
      d[-2] = kPairs[2 * u];
      d[-1] = kPairs[2 * u + 1];
    } else {
      d[-1] = static_cast<char>('0' + u);
    }
    return length;
  }

  static constexpr size_t kRoom = 4096;
  Console& c_;
  const WordText* words_ = word_texts();
  size_t used_ = 0;
  char buf_[kRoom];
};

}  // namespace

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

const GroupLayout* layout_of(uint16_t type) {
  for (const auto& l : kLayouts)
    if (l.type == type) return &l;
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
  Entry e(c);
  e.text("FLSH: (").number(k.payload_length()).text(") apr=").number(k.t());
  e.text(" or=").number(k.w()).text("\n    ");
  print_groups(e, k, kPoint(kadr::FLSH, "FLSH"));
}

void dump_drawing(Console& c, const KadrView& k) {
  const GroupLayout* layout = layout_of(k.type());
  if (!layout) return;
  Entry e(c);
  e.text(layout->name).text(": (").number(k.payload_length()).text(") t=").hex(k.t());
  e.text(" w=").number(k.w()).text("\n    ");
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
  for (size_t i = 0; i < room && s[i] != 0; ++i) std::fputc(s[i], c.out);
  c.print("\"\n");
}

}  // namespace mox
