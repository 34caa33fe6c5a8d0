// gen_plot.cpp - writes a large plot file for timing the processor.
//
//   gen_plot OUT.plt MEGABYTES [flashes]
//
// One WINDOW kadr, then batches of kadrs of every drawing type between
// COLOR kadrs: flashes, tracks, polygons and voids, arcs, circles and
// rectangles; with "flashes", batches of COLOR and FLSH kadrs only.  Every point lies inside the window, so a pass-through run
// keeps every kadr; the batches are short, as in real plots, so the
// pen-travel sort never holds more than one batch.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "plot/kadr_types.h"

namespace {

class PlotFile {
 public:
  explicit PlotFile(std::FILE* f) : f_(f) {}

  void kadr(uint16_t type, uint16_t attr, const std::vector<int16_t>& payload) {
    put(type);
    put(attr);
    for (int16_t w : payload) put(static_cast<uint16_t>(w));
  }
  uint64_t bytes() const { return bytes_; }

 private:
  void put(uint16_t w) {
    std::fputc(w & 0xFF, f_);
    std::fputc(w >> 8, f_);
    bytes_ += 2;
  }
  std::FILE* f_;
  uint64_t bytes_ = 0;
};

// A cheap deterministic walk over the board, so runs are repeatable.
class Walk {
 public:
  int16_t coordinate() {
    state_ = state_ * 1103515245u + 12345u;
    return static_cast<int16_t>(1000 + (state_ >> 8) % 28000);
  }

 private:
  uint32_t state_ = 1;
};

void write_flash_batch(PlotFile& plot, Walk& walk, uint16_t colour) {
  plot.kadr(mox::kadr::COLOR, static_cast<uint16_t>(colour << 8), {});
  for (int i = 0; i < 16; ++i) {
    int16_t x = walk.coordinate(), y = walk.coordinate();
    plot.kadr(mox::kadr::FLSH, 0x000A, {x, y, static_cast<int16_t>(x + 50), y});
  }
}

void write_batch(PlotFile& plot, Walk& walk, uint16_t colour) {
  plot.kadr(mox::kadr::COLOR, static_cast<uint16_t>(colour << 8), {});
  for (int i = 0; i < 8; ++i) {
    int16_t x = walk.coordinate(), y = walk.coordinate();
    plot.kadr(mox::kadr::FLSH, 0x000A, {x, y, static_cast<int16_t>(x + 50), y});
    plot.kadr(mox::kadr::LINE, 0x1400,
              {x, y, static_cast<int16_t>(x + 300), y, static_cast<int16_t>(x + 300),
               static_cast<int16_t>(y + 200), static_cast<int16_t>(x + 600),
               static_cast<int16_t>(y + 200)});
  }
  int16_t x = walk.coordinate(), y = walk.coordinate();
  auto dx = [&](int d) { return static_cast<int16_t>(x + d); };
  auto dy = [&](int d) { return static_cast<int16_t>(y + d); };
  plot.kadr(mox::kadr::POLY, 0x0001, {x, y, dx(400), y, dx(400), dy(300), x, dy(300)});
  plot.kadr(mox::kadr::EOPOLY, 0, {});
  plot.kadr(mox::kadr::PVOID, 0, {dx(100), dy(100), dx(200), dy(100), dx(200), dy(200)});
  plot.kadr(mox::kadr::ARC_3, 0x0500, {x, y, dx(200), y, x, dy(200)});
  plot.kadr(mox::kadr::ARC, 0x0500, {x, y, 150, 0, 30, 120});
  plot.kadr(mox::kadr::CIRC, 0x0A00, {x, y, 250, 0, 0, 0});
  plot.kadr(mox::kadr::CVOID, 0, {x, y, 60, 0});
  plot.kadr(mox::kadr::RECT, 0x0500, {x, y, dx(500), dy(400)});
  plot.kadr(mox::kadr::FREC, 0, {dx(20), dy(20), dx(80), dy(90)});
}

}  // namespace

int main(int argc, char** argv) {
  const bool flashes_only = argc == 4 && std::string(argv[3]) == "flashes";
  if (argc != 3 && !flashes_only) {
    std::fprintf(stderr, "usage: gen_plot OUT.plt MEGABYTES [flashes]\n");
    return 1;
  }
  std::FILE* f = std::fopen(argv[1], "wb");
  if (!f) {
    std::perror(argv[1]);
    return 1;
  }
  static char buffer[1 << 20];
  std::setvbuf(f, buffer, _IOFBF, sizeof buffer);
  const uint64_t target = std::strtoull(argv[2], nullptr, 10) * 1000000u;
  PlotFile plot(f);
  plot.kadr(mox::kadr::WINDOW, 0, {0, 0, 30000, 30000, 0, 1, 0, 0});
  Walk walk;
  for (uint16_t batch = 0; plot.bytes() < target; ++batch) {
    const uint16_t colour = static_cast<uint16_t>(1 + batch % 6);
    if (flashes_only)
      write_flash_batch(plot, walk, colour);
    else
      write_batch(plot, walk, colour);
  }
  if (std::fclose(f) != 0) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
