// intersect.cpp - the widths of the segment intersection, proved by the
// compiler at the extremes of its 16-bit inputs.
//
// Only the differences of the end points (and the negations of x3 and y1)
// wrap, as 16-bit words do; every later step must hold its value in the width
// it is given.  Each step below is evaluated in a constant expression at its
// largest operands, where a signed overflow would be a compile error, and its
// result is checked against the bound the header states.
#include "contour/intersect.h"

#include <cstdint>

namespace mox::intersect {
namespace {

constexpr int16_t kMin16 = INT16_MIN;
constexpr int16_t kMax16 = INT16_MAX;

// The products of two 16-bit words at both ends.
constexpr int32_t kMostProduct = product32(kMin16, kMin16);
constexpr int32_t kLeastProduct = product32(kMin16, kMax16);
static_assert(kMostProduct == int32_t{1} << 30);
static_assert(kLeastProduct == -(int32_t{1} << 30) + (1 << 15));

// D = A2 - A1 at both ends stays inside 32 bits: no wrap is needed.
static_assert(denominator(kLeastProduct, kMostProduct) == INT32_MAX - (1 << 15) + 1);
static_assert(denominator(kMostProduct, kLeastProduct) == INT32_MIN + (1 << 15));

// The numerators at their most negative: every term -2^45 (y3 - y1 and -x3
// wrapped to -32768), the sum -3 * 2^45, inside 48 bits.  The most positive
// sum is smaller in magnitude (no 16-bit word reaches +32768).
constexpr int64_t kTerm = int64_t{1} << 45;
static_assert(numerator_x(kMin16, 0, kMin16, kMin16, kMin16, kMin16, kMostProduct,
                          kMostProduct) == -3 * kTerm);
static_assert(numerator_y(0, kMin16, kMin16, kMin16, kMin16, kMin16, kMostProduct,
                          kMostProduct) == -3 * kTerm);
static_assert(3 * kTerm < int64_t{1} << 47);
static_assert(wrap48(-3 * kTerm) == -3 * kTerm && wrap48(3 * kTerm) == 3 * kTerm);

// The biased numerator of the division, |N| + |D| / 2, at the widest 48-bit N
// and 32-bit D, and the limit it is compared with, fit in 64 bits unwrapped.
static_assert(magnitude(INT64_C(-1) << 47) + magnitude(INT32_MIN) / 2 < uint64_t{1} << 48);
static_assert(kQuotientLimit * magnitude(INT32_MIN) == uint64_t{1} << 46);

// The widest operands, through the whole division: a quotient of 65536
// fails, a 32767 rounded from the largest divisor succeeds.
static_assert(!rounding_division(INT64_C(-1) << 47, INT32_MIN));
static_assert(rounding_division(INT64_C(32767) << 31, INT32_MIN) == -32767);

}  // namespace
}  // namespace mox::intersect
