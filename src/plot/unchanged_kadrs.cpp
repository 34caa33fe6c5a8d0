// unchanged_kadrs.cpp - the two masks of 64 units, and the run over them.
#include "plot/unchanged_kadrs.h"

#include <algorithm>
#include <bit>

#include "base/word16.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace mox {

namespace {

constexpr size_t kChunkUnits = 64;
constexpr size_t kChunkBytes = kChunkUnits * kUnitBytes;

#if defined(__SSE2__)

// Of 16 units at p: bit i set when unit i's first word is a type word, and
// when unit i, read as a point, lies outside the window.
inline void sixteen_units(const uint8_t* p, __m128i low, __m128i high, uint32_t& headers,
                          uint32_t& outside) {
  // A type word 0x8001..0x82FF in the upper half of a 32-bit lane reads as
  // a signed number in (0x8000FFFF, 0x83000000).
  const __m128i above = _mm_set1_epi32(static_cast<int32_t>(0x8000FFFFu));
  const __m128i below = _mm_set1_epi32(static_cast<int32_t>(0x83000000u));
  const __m128i zero = _mm_setzero_si128();
  __m128i head[4], inside[4];
#pragma GCC unroll 4
  for (int i = 0; i < 4; ++i) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
    const __m128i first = _mm_slli_epi32(v, 16);
    head[i] = _mm_and_si128(_mm_cmpgt_epi32(first, above), _mm_cmpgt_epi32(below, first));
    const __m128i off = _mm_or_si128(_mm_cmpgt_epi16(low, v), _mm_cmpgt_epi16(v, high));
    inside[i] = _mm_cmpeq_epi32(off, zero);  // both words of the unit within
  }
  const __m128i h = _mm_packs_epi16(_mm_packs_epi32(head[0], head[1]),
                                    _mm_packs_epi32(head[2], head[3]));
  const __m128i in = _mm_packs_epi16(_mm_packs_epi32(inside[0], inside[1]),
                                     _mm_packs_epi32(inside[2], inside[3]));
  headers = static_cast<uint32_t>(_mm_movemask_epi8(h));
  outside = ~static_cast<uint32_t>(_mm_movemask_epi8(in)) & 0xFFFFu;
}

#endif

}  // namespace

UnchangedKadrs::UnchangedKadrs(const uint8_t* plot, uint64_t bytes, const RunRules& rules)
    : plot_(plot), whole_(static_cast<size_t>(bytes / kUnitBytes * kUnitBytes)) {
  for (size_t i = 0; i < rules.size(); ++i) {
    const RunRule& r = rules[i];
    Rule& packed = rules_[i];
    packed.effect = r.effect;
    if (r.effect == RunEffect::Stop) continue;
    // Payload words come in whole units: the rule in units.
    const auto fewest = static_cast<uint32_t>((std::max(r.minimum, 0) + 1) / 2);
    const auto most = static_cast<uint32_t>(std::max(r.maximum, 0) / 2);
    packed.fewest_units = fewest;
    packed.units_span = most >= fewest ? most - fewest : 0;
    if (most < fewest) packed.effect = RunEffect::Stop;
    packed.odd_units = r.step_units == 2 ? 1 : 0;
    packed.thirds = r.step_units == 3;
  }
  // The short lengths each type passes with, one bit a length: the same
  // test as the rule's, made once.
  for (size_t i = 0; i < rules_.size(); ++i) {
    const Rule& rule = rules_[i];
    if (rule.effect == RunEffect::Stop) continue;
    for (uint32_t units = 0; units < kLongUnits; ++units)
      if (rule_allows(rule, units)) short_lengths_[i] |= uint64_t{1} << units;
    if (rule.effect == RunEffect::Colour) short_lengths_[i] |= kColourBit;
  }
}

