// gen_lines.cpp - writes the single long lines that once took the contour
// engine minutes, for timing its normalisation of outlines.
//
//   gen_lines OUT.plt COUNT ring      a closed line of COUNT points, width 20
//   gen_lines OUT.plt COUNT zigzag    COUNT points of width 20 between two rows
//   gen_lines OUT.plt COUNT zigzag0   the same points closed, width 0
//
// The ring runs round a circle of radius 12000 in a 30000-unit window, in
// LINE kadrs of 8000 points sharing their ends, so that merging joins them
// into one closed line.  Point i of the zigzag is ((37 i) mod 1000, 0) for
// even i and ((91 i) mod 1000, 1000) for odd i, in the widest window: each
// edge crosses about half the others.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/kadr_types.h"

namespace {

void put(std::FILE* f, uint16_t w) {
  std::fputc(w & 0xFF, f);
  std::fputc(w >> 8, f);
}

void kadr(std::FILE* f, uint16_t type, uint16_t attr, const std::vector<int16_t>& payload) {
  put(f, type);
  put(f, attr);
  for (int16_t w : payload) put(f, static_cast<uint16_t>(w));
}

}  // namespace

int main(int argc, char** argv) {
  const std::string kind = argc == 4 ? argv[3] : "";
  const long count = argc == 4 ? std::strtol(argv[2], nullptr, 10) : 0;
  if ((kind != "ring" && kind != "zigzag" && kind != "zigzag0") || count < 2 || count > 1000000) {
    std::fprintf(stderr, "usage: gen_lines OUT.plt COUNT ring|zigzag|zigzag0\n");
    return 1;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  std::vector<int16_t> xs, ys;
  uint16_t width = 20;
  if (kind == "ring") {
    kadr(f, mox::kadr::WINDOW, 0, {0, 0, 30000, 30000, 0, 1, 0, 0});
    for (long i = 0; i < count - 1; ++i) {
      const double a = 2 * 3.14159265358979323846 * static_cast<double>(i) /
                       static_cast<double>(count - 1);
      xs.push_back(static_cast<int16_t>(std::lround(15000 + 12000 * std::cos(a))));
      ys.push_back(static_cast<int16_t>(std::lround(15000 - 12000 * std::sin(a))));
    }
    xs.push_back(xs[0]);
    ys.push_back(ys[0]);
  } else {
    kadr(f, mox::kadr::WINDOW, 0, {-32768, -32768, 32767, 32767, 0, 1, 0, 0});
    for (long i = 0; i < count; ++i) {
      xs.push_back(static_cast<int16_t>(((i % 2 == 0 ? 37 : 91) * i) % 1000));
      ys.push_back(static_cast<int16_t>(i % 2 == 0 ? 0 : 1000));
    }
    if (kind == "zigzag0") {
      width = 0;
      xs.push_back(xs[0]);
      ys.push_back(ys[0]);
    }
  }
  kadr(f, mox::kadr::COLOR, 1 << 8, {});
  constexpr size_t kPointsPerKadr = 8000;
  for (size_t first = 0; first + 1 < xs.size(); first += kPointsPerKadr - 1) {
    const size_t last = std::min(first + kPointsPerKadr - 1, xs.size() - 1);
    std::vector<int16_t> payload;
    for (size_t i = first; i <= last; ++i) {
      payload.push_back(xs[i]);
      payload.push_back(ys[i]);
    }
    kadr(f, mox::kadr::LINE, static_cast<uint16_t>(width << 8), payload);
  }
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
