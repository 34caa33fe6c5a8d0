// moved_kadrs.cpp - a run of kadrs mirrored and rotated unit by unit.
#include "plot/moved_kadrs.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#include "base/word16.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mox {

namespace {

// As map_point without unit conversion: the x word taken from the first
// constant, the y word from the second where it is flipped.
struct UnitMove {
  bool swap;     // rotation: the words change places first
  bool flip_y;   // the second word is flipped too (mirror and rotation)
  uint16_t cx;   // the first word becomes cx - (swapped) first word
  uint16_t cy;   // and, with flip_y, the second cy - second
};

UnitMove unit_move(const Transform& t) {
  const Window& w = t.window;
  const auto fx = static_cast<uint16_t>(w.xmax + w.xmin);
  const auto fy = static_cast<uint16_t>(w.ymax + w.ymin);
  return UnitMove{t.rotate, t.mirror_x && t.rotate, t.rotate ? fy : fx, fx};
}

// One unit moved; false for a type word, which stays.
inline bool move_unit(const UnitMove& m, const uint8_t* from, uint8_t* to, bool& torn) {
  const uint16_t first = load_u16(from);
  if (is_header_word(first)) {
    std::memcpy(to, from, kUnitBytes);
    return false;
  }
  uint16_t x = first, y = load_u16(from + 2);
  if (m.swap) std::swap(x, y);
  x = static_cast<uint16_t>(m.cx - x);
  if (m.flip_y) y = static_cast<uint16_t>(m.cy - y);
  torn = torn || is_header_word(x);
  store_u16(to, x);
  store_u16(to + 2, y);
  return true;
}

#if defined(__SSE2__)

// Of four units, the lanes whose first word is a type word.
inline __m128i type_lanes(__m128i v) {
  const __m128i above = _mm_set1_epi32(static_cast<int32_t>(0x8000FFFFu));
  const __m128i below = _mm_set1_epi32(static_cast<int32_t>(0x83000000u));
  const __m128i first = _mm_slli_epi32(v, 16);
  return _mm_and_si128(_mm_cmpgt_epi32(first, above), _mm_cmpgt_epi32(below, first));
}

#endif

// The fix of one kadr of the moved run: [start, end) in units of `to`,
// moved from `from`.
void fix_kadr(MovedFix fix, size_t step, const uint8_t* from, uint8_t* to, size_t start,
              size_t end) {
  if (fix == MovedFix::FirstUnitOnly) {
    for (size_t i = start + 1; i < end; i += step)
      std::memcpy(to + kUnitBytes * (i + 1), from + kUnitBytes * (i + 1), kUnitBytes * (step - 1));
  } else if (fix == MovedFix::ReversePoints) {
    for (size_t i = start + 1, j = end - 1; i < j; ++i, --j) {
      uint8_t a[kUnitBytes];
      std::memcpy(a, to + kUnitBytes * i, kUnitBytes);
      std::memcpy(to + kUnitBytes * i, to + kUnitBytes * j, kUnitBytes);
      std::memcpy(to + kUnitBytes * j, a, kUnitBytes);
    }
  }
}

}  // namespace

bool move_run(const Transform& t, const MovedFixes& fixes, const uint8_t* from, size_t bytes,
              uint8_t* to) {
  const UnitMove m = unit_move(t);
  const size_t units = bytes / kUnitBytes;
  auto step_of = [&](size_t kadr) {
    return size_t{fixes.step_units[load_u16(from + kUnitBytes * kadr) - kFirstHeaderWord]};
  };
  bool torn = false;
  // The kadr begun last, and what it needs once its end is seen: a moved
  // unit that would read as a type word fails the run anyway, so the type
  // units as read mark the kadrs.
  size_t start = 0;
  MovedFix fix = MovedFix::None;
  const bool walk = fixes.walked;
  auto kadr_begins = [&](size_t at) {
    if (fix != MovedFix::None) fix_kadr(fix, step_of(start), from, to, start, at);
    start = at;
    const uint16_t type = load_u16(from + kUnitBytes * at);
    fix = fixes.fix[type - kFirstHeaderWord];
  };
  // A type unit met one at a time (no vector): its attribute turned here.
  auto kadr_begins_here = [&](size_t at) {
    if (load_u16(from + kUnitBytes * at) == fixes.turned_type)
      store_u16(to + kUnitBytes * at + 2, map_flash_attr(t, load_u16(from + kUnitBytes * at + 2)));
    kadr_begins(at);
  };
  size_t u = 0;
#if defined(__SSE2__)
  {
    const __m128i c = _mm_set1_epi32(static_cast<int32_t>(m.cx | uint32_t{m.cy} << 16));
    const __m128i flipped = _mm_set1_epi32(static_cast<int32_t>(m.flip_y ? 0xFFFFFFFFu : 0x0000FFFFu));
    __m128i torn_lanes = _mm_setzero_si128();
    // The type units whose attribute turns: their upper word gets the
    // turned attribute, as map_flash_attr gives it.
    const __m128i turned_type = _mm_set1_epi32(static_cast<int32_t>(uint32_t{fixes.turned_type} << 16));
    const __m128i attr_word = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i keep_bits = _mm_set1_epi16(static_cast<int16_t>(0xFCFF));
    const __m128i turn_bits = _mm_set1_epi16(0x0300);
    const __m128i quarter = _mm_set1_epi16(0x0100);
    for (; u + 4 <= units; u += 4) {
      const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + kUnitBytes * u));
      const __m128i s = m.swap ? _mm_or_si128(_mm_slli_epi32(v, 16), _mm_srli_epi32(v, 16)) : v;
      const __m128i d = _mm_sub_epi16(c, s);
      const __m128i moved = _mm_or_si128(_mm_and_si128(flipped, d), _mm_andnot_si128(flipped, s));
      const __m128i head = type_lanes(v);
      torn_lanes = _mm_or_si128(torn_lanes, _mm_andnot_si128(head, type_lanes(moved)));
      __m128i out = _mm_or_si128(_mm_and_si128(head, v), _mm_andnot_si128(head, moved));
      if (fixes.turned_type != 0) {
        const __m128i turns = _mm_and_si128(
            _mm_cmpeq_epi32(_mm_slli_epi32(v, 16), turned_type), attr_word);
        const __m128i turned = _mm_or_si128(_mm_and_si128(v, keep_bits),
                                            _mm_and_si128(_mm_add_epi16(v, quarter), turn_bits));
        out = _mm_or_si128(_mm_and_si128(turns, turned), _mm_andnot_si128(turns, out));
      }
      _mm_storeu_si128(reinterpret_cast<__m128i*>(to + kUnitBytes * u), out);
      if (walk)
        for (auto heads = static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(head))); heads;
             heads &= heads - 1)
          kadr_begins(u + static_cast<unsigned>(std::countr_zero(heads)));
    }
    torn = _mm_movemask_epi8(torn_lanes) != 0;
  }
#endif
  for (; u < units; ++u)
    if (!move_unit(m, from + kUnitBytes * u, to + kUnitBytes * u, torn)) kadr_begins_here(u);
  if (torn) return false;
  if (fix != MovedFix::None) fix_kadr(fix, step_of(start), from, to, start, units);
  return true;
}

}  // namespace mox
