// intersect.h - where two segments of 16-bit end points cross, in integer
// arithmetic only: 32-bit products, 48-bit sums and a rounding division.
//
// Line merging, outline normalisation and hatching call intersect_segments
// in their innermost loops, once for every pair of edges they test.  It is
// defined here with its helpers and always inlined: at -O2 the compiler
// would otherwise keep it as a call (link-time optimisation or not), and
// inlined, each caller's loop can lift the first segment's differences out
// of the loop over the second.  intersect.cpp checks the widths of the steps
// at compile time.
#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>

#include "base/word16.h"

namespace mox {

namespace intersect {

// Keep the low 48 bits of a value, read as signed: the width of the
// crossing numerators.  Their three terms stay within 2^45 each, so the sum
// never actually wraps; the helper states the width the sum is taken in.
constexpr int64_t wrap48(int64_t v) {
  return static_cast<int64_t>(static_cast<uint64_t>(v) << 16) >> 16;
}

// 16-bit negation: -(-32768) wraps back to -32768.
constexpr int16_t neg16(int16_t v) { return sub16(0, v); }

// The product of two 16-bit words in 32 bits: within -2^30 + 2^15 .. 2^30.
constexpr int32_t product32(int16_t a, int16_t b) { return int32_t{a} * b; }

// The product of a 16-bit word and a 32-bit value in 48 bits: at most 2^46
// in magnitude, so it is exact.
constexpr int64_t product48(int16_t a, int32_t b) { return int64_t{a} * b; }

// D = A2 - A1.  Both products lie within -2^30 + 2^15 .. 2^30, so D lies
// within -2^31 + 2^15 .. 2^31 - 2^15 and 32 bits hold it without wrapping.
constexpr int32_t denominator(int32_t a1, int32_t a2) { return a2 - a1; }

// x of the crossing of the two lines, times D.
constexpr int64_t numerator_x(int16_t x1, int16_t y1, int16_t dx1, int16_t x3, int16_t y3,
                              int16_t dx2, int32_t a1, int32_t a2) {
  return wrap48(product48(dx2, product32(sub16(y3, y1), dx1)) + product48(x1, a2) +
                product48(neg16(x3), a1));
}

// y of the crossing of the two lines, times D.
constexpr int64_t numerator_y(int16_t x1, int16_t y1, int16_t dy1, int16_t x3, int16_t y3,
                              int16_t dy2, int32_t a1, int32_t a2) {
  return wrap48(product48(dy2, product32(sub16(x1, x3), dy1)) + product48(y3, a2) +
                product48(neg16(y1), a1));
}

// |v| without overflow, also for the most negative value.
constexpr uint64_t magnitude(int64_t v) {
  return v < 0 ? uint64_t{0} - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
}

// The smallest rounded |N / D| that does not fit a crossing coordinate.
constexpr uint64_t kQuotientLimit = 32768;

// The rounding division of a signed 48-bit N by a non-zero signed 32-bit D:
// N / D to the nearest integer, halves away from zero, or nothing when that
// lies outside -32767..32767, where the 16-bit shift-and-divide would wrap.
// It is computed directly in 64 bits: every failure of the shift-and-divide
// (a shifted numerator of 2^32 or more, or a quotient beyond 16 bits) has a
// rounded quotient of 32768 or more, and below that the shift-and-divide
// with its one correction gives exactly this quotient.
constexpr std::optional<int16_t> rounding_division(int64_t n, int32_t d) {
  const bool negative = (n < 0) != (d < 0);
  const uint64_t abs_d = magnitude(d);
  const uint64_t biased = magnitude(n) + abs_d / 2;  // below 2^48: |N| <= 2^47, |D| / 2 <= 2^30
  if (biased >= kQuotientLimit * abs_d) return std::nullopt;  // tested before dividing
  const int32_t q = static_cast<int32_t>(biased / abs_d);
  return static_cast<int16_t>(negative ? -q : q);
}

// Both ends included, whichever way the segment runs.
constexpr bool within(int16_t v, int16_t a, int16_t b) {
  return std::min(a, b) <= v && v <= std::max(a, b);
}

}  // namespace intersect

// Whether the segment (x1, y1)-(x2, y2) crosses the segment (x3, y3)-(x4, y4),
// and where: note that both x of a segment come before its two y.  The
// differences wrap as 16-bit words do.  Parallel and collinear segments and
// segments of no length never cross.  On false, x and y are left as they are;
// x is tested against both segments before y is computed, so most misses
// cost one division.
[[gnu::always_inline]] constexpr bool intersect_segments(
    int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t x3, int16_t x4, int16_t y3,
    int16_t y4, int16_t& x, int16_t& y) {
  using namespace intersect;
  const int16_t dx1 = sub16(x2, x1), dy1 = sub16(y2, y1);
  const int16_t dx2 = sub16(x4, x3), dy2 = sub16(y4, y3);
  const int32_t a1 = product32(dx1, dy2);
  const int32_t a2 = product32(dx2, dy1);
  const int32_t d = denominator(a1, a2);
  if (d == 0) return false;

  const std::optional<int16_t> cx =
      rounding_division(numerator_x(x1, y1, dx1, x3, y3, dx2, a1, a2), d);
  if (!cx || !within(*cx, x1, x2) || !within(*cx, x3, x4)) return false;

  const std::optional<int16_t> cy =
      rounding_division(numerator_y(x1, y1, dy1, x3, y3, dy2, a1, a2), d);
  if (!cy || !within(*cy, y1, y2) || !within(*cy, y3, y4)) return false;

  x = *cx;
  y = *cy;
  return true;
}

}  // namespace mox
