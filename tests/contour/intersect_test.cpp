// intersect_test.cpp - where two segments cross: the rounding division
// against its 16-bit shift-and-divide form, the worked cases of segments,
// and random segments against exact rational arithmetic.
#include "contour/intersect.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace mox {
namespace {

using intersect::rounding_division;

// --- The shift-and-divide form ---------------------------------------------
//
// The division as written for 16-bit words: |D| and |N| + |D|/2 are shifted
// down together until the divisor fits in 16 bits, one unsigned 32-by-16-bit
// division gives the quotient and one correction fixes what the truncated
// divisor added.  A quotient beyond -32767..32767 fails rather than wrapping.
// The production division computes the same directly; this is its oracle.

enum class Outcome {
  Quotient,            // succeeded
  ShiftedAbove32Bits,  // the shifted numerator is 2^32 or more
  UpperWordTooLarge,   // its upper 16 bits are not below the shifted divisor
  OutsideRange,        // the quotient lies outside -32767..32767
};

struct ShiftAndDivide {
  Outcome outcome;
  bool corrected;  // the quotient of the shifted values was one too large
  std::optional<int16_t> q;
};

constexpr uint64_t kMask48 = (uint64_t{1} << 48) - 1;

ShiftAndDivide shift_and_divide(int64_t n, int32_t d) {
  const bool negative = (n < 0) != (d < 0);
  const uint64_t abs_n = n < 0 ? 0 - static_cast<uint64_t>(n) : static_cast<uint64_t>(n);
  const uint64_t abs_d = d < 0 ? 0 - static_cast<uint64_t>(int64_t{d}) : static_cast<uint64_t>(d);
  const uint64_t biased = (abs_n + abs_d / 2) & kMask48;

  uint64_t shifted_n = biased;
  uint64_t shifted_d = abs_d;
  while (shifted_d > 0xFFFF) {
    shifted_d >>= 1;
    shifted_n >>= 1;
  }
  if (shifted_n >= uint64_t{1} << 32) return {Outcome::ShiftedAbove32Bits, false, std::nullopt};
  if ((shifted_n >> 16) >= shifted_d) return {Outcome::UpperWordTooLarge, false, std::nullopt};

  uint32_t q = static_cast<uint32_t>(shifted_n) / static_cast<uint16_t>(shifted_d);
  bool corrected = false;
  if (((uint64_t{q} * abs_d) & kMask48) > biased) {
    --q;
    corrected = true;
  }
  if (q > 32767) return {Outcome::OutsideRange, corrected, std::nullopt};
  const int32_t signed_q = negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
  return {Outcome::Quotient, corrected, static_cast<int16_t>(signed_q)};
}

constexpr int64_t two_to(int bits) { return int64_t{1} << bits; }

// --- The division at its boundaries ----------------------------------------

struct DivisionCase {
  const char* name;
  int64_t n;
  int32_t d;
  std::optional<int16_t> q;  // nothing: the division fails
  Outcome outcome;           // where the shift-and-divide decides
};

class IntersectDivision : public ::testing::TestWithParam<DivisionCase> {};

TEST_P(IntersectDivision, RoundsOrFailsLikeTheShiftAndDivide) {
  const DivisionCase& c = GetParam();
  EXPECT_EQ(rounding_division(c.n, c.d), c.q);
  const ShiftAndDivide oracle = shift_and_divide(c.n, c.d);
  EXPECT_EQ(oracle.q, c.q);
  EXPECT_EQ(oracle.outcome, c.outcome);
}

constexpr int32_t kMaxD = INT32_MAX;  // odd: (kMaxD - 1) / 2 is just below half
constexpr int64_t kTop = int64_t{32767} * kMaxD;
constexpr int64_t kTopOfMinD = int64_t{32767} << 31;  // 32767 * |INT32_MIN|

INSTANTIATE_TEST_SUITE_P(
    IntersectBoundaries, IntersectDivision,
    ::testing::Values(
        // The range of a crossing coordinate, on both sides of each end.
        DivisionCase{"Q32767", 32767, 1, 32767, Outcome::Quotient},
        DivisionCase{"Q32768Fails", 32768, 1, std::nullopt, Outcome::OutsideRange},
        DivisionCase{"Qm32767", -32767, 1, -32767, Outcome::Quotient},
        DivisionCase{"Qm32768Fails", -32768, 1, std::nullopt, Outcome::OutsideRange},
        DivisionCase{"NegativeDivisorQm32767", 32767, -1, -32767, Outcome::Quotient},
        DivisionCase{"NegativeDivisorQm32768Fails", 32768, -1, std::nullopt, Outcome::OutsideRange},
        DivisionCase{"BothNegativeQ32767", -32767, -1, 32767, Outcome::Quotient},
        DivisionCase{"BothNegativeQ32768Fails", -32768, -1, std::nullopt, Outcome::OutsideRange},
        // Halves away from zero, whichever operand carries the sign.
        DivisionCase{"HalfUp", 3, 2, 2, Outcome::Quotient},
        DivisionCase{"HalfNegativeN", -3, 2, -2, Outcome::Quotient},
        DivisionCase{"HalfNegativeD", 3, -2, -2, Outcome::Quotient},
        DivisionCase{"HalfBothNegative", -3, -2, 2, Outcome::Quotient},
        DivisionCase{"HalfOfOne", -1, 2, -1, Outcome::Quotient},
        DivisionCase{"BelowHalf", 2, 5, 0, Outcome::Quotient},
        DivisionCase{"BelowHalfNegative", -2, 5, 0, Outcome::Quotient},
        DivisionCase{"AboveHalfNegative", -3, 5, -1, Outcome::Quotient},
        DivisionCase{"Half32766Rounds32767", 65533, 2, 32767, Outcome::Quotient},
        DivisionCase{"Half32767Fails", 65535, 2, std::nullopt, Outcome::OutsideRange},
        DivisionCase{"Halfm32766Roundsm32767", -65533, 2, -32767, Outcome::Quotient},
        DivisionCase{"Halfm32767Fails", -65535, 2, std::nullopt, Outcome::OutsideRange},
        // The widest divisors, just below and just at half past 32767.
        DivisionCase{"MaxDBelowHalf", kTop + (kMaxD - 1) / 2, kMaxD, 32767, Outcome::Quotient},
        DivisionCase{"MaxDAboveHalfFails", kTop + (int64_t{kMaxD} + 1) / 2, kMaxD, std::nullopt,
                     Outcome::OutsideRange},
        DivisionCase{"MinD", kTopOfMinD, INT32_MIN, -32767, Outcome::Quotient},
        DivisionCase{"MinDBelowHalf", -(kTopOfMinD + two_to(30) - 1), INT32_MIN, 32767,
                     Outcome::Quotient},
        DivisionCase{"MinDHalfFails", -(kTopOfMinD + two_to(30)), INT32_MIN, std::nullopt,
                     Outcome::OutsideRange},
        DivisionCase{"ZeroOverMinD", 0, INT32_MIN, 0, Outcome::Quotient},
        // The two failures of the shift, each on both sides.
        DivisionCase{"Shifted2To32Fails", two_to(32), 1, std::nullopt, Outcome::ShiftedAbove32Bits},
        DivisionCase{"ShiftedBelow2To32UpperWordFails", two_to(32) - 1, 1, std::nullopt,
                     Outcome::UpperWordTooLarge},
        DivisionCase{"ShiftedBy5To2To32Fails", two_to(37) - two_to(19), two_to(20), std::nullopt,
                     Outcome::ShiftedAbove32Bits},
        DivisionCase{"ShiftedBy5Below2To32UpperWordFails", two_to(37) - two_to(19) - 1, two_to(20),
                     std::nullopt, Outcome::UpperWordTooLarge},
        DivisionCase{"UpperWordEqualsDivisorFails", 65535 * two_to(16) - 32767, 65535, std::nullopt,
                     Outcome::UpperWordTooLarge},
        DivisionCase{"UpperWordBelowDivisorRangeFails", 65535 * two_to(16) - 32768, 65535,
                     std::nullopt, Outcome::OutsideRange},
        // The ends of 48 bits.
        DivisionCase{"Min48OverMinD", -two_to(47), INT32_MIN, std::nullopt,
                     Outcome::UpperWordTooLarge},
        DivisionCase{"Max48OverMaxD", two_to(47) - 1, kMaxD, std::nullopt,
                     Outcome::ShiftedAbove32Bits},
        DivisionCase{"Min48OverOne", -two_to(47), 1, std::nullopt, Outcome::ShiftedAbove32Bits}),
    [](const ::testing::TestParamInfo<DivisionCase>& info) {
      return std::string(info.param.name);
    });

// With |D| = 65537 the divisor is shifted by one bit to 32768, and the
// shifted quotient comes out one too large: the correction must bring it
// back, at the bottom and at the top of the range.
TEST(IntersectDivisionCorrection, OneCorrectionGivesTheRoundedQuotient) {
  const struct {
    int64_t n;
    int32_t d;
    int16_t q;
    bool corrected;
  } cases[] = {
      {32768, 65537, 0, true},                 // 0.49999...: the shifted values give 1
      {32769, 65537, 1, false},                // 0.5000...: 1, nothing to correct
      {two_to(31) - 32768, 65537, 32767, true},  // the shifted values give 32768
      {-(two_to(31) - 32768), 65537, -32767, true},
      {two_to(31) - 32768, -65537, -32767, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.n) + " / " + std::to_string(c.d));
    const ShiftAndDivide oracle = shift_and_divide(c.n, c.d);
    EXPECT_EQ(oracle.outcome, Outcome::Quotient);
    EXPECT_EQ(oracle.corrected, c.corrected);
    EXPECT_EQ(oracle.q, c.q);
    EXPECT_EQ(rounding_division(c.n, c.d), c.q);
  }
}

