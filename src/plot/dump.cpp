// dump.cpp - one entry per kadr, field by field, on standard output.
#include "plot/dump.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
[[gnu::always_inline]] inline char* put_word(char* to, int16_t v) {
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

#if defined(__SSE2__)
// Eight words as %d gives them, converted side by side: the magnitude of
// each as five digits with its leading zeros, first in the low byte, then
// ',' (a 64-bit lane of its own), and the count of its digits.  A listing
// is tens of millions of such words, and the division by ten of eight at
// a time is one multiplication.
class EightWords {
 public:
  explicit EightWords(__m128i v) {
    const __m128i sign = _mm_srai_epi16(v, 15);
    const __m128i u = _mm_sub_epi16(_mm_xor_si128(v, sign), sign);  // -32768 gives 32768
    // (n * 52429) >> 19 is n / 10 for every 16-bit n.
    const __m128i magic = _mm_set1_epi16(static_cast<int16_t>(52429));
    const __m128i ten = _mm_set1_epi16(10);
    const __m128i q1 = _mm_srli_epi16(_mm_mulhi_epu16(u, magic), 3);
    const __m128i d4 = _mm_sub_epi16(u, _mm_mullo_epi16(q1, ten));
    const __m128i q2 = _mm_srli_epi16(_mm_mulhi_epu16(q1, magic), 3);
    const __m128i d3 = _mm_sub_epi16(q1, _mm_mullo_epi16(q2, ten));
    const __m128i q3 = _mm_srli_epi16(_mm_mulhi_epu16(q2, magic), 3);
    const __m128i d2 = _mm_sub_epi16(q2, _mm_mullo_epi16(q3, ten));
    const __m128i d0 = _mm_srli_epi16(_mm_mulhi_epu16(q3, magic), 3);
    const __m128i d1 = _mm_sub_epi16(q3, _mm_mullo_epi16(d0, ten));
    const __m128i zero = _mm_setzero_si128();
    // Digits 0-1 and 2-3 of each word in a 16-bit lane each, then the four
    // beside digit 4 in a 64-bit lane per word.
    const __m128i first = _mm_or_si128(d0, _mm_slli_epi16(d1, 8));
    const __m128i second = _mm_or_si128(d2, _mm_slli_epi16(d3, 8));
    const __m128i low = _mm_unpacklo_epi16(first, second);
    const __m128i high = _mm_unpackhi_epi16(first, second);
    const __m128i last_low = _mm_unpacklo_epi16(d4, zero);
    const __m128i last_high = _mm_unpackhi_epi16(d4, zero);
    const __m128i characters = _mm_set1_epi64x(0x00002C3030303030LL);  // "00000,"
    texts_[0] = _mm_add_epi8(_mm_unpacklo_epi32(low, last_low), characters);
    texts_[1] = _mm_add_epi8(_mm_unpackhi_epi32(low, last_low), characters);
    texts_[2] = _mm_add_epi8(_mm_unpacklo_epi32(high, last_high), characters);
    texts_[3] = _mm_add_epi8(_mm_unpackhi_epi32(high, last_high), characters);
    // Five digits less one for each of 9, 99, 999 and 9999 the word is not above.
    const auto at_most = [&](int16_t bound) {
      return _mm_cmpeq_epi16(_mm_subs_epu16(u, _mm_set1_epi16(bound)), zero);
    };
    counts_ = _mm_add_epi16(_mm_add_epi16(_mm_add_epi16(at_most(9), at_most(99)),
                                          _mm_add_epi16(at_most(999), at_most(9999))),
                            _mm_set1_epi16(5));
  }
  // Word J's digits and ',', its leading zeros shifted out.
  template <int J>
  uint64_t text() const {
    const __m128i pair = texts_[J / 2];
    const __m128i lane = J % 2 != 0 ? _mm_unpackhi_epi64(pair, pair) : pair;
    return static_cast<uint64_t>(_mm_cvtsi128_si64(lane)) >> (8 * (5 - count<J>()));
  }
  template <int J>
  uint32_t count() const {
    return static_cast<uint32_t>(_mm_extract_epi16(counts_, J));
  }

 private:
  __m128i texts_[4];
  __m128i counts_;
};

// Up to eight words at `p` in a register, the rest zero, loaded straight
// (a copy through memory would make the load wait for the copy): nothing is
// read past the `words` given.
inline __m128i load_words(const uint8_t* p, int32_t words) {
  if (words >= 8) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const auto short_run = [](const uint8_t* q, int32_t k) {  // k < 4 words
    uint64_t v = 0;
    if (k & 2) {
      uint32_t pair;
      std::memcpy(&pair, q, sizeof pair);
      v = pair;
      q += 4;
    }
    if (k & 1) v |= uint64_t{load_u16(q)} << (k & 2 ? 32 : 0);
    return v;
  };
  uint64_t low, high = 0;
  if (words >= 4) {
    std::memcpy(&low, p, sizeof low);
    high = short_run(p + 8, words - 4);
  } else {
    low = short_run(p, words);
  }
  return _mm_set_epi64x(static_cast<int64_t>(high), static_cast<int64_t>(low));
}

// "<prefix>[-]<digits>," at `to`, a word of EightWords: the prefix (up to
// three characters, first in the low byte) and the sign in one store, the
// digits and ',' in another, eight bytes at most stored beyond the text.
inline char* put_converted(char* to, uint32_t prefix, uint32_t prefix_length, bool negative,
                           uint64_t text, uint32_t count) {
  const uint32_t head = prefix | uint32_t{'-'} << (8 * prefix_length);
  std::memcpy(to, &head, sizeof head);
  to += prefix_length + negative;
  std::memcpy(to, &text, sizeof text);
  return to + count + 1;
}
#endif

// A kadr as its bytes: a view in a kadr buffer, or a kadr where it lies in
// a mapped plot.
struct RawKadr {
  const uint8_t* bytes;
  int32_t n;  // payload words
  explicit RawKadr(const KadrView& k) : bytes(k.bytes()), n(k.payload_length()) {}
  RawKadr(const uint8_t* b, int32_t words) : bytes(b), n(words) {}
  uint16_t type() const { return load_u16(bytes); }
  uint8_t t() const { return bytes[2]; }
  uint8_t w() const { return bytes[3]; }
  int16_t word(int32_t i) const { return load_s16(bytes + 4 + 2 * static_cast<size_t>(i)); }
};

// The text of a byte-sized field of an entry's head for each value: its
// label, the value (%x or %d) and what follows it, in 16 bytes.
struct ByteFields {
  char text[256][16];
  uint8_t length[256];
};
constexpr ByteFields byte_fields(std::string_view label, bool hex, std::string_view after) {
  ByteFields f{};
  for (unsigned v = 0; v < 256; ++v) {
    size_t at = 0;
    for (char ch : label) f.text[v][at++] = ch;
    char digits[3];
    int n = 0;
    const unsigned base = hex ? 16 : 10;
    unsigned rest = v;
    do {
      digits[n++] = "0123456789abcdef"[rest % base];
      rest /= base;
    } while (rest != 0);
    while (n > 0) f.text[v][at++] = digits[--n];
    for (char ch : after) f.text[v][at++] = ch;
    f.length[v] = static_cast<uint8_t>(at);
  }
  return f;
}
// "t=%x w=%d" of the drawing kadrs, "apr=%d or=%d" of FLSH.
constexpr ByteFields kDrawingT = byte_fields(") t=", true, "");
constexpr ByteFields kDrawingW = byte_fields(" w=", false, "\n    ");
constexpr ByteFields kFlashT = byte_fields(") apr=", false, "");
constexpr ByteFields kFlashW = byte_fields(" or=", false, "\n    ");

// The longest point: "x=-32768,y=-32768,".
constexpr size_t kPointBytes = 18;

#if defined(__SSE2__)
template <int J>
[[gnu::always_inline]] inline char* put_point(char* to, const EightWords& e,
                                              const uint8_t* words) {
  to = put_converted(to, 'x' | '=' << 8, 2, load_s16(words + 2 * J) < 0, e.text<J>(),
                     e.count<J>());
  return put_converted(to, 'y' | '=' << 8, 2, load_s16(words + 2 * J + 2) < 0,
                       e.text<J + 1>(), e.count<J + 1>());
}
#endif

// `n` points as "x=%d,y=%d," each, at most kPointBytes apiece and 20 bytes
// stored beyond the start of the last: four at a time, then the rest from
// a load of their words alone, so nothing is read past the kadr.
char* put_points(char* to, const uint8_t* words, int32_t n) {
#if defined(__SSE2__)
  for (; n >= 4; n -= 4, words += 16) {
    const EightWords e(_mm_loadu_si128(reinterpret_cast<const __m128i*>(words)));
    to = put_point<0>(to, e, words);
    to = put_point<2>(to, e, words);
    to = put_point<4>(to, e, words);
    to = put_point<6>(to, e, words);
  }
  if (n > 0) {
    const EightWords e(load_words(words, 2 * n));
    to = put_point<0>(to, e, words);
    if (n > 1) to = put_point<2>(to, e, words);
    if (n > 2) to = put_point<4>(to, e, words);
  }
#else
  for (int32_t i = 0; i < n; ++i, words += 4) {
    to[0] = 'x';
    to[1] = '=';
    to = put_word(to + 2, load_s16(words));
    to[0] = ',';
    to[1] = 'y';
    to[2] = '=';
    to = put_word(to + 3, load_s16(words + 2));
    *to++ = ',';
  }
#endif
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
  // The points of a kadr, as "x=%d,y=%d," for each, straight from its words:
  // as many at a time as the room left holds, so the loop over them checks
  // no room.
  void points(const uint8_t* words, int32_t count) {
    while (count > 0) {
      make_room();
      const auto fit = static_cast<int32_t>(
          std::min<size_t>((static_cast<size_t>(end_ - to_) - kField) / kPointBytes + 1,
                           static_cast<size_t>(count)));
      to_ = put_points(to_, words, fit);
      words += 4 * static_cast<size_t>(fit);
      count -= fit;
    }
  }
  // One group of a kadr's fields, as "label=%d," for each field whose word
  // is among the `left` words at `words`.
  template <typename Layout>
  void group(const uint8_t* words, int32_t left, const Layout& layout) {
    make_room();
#if defined(__SSE2__)
    const EightWords e(load_words(words, left));
    const uint64_t text[6] = {e.text<0>(), e.text<1>(), e.text<2>(),
                              e.text<3>(), e.text<4>(), e.text<5>()};
    const uint32_t count[6] = {e.count<0>(), e.count<1>(), e.count<2>(),
                               e.count<3>(), e.count<4>(), e.count<5>()};
    char* to = to_;
    for (int f = 0; f < layout.field_count; ++f) {
      const auto& field = layout.fields[f];
      if (field.word < left)
        to = put_converted(to, field.prefix, field.prefix_length,
                           load_s16(words + 2 * field.word) < 0, text[field.word],
                           count[field.word]);
    }
    to_ = to;
#else
    for (int f = 0; f < layout.field_count; ++f) {
      const auto& field = layout.fields[f];
      if (field.word < left) this->field(field.label, load_s16(words + 2 * field.word));
    }
#endif
  }
  // The head of an entry, in one piece: the opening ("LINE: (", padded to
  // 16 bytes), the length, then the texts of t and w (their labels, values
  // and, after w, "\n    ") from their tables.
  void head(const char (&opening)[16], size_t opening_length, int32_t length,
            const ByteFields& t_field, uint8_t t, const ByteFields& w_field, uint8_t w) {
    make_room();
    char* to = to_;
    std::memcpy(to, opening, 16);
    to = length <= 32767 ? put_word(to + opening_length, static_cast<int16_t>(length))
                         : put_number(to + opening_length, length);
    std::memcpy(to, t_field.text[t], 16);
    to += t_field.length[t];
    std::memcpy(to, w_field.text[w], 16);
    to_ = to + w_field.length[w];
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
  // Room for the longest head, group of fields, point or number and the
  // bytes stored beyond its text.
  static constexpr size_t kField = 128;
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

namespace {
void list_color(Console& c, const RawKadr& k) { Entry(c).text("COLOR ").number(k.w()).text("\n"); }
}  // namespace

void dump_color(Console& c, const KadrView& k) { list_color(c, RawKadr(k)); }

void dump_eopoly(Console& c) { Entry(c).text("EOPOLY\n"); }

namespace {

// One labelled field of a group; fields not listed are not printed.
struct Field {
  constexpr Field() = default;
  constexpr Field(int16_t w, const char* l) : word(w), label(l) {
    prefix_length = 0;
    for (; l[prefix_length] != 0; ++prefix_length)
      prefix |= uint32_t{static_cast<uint8_t>(l[prefix_length])} << (8 * prefix_length);
    prefix |= uint32_t{'='} << (8 * prefix_length);
    ++prefix_length;
  }
  int16_t word = 0;
  const char* label = "";
  uint32_t prefix = 0;  // "label=", first in the low byte
  uint32_t prefix_length = 0;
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

// The index in kLayouts of each type word from the first drawing type to
// the last, -1 for the words between: every drawing kadr listed looks its
// layout up here.
constexpr uint16_t kFirstDrawingType = kadr::ARC_3;
constexpr uint16_t kLastDrawingType = kadr::LINE;
constexpr auto kLayoutIndex = [] {
  std::array<int8_t, kLastDrawingType - kFirstDrawingType + 1> index{};
  for (auto& i : index) i = -1;
  for (size_t i = 0; i < std::size(kLayouts); ++i)
    index[kLayouts[i].type - kFirstDrawingType] = static_cast<int8_t>(i);
  return index;
}();

// The layout of a type and its index in kLayouts.
constexpr const GroupLayout* layout_of(uint16_t type, size_t& index) {
  if (type < kFirstDrawingType || type > kLastDrawingType) return nullptr;
  const int8_t i = kLayoutIndex[type - kFirstDrawingType];
  if (i < 0) return nullptr;
  index = static_cast<size_t>(i);
  return &kLayouts[index];
}
static_assert([] {
  for (size_t i = 0; i < std::size(kLayouts); ++i) {
    size_t index = 0;
    if (layout_of(kLayouts[i].type, index) != &kLayouts[i]) return false;
  }
  return true;
}());

// The body: group after group while payload words remain to be listed.
[[gnu::always_inline]] inline void print_groups(Entry& e, const RawKadr& k,
                                               const GroupLayout& layout) {
  const int32_t n = k.n;
  if (layout.size == 2) {
    // Points, most of any listing: x and y of each, then a lone x.
    e.points(k.bytes + 4, n / 2);
    if (n % 2 != 0) e.field("x", k.word(n - 1));
    e.text("\n");
    return;
  }
  for (int32_t base = 0; base < n; base += layout.size)
    e.group(k.bytes + 4 + 2 * static_cast<size_t>(base), n - base, layout);
  e.text("\n");
}

}  // namespace

namespace {

void list_flsh(Console& c, const RawKadr& k) {
  static constexpr Opening kFlsh = opening_of("FLSH");
  static constexpr GroupLayout kFlshLayout = kPoint(kadr::FLSH, "FLSH");
  Entry e(c);
  e.head(kFlsh.text, kFlsh.length, k.n, kFlashT, k.t(), kFlashW, k.w());
  print_groups(e, k, kFlshLayout);
}

void list_drawing(Console& c, const RawKadr& k) {
  size_t index = 0;
  const GroupLayout* layout = layout_of(k.type(), index);
  if (!layout) return;
  Entry e(c);
  const Opening& opening = kOpenings[index];
  e.head(opening.text, opening.length, k.n, kDrawingT, k.t(), kDrawingW, k.w());
  print_groups(e, k, *layout);
}

}  // namespace

void dump_flsh(Console& c, const KadrView& k) { list_flsh(c, RawKadr(k)); }

void dump_drawing(Console& c, const KadrView& k) { list_drawing(c, RawKadr(k)); }

void dump_read_kadr(Console& c, const uint8_t* kadr, int32_t payload_words) {
  const RawKadr k(kadr, payload_words);
  switch (k.type()) {
    case kadr::COLOR:
      list_color(c, k);
      break;
    case kadr::EOPOLY:
      dump_eopoly(c);
      break;
    case kadr::FLSH:
      list_flsh(c, k);
      break;
    default:
      list_drawing(c, k);
      break;
  }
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