void UnchangedKadrs::load_chunk(size_t base, const Window& w) {
  chunk_ = base;
  chunk_window_ = w;
  const uint8_t* p = plot_ + base;
#if defined(__SSE2__)
  if (!bounds_set_ || w.xmin != bounds_[0] || w.ymin != bounds_[1] || w.xmax != bounds_[8] ||
      w.ymax != bounds_[9]) {
    // The window's corners, x and y in turn, as the units hold them.
    for (int i = 0; i < 8; i += 2) {
      bounds_[i] = w.xmin;
      bounds_[i + 1] = w.ymin;
      bounds_[8 + i] = w.xmax;
      bounds_[8 + i + 1] = w.ymax;
    }
    bounds_set_ = true;
  }
  const __m128i low = _mm_load_si128(reinterpret_cast<const __m128i*>(bounds_));
  const __m128i high = _mm_load_si128(reinterpret_cast<const __m128i*>(bounds_ + 8));
  uint64_t headers = 0, outside = 0;
  for (int q = 0; q < 4; ++q) {
    uint32_t h, o;
    sixteen_units(p + 64 * q, low, high, h, o);
    headers |= uint64_t{h} << (16 * q);
    outside |= uint64_t{o} << (16 * q);
  }
  headers_ = headers;
  outside_ = outside;
#else
  uint64_t headers = 0, outside = 0;
  for (size_t i = 0; i < kChunkUnits; ++i) {
    const uint8_t* unit = p + kUnitBytes * i;
    const int16_t x = load_s16(unit), y = load_s16(unit + 2);
    if (is_header_word(load_u16(unit))) headers |= uint64_t{1} << i;
    if (x < w.xmin || x > w.xmax || y < w.ymin || y > w.ymax) outside |= uint64_t{1} << i;
  }
  headers_ = headers;
  outside_ = outside;
#endif
}

UnchangedRun UnchangedKadrs::run_from(size_t from, size_t limit, const Window& window,
                                      bool end_dropped) {
  UnchangedRun run;
  run.end = from;
  if (limit > whole_) limit = whole_;
  size_t start = from;   // the kadr whose end is not yet seen
  bool outside = false;  // a unit of its payload lies outside the window
  size_t colour_at = SIZE_MAX;  // the last COLOR kadr passed
  size_t base = from / kChunkBytes * kChunkBytes;
  auto finished = [&] {
    if (colour_at != SIZE_MAX) run.colour = plot_[colour_at + 3];
    return run;
  };
  // A kadr ends here: false when it must be settled the ordinary way.
  auto passes = [&](size_t at) {
    const auto units = static_cast<uint32_t>(std::min<size_t>((at - start) / kUnitBytes - 1, UINT32_MAX));
    const uint16_t type = load_u16(plot_ + start);
    if (!is_header_word(type)) return false;  // the first unit of a plot
    const Rule& rule = rules_[type - kFirstHeaderWord];
    if (outside || rule.effect == RunEffect::Stop || !rule_allows(rule, units)) return false;
    if (rule.effect == RunEffect::Colour) {
      colour_at = start;
    } else if (rule.effect == RunEffect::PolygonEnd && end_dropped) {
      return false;
    }
    ++run.kadrs;
    return true;
  };
  for (bool first = true; base + kChunkBytes <= limit; base += kChunkBytes, first = false) {
    if (base != chunk_ || window.xmin != chunk_window_.xmin || window.xmax != chunk_window_.xmax ||
        window.ymin != chunk_window_.ymin || window.ymax != chunk_window_.ymax)
      load_chunk(base, window);
    uint64_t heads = headers_;
    uint64_t out = outside_;
    if (first) {
      // The units before `from` belong to kadrs already settled; `from`
      // begins one (the first unit of a plot, whatever its word).
      const unsigned b = static_cast<unsigned>((from - base) / kUnitBytes);
      heads = (heads & (~uint64_t{0} << b)) | uint64_t{1} << b;
      out &= ~uint64_t{0} << b;
    }
    out &= ~heads;  // a header unit holds no point
    if (out == 0 && !outside && !end_dropped && (start != 0 || is_header_word(load_u16(plot_)))) {
      // Every point of these 64 units lies inside: a kadr passes on its
      // type and length alone, looked up in one word of bits.  Every kadr
      // here begins with a type word (the plot's first unit was looked at).
      while (heads) {
        const size_t at = base + kUnitBytes * static_cast<unsigned>(std::countr_zero(heads));
        heads &= heads - 1;
        if (at == start) continue;
        const size_t units = std::min<size_t>((at - start) / kUnitBytes - 1, kLongUnits);
        const uint64_t lengths = short_lengths_[load_u16(plot_ + start) - kFirstHeaderWord];
        if ((lengths >> units) & 1) {
          colour_at = (lengths & kColourBit) ? start : colour_at;
          ++run.kadrs;
        } else if (!passes(at)) {
          return finished();
        }
        run.end = start = at;
      }
      continue;
    }
    while (heads) {
      const unsigned b = static_cast<unsigned>(std::countr_zero(heads));
      const size_t at = base + kUnitBytes * b;
      if (at != start) {
        const uint64_t before = (uint64_t{1} << b) - 1;
        outside = outside || (out & before) != 0;
        out &= ~before;
        if (!passes(at)) return finished();
        run.end = start = at;
      }
      outside = false;
      heads &= heads - 1;
    }
    outside = outside || out != 0;
  }
  return finished();
}

}  // namespace mox