// --- The division at random -------------------------------------------------

// Divisors of every bit length and sign, numerators mostly near a multiple of
// the divisor close to the ends of the range (where the two forms could
// part), some of every bit length, and every pairing of the extremes.
TEST(IntersectDivisionRandom, AgreesWithTheShiftAndDivide) {
  std::mt19937_64 rng(20240611);
  auto below = [&](uint64_t limit) { return limit == 0 ? 0 : rng() % limit; };
  auto with_sign = [&](int64_t v) { return (rng() & 1) ? -v : v; };

  auto random_d = [&]() -> int32_t {
    if (below(64) == 0) return INT32_MIN;
    const int bits = 1 + static_cast<int>(below(31));
    const uint64_t top = uint64_t{1} << (bits - 1);
    const int64_t magnitude = static_cast<int64_t>(top | below(top));  // exactly `bits` long
    return static_cast<int32_t>(with_sign(magnitude));
  };
  auto random_n = [&](int32_t d) -> int64_t {
    const int64_t abs_d = d < 0 ? -int64_t{d} : int64_t{d};
    switch (below(3)) {
      case 0: {  // a quotient near the ends of the range, the remainder near a half
        static constexpr int64_t kNear[] = {0, 1, 32766, 32767, 32768, 32769, 65535, 65536};
        const int64_t q = kNear[below(std::size(kNear))];
        const int64_t r = abs_d / 2 + with_sign(static_cast<int64_t>(below(3)));
        return with_sign(q * abs_d + r);
      }
      case 1: {  // any quotient that could fit 16 bits, any remainder
        const int64_t q = static_cast<int64_t>(below(70000));
        return with_sign(q * abs_d + static_cast<int64_t>(below(static_cast<uint64_t>(abs_d))));
      }
      default: {  // any numerator of any bit length
        const int bits = static_cast<int>(below(48));
        return with_sign(static_cast<int64_t>(below(uint64_t{1} << bits)));
      }
    }
  };

  std::vector<std::pair<int64_t, int32_t>> pairs;
  const int64_t extreme_n[] = {0, 1, -1, two_to(47) - 1, -two_to(47), two_to(32), -two_to(32),
                               32767, 32768, -32767, -32768};
  const int32_t extreme_d[] = {1, -1, 2, -2, INT32_MAX, INT32_MIN, -INT32_MAX, 65535, 65536,
                               65537, -65537};
  for (int64_t n : extreme_n)
    for (int32_t d : extreme_d) pairs.emplace_back(n, d);
  for (int i = 0; i < 400000; ++i) {
    const int32_t d = random_d();
    const int64_t n = random_n(d);
    if (n >= -two_to(47) && n < two_to(47)) pairs.emplace_back(n, d);
  }

  int successes = 0;
  int mismatches = 0;
  for (const auto& [n, d] : pairs) {
    const std::optional<int16_t> got = rounding_division(n, d);
    const std::optional<int16_t> want = shift_and_divide(n, d).q;
    if (got.has_value()) ++successes;
    if (got != want && ++mismatches <= 10)
      ADD_FAILURE() << n << " / " << d << ": " << (got ? std::to_string(*got) : "fails")
                    << ", the shift-and-divide " << (want ? std::to_string(*want) : "fails");
  }
  EXPECT_EQ(mismatches, 0);
  // Both outcomes well represented, or the comparison proves little.
  EXPECT_GT(successes, static_cast<int>(pairs.size()) / 4);
  EXPECT_LT(successes, static_cast<int>(pairs.size()) * 3 / 4);
}

