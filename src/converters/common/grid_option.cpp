// common/grid_option.cpp - the --grid length of the fabrication tools, read
// exactly, without floating point.
#include "converters/common/grid_option.h"

#include <cctype>
#include <limits>
#include <string>

namespace mox {

namespace {

bool same_unit(std::string_view a, const char* b) {
  std::string_view want(b);
  if (a.size() != want.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != want[i]) return false;
  return true;
}

}  // namespace

bool parse_grid(std::string_view text, int64_t& nanometres, std::string& error) {
  error = "bad grid \"" + std::string(text) +
          "\" (a length with its unit, e.g. 25um, 5um, 0.025mm or 1mil)";
  // Digits, at most one point, then the unit: read as an integer mantissa
  // and a count of decimals, so no rounding enters.
  size_t i = 0;
  uint64_t mantissa = 0;
  int decimals = 0;
  bool point = false, digits = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      digits = true;
      if (mantissa > (std::numeric_limits<uint64_t>::max() - 9) / 10) return false;
      mantissa = mantissa * 10 + static_cast<uint64_t>(c - '0');
      if (point) ++decimals;
    } else {
      break;
    }
  }
  if (!digits) return false;
  const std::string_view unit = text.substr(i);
  struct Unit {
    const char* name;
    uint64_t nm;
  };
  static constexpr Unit kUnits[] = {
      {"nm", 1}, {"um", 1000}, {"mm", 1000000}, {"mil", 25400}, {"in", 25400000}};
  for (const Unit& u : kUnits) {
    if (!same_unit(unit, u.name)) continue;
    // mantissa × u.nm / 10^decimals, whole and within range.
    uint64_t divisor = 1;
    for (int d = 0; d < decimals; ++d) {
      if (divisor > std::numeric_limits<uint64_t>::max() / 10) return false;
      divisor *= 10;
    }
    if (mantissa > std::numeric_limits<uint64_t>::max() / u.nm) return false;
    const uint64_t scaled = mantissa * u.nm;
    if (scaled % divisor != 0) {
      error = "grid \"" + std::string(text) + "\" is not a whole number of nanometres";
      return false;
    }
    const uint64_t nm = scaled / divisor;
    if (nm == 0 || nm > static_cast<uint64_t>(kMaxGridNanometres)) {
      error = "grid \"" + std::string(text) + "\" out of range (1nm to 10mm)";
      return false;
    }
    nanometres = static_cast<int64_t>(nm);
    error.clear();
    return true;
  }
  return false;
}

}  // namespace mox
