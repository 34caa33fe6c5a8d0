// dxf/units.cpp - exact decimals for DXF lengths.
#include "converters/dxf/units.h"

#include <cmath>

namespace mox {

void append_fixed(std::string& out, int64_t value, int decimals) {
  // The magnitude in an unsigned word: -2^63 has no positive int64.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  uint64_t scale = 1;
  for (int i = 0; i < decimals; ++i) scale *= 10;
  const uint64_t whole = magnitude / scale;
  uint64_t fraction = magnitude % scale;
  if (value < 0) out += '-';
  out += std::to_string(whole);
  if (fraction == 0) return;
  int digits = decimals;
  // 25000 with 6 decimals loses three zeros to become 25 with 3 digits left, then gets one zero of
  // padding to give "0.025". The loop ends only because a zero fraction has already returned.
  while (fraction % 10 == 0) {
    fraction /= 10;
    --digits;
  }
  const std::string text = std::to_string(fraction);
  out += '.';
  out.append(static_cast<size_t>(digits) - text.size(), '0');
  out += text;
}

int64_t nm_from_mm(double mm) {
  const double nm = std::round(mm * static_cast<double>(kNanometresPerMm));
  constexpr double kLimit = 9.0e18;
  // Written as a negation so that NaN, which fails every ordered comparison, lands here; the limit
  // lies under 2^63, so the casts are defined.
  if (!(nm < kLimit)) return nm > 0 ? static_cast<int64_t>(kLimit) : 0;  // also NaN: 0
  if (nm < -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(nm);
}

}  // namespace mox