// --- Segments: the worked cases ----------------------------------------------

struct SegmentCase {
  const char* name;
  int16_t x1, x2, y1, y2;  // first segment, in the argument order
  int16_t x3, x4, y3, y4;  // second segment
  bool crosses;
  int16_t x, y;
};

// What the caller holds before the call: no case delivers it.
constexpr int16_t kHeldX = 23130;
constexpr int16_t kHeldY = -23131;

class IntersectSegments : public ::testing::TestWithParam<SegmentCase> {};

TEST_P(IntersectSegments, CrossingOrNothingDelivered) {
  const SegmentCase& c = GetParam();
  int16_t x = kHeldX, y = kHeldY;
  EXPECT_EQ(intersect_segments(c.x1, c.x2, c.y1, c.y2, c.x3, c.x4, c.y3, c.y4, x, y), c.crosses);
  EXPECT_EQ(x, c.crosses ? c.x : kHeldX);
  EXPECT_EQ(y, c.crosses ? c.y : kHeldY);
}

INSTANTIATE_TEST_SUITE_P(
    IntersectWorkedCases, IntersectSegments,
    ::testing::Values(
        // D = 0.
        SegmentCase{"Parallel", 0, 10, 0, 0, 0, 10, 5, 5, false, 0, 0},
        SegmentCase{"ParallelDiagonal", 0, 10, 0, 10, 0, 10, 1, 11, false, 0, 0},
        SegmentCase{"CollinearOverlapping", 0, 10, 0, 0, 5, 15, 0, 0, false, 0, 0},
        SegmentCase{"ZeroLengthFirstOnTheSecond", 5, 5, 5, 5, 0, 10, 0, 10, false, 0, 0},
        SegmentCase{"ZeroLengthSecondOnTheFirst", 0, 10, 0, 10, 3, 3, 3, 3, false, 0, 0},
        // Crossings.
        SegmentCase{"TouchingAtAnEndPoint", 0, 10, 0, 0, 10, 10, 0, 10, true, 10, 0},
        SegmentCase{"HalvesRoundAwayFromZero", 0, 3, 0, 1, 0, 3, 1, 0, true, 2, 1},
        SegmentCase{"NegativeHalvesRoundAwayFromZero", 0, -3, 0, -1, 0, -3, -1, 0, true, -2, -1},
        SegmentCase{"Interior", 0, 100, 0, 50, 0, 100, 50, 0, true, 50, 25},
        SegmentCase{"VerticalFirstKeepsItsX", 7, 7, -100, 100, 0, 20, 0, 3, true, 7, 1},
        SegmentCase{"HorizontalFirstKeepsItsY", -100, 100, 4, 4, 0, 3, 0, 20, true, 1, 4},
        // The lines meet, the segments do not.
        SegmentCase{"BeyondTheFirst", 0, 10, 0, 0, 20, 20, -5, 5, false, 0, 0},
        SegmentCase{"BeyondTheSecond", 0, 10, 0, 10, 0, 4, 10, 6, false, 0, 0},
        SegmentCase{"XWithinBothYBeyond", 0, 0, 0, 10, -5, 5, 20, 20, false, 0, 0},
        // The ends of the 16-bit range.  Near the top corner the numerators
        // pass 32 bits (about 3.8e10).
        SegmentCase{"NumeratorsBeyond32Bits", 32767, 32000, 32767, 32000, 32767, 32000, 32000,
                    32767, true, 32384, 32384},
        // x2 - x1 = 65535 wraps to -1; the first segment is horizontal, so
        // its y is still exact.
        SegmentCase{"FullSpanHorizontalWrapsToMinus1", -32768, 32767, 32767, 32767, 0, 0, 0,
                    32767, true, 0, 32767},
        // x2 - x1 wraps to -1 and turns a nearly horizontal segment steep:
        // its line meets x = 0 at y = -65537, not near (0, 0).
        SegmentCase{"FullSpanSlopeWrapsCrossingLost", -32768, 32767, -1, 1, 0, 0, -5, 5, false, 0,
                    0},
        // A crossing at x = -32768 lies outside the range a crossing
        // coordinate may take, so it is never delivered.
        SegmentCase{"CrossingAtMinus32768Lost", -32768, -32768, -10, 10, -32768, -32000, 0, 0,
                    false, 0, 0},
        // -x3 wraps back to -32768, which moves the x of the crossing by
        // 65536 / D = 0.73: the exact crossing rounds to -32639.
        SegmentCase{"NegatedX3Wraps", -32639, -32638, -118, 196, -32768, -32481, 3, 2, true,
                    -32638, 3}),
    [](const ::testing::TestParamInfo<SegmentCase>& info) { return std::string(info.param.name); });

// --- Segments at random -------------------------------------------------------

__extension__ typedef __int128 Wide;

// a / b to the nearest integer, halves away from zero.
Wide round_half_away(Wide a, Wide b) {
  const bool negative = (a < 0) != (b < 0);
  const Wide abs_a = a < 0 ? -a : a;
  const Wide abs_b = b < 0 ? -b : b;
  const Wide q = (2 * abs_a + abs_b) / (2 * abs_b);
  return negative ? -q : q;
}

bool in_range(Wide v, int16_t a, int16_t b) { return std::min(a, b) <= v && v <= std::max(a, b); }

struct Crossing {
  bool crosses;
  int16_t x, y;
};

// The crossing of the two lines as an exact fraction, rounded, and kept
// when it lies on both segments.  Only for end points where no difference
// wraps.
Crossing reference_crossing(int16_t x1, int16_t x2, int16_t y1, int16_t y2, int16_t x3,
                            int16_t x4, int16_t y3, int16_t y4) {
  const Wide dx1 = Wide{x2} - x1, dy1 = Wide{y2} - y1;
  const Wide dx2 = Wide{x4} - x3, dy2 = Wide{y4} - y3;
  const Wide d = dx2 * dy1 - dx1 * dy2;
  if (d == 0) return {false, 0, 0};
  const Wide x = round_half_away(x1 * dx2 * dy1 - x3 * dx1 * dy2 + dx1 * dx2 * (y3 - y1), d);
  const Wide y = round_half_away(y3 * dx2 * dy1 - y1 * dx1 * dy2 + dy1 * dy2 * (x1 - x3), d);
  if (!in_range(x, x1, x2) || !in_range(x, x3, x4) || !in_range(y, y1, y2) || !in_range(y, y3, y4))
    return {false, 0, 0};
  return {true, static_cast<int16_t>(x), static_cast<int16_t>(y)};
}

// End points inside +-16000, at three scales: small ones meet often, touch,
// run parallel and round halves; large ones need the 48-bit numerators.
TEST(IntersectSegmentsRandom, AgreesWithExactArithmetic) {
  std::mt19937 rng(5413);
  const int16_t scales[] = {6, 300, 16000};
  int crossings = 0;
  int mismatches = 0;
  constexpr int kPairs = 300000;
  for (int i = 0; i < kPairs; ++i) {
    const int16_t s = scales[i % 3];
    std::uniform_int_distribution<int> coordinate(-s, s);
    int16_t p[8];
    for (int16_t& v : p) v = static_cast<int16_t>(coordinate(rng));
    const Crossing want = reference_crossing(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7]);
    int16_t x = kHeldX, y = kHeldY;
    const bool got = intersect_segments(p[0], p[1], p[2], p[3], p[4], p[5], p[6], p[7], x, y);
    if (got) ++crossings;
    const bool same = got == want.crosses &&
                      (got ? x == want.x && y == want.y : x == kHeldX && y == kHeldY);
    if (!same && ++mismatches <= 10) {
      ADD_FAILURE() << "(" << p[0] << ", " << p[2] << ")-(" << p[1] << ", " << p[3] << ") and ("
                    << p[4] << ", " << p[6] << ")-(" << p[5] << ", " << p[7] << "): got " << got
                    << " (" << x << ", " << y << "), want " << want.crosses << " (" << want.x
                    << ", " << want.y << ")";
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_GT(crossings, kPairs / 10);  // enough crossings for the comparison to mean something
}

}  // namespace
}  // namespace mox
