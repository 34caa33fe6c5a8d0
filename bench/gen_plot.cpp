// gen_plot.cpp - writes a large plot file for timing the processor.
//
//   gen_plot OUT.plt MEGABYTES [flashes]
//   gen_plot OUT.plt COUNT tracks
//   gen_plot OUT.plt COUNT queue
//   gen_plot OUT.plt COUNT ring
//   gen_plot OUT.plt COUNT mixed
//
// One WINDOW kadr of 30000 units square, then batches of kadrs of every
// drawing type between COLOR kadrs: flashes, tracks, polygons and voids,
// arcs, circles and rectangles; with "flashes", batches of COLOR and FLSH
// kadrs only.  Every point lies inside the window, so a pass-through run
// keeps every kadr; the batches are short, as in real plots, so the
// pen-travel sort never holds more than one batch.  With "tracks", COUNT
// wide tracks of one colour instead, for the contour engine: 2 to 5 points
// each, running between the pads of a 500-unit grid in steps along the
// axes and the diagonals, so that many meet at their ends, cross and
// overlap, as the tracks of a copper layer do.  With "queue", COUNT small
// kadrs of one colour (flashes and two-point lines, 12 bytes each) spread
// over the whole window, so that the pen-travel sort holds them all in one
// queue.  With "wrap", the same kadrs clustered within 1000 units round the
// wrap of the 16-bit range on both axes (in a window of the whole range);
// with "centre", that cluster round the origin instead.  With "ring", one
// closed track of width 20 and COUNT points (the last one the first again)
// round the middle of the window, its corners zigzagging in and out by 200
// units, written as LINE kadrs of 101 points each beginning where the one
// before ended, as mox10 writes a long line: merging joins them into the
// one closed line again.  With "mixed", COUNT kadrs of every drawing type
// picked at random, anywhere in the window, of any width and size, arcs
// with any 16-bit start and end angles (up to 182 turns each): a small plot
// whose contours cross everywhere.
#include <algorithm>
#include <cmath>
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
  int16_t coordinate() { return static_cast<int16_t>(1000 + next() % 28000); }
  uint32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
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

// One track from a pad of the grid: 1 to 4 steps of 1 to 3 grid pitches,
// each along an axis or a diagonal, kept inside the board.
void write_track(PlotFile& plot, Walk& walk) {
  constexpr int kPitch = 500, kPads = 58;
  static constexpr int kDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                            {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  int x = kPitch * static_cast<int>(1 + walk.next() % kPads);
  int y = kPitch * static_cast<int>(1 + walk.next() % kPads);
  std::vector<int16_t> points{static_cast<int16_t>(x), static_cast<int16_t>(y)};
  const int steps = static_cast<int>(1 + walk.next() % 4);
  uint32_t heading = walk.next() % 8;
  for (int i = 0; i < steps; ++i) {
    // Straight on or turned by 45 or 90 degrees, never back on itself.
    heading = (heading + 8 + walk.next() % 5 - 2) % 8;
    const int* d = kDirections[heading];
    const int length = kPitch * static_cast<int>(1 + walk.next() % 3);
    x = std::clamp(x + d[0] * length, kPitch, kPitch * kPads);
    y = std::clamp(y + d[1] * length, kPitch, kPitch * kPads);
    points.push_back(static_cast<int16_t>(x));
    points.push_back(static_cast<int16_t>(y));
  }
  const uint16_t width = walk.next() % 3 == 0 ? 40 : 25;
  plot.kadr(mox::kadr::LINE, static_cast<uint16_t>(width << 8), points);
}

// One small kadr anywhere in the window: a flash, or a short line.
void write_small_kadr(PlotFile& plot, Walk& walk, uint64_t i) {
  const auto x = static_cast<int16_t>(walk.next() % 30001);
  const auto y = static_cast<int16_t>(walk.next() % 30001);
  const auto x2 = static_cast<int16_t>(std::min(30000, x + 40));
  const auto y2 = static_cast<int16_t>(std::min(30000, y + 25));
  if (i % 2 == 0)
    plot.kadr(mox::kadr::FLSH, 0x000A, {x, y, x2, y});
  else
    plot.kadr(mox::kadr::LINE, 0x1400, {x, y, x2, y2});
}

// The closed zigzag ring of `count` points, in kadrs of 101 points.
void write_ring(PlotFile& plot, uint64_t count) {
  if (count < 4) count = 4;
  std::vector<int16_t> ring;
  const double kPi = 3.14159265358979323846;
  for (uint64_t i = 0; i + 1 < count; ++i) {
    const double angle = 2 * kPi * static_cast<double>(i) / static_cast<double>(count - 1);
    const double radius = i % 2 == 0 ? 11000 : 11200;
    ring.push_back(static_cast<int16_t>(std::lround(15000 + radius * std::cos(angle))));
    ring.push_back(static_cast<int16_t>(std::lround(15000 + radius * std::sin(angle))));
  }
  ring.push_back(ring[0]);
  ring.push_back(ring[1]);
  const size_t points = ring.size() / 2;
  for (size_t first = 0; first + 1 < points; first += 100) {
    const size_t last = std::min(first + 100, points - 1);
    plot.kadr(mox::kadr::LINE, 20 << 8,
              std::vector<int16_t>(ring.begin() + static_cast<std::ptrdiff_t>(2 * first),
                                   ring.begin() + static_cast<std::ptrdiff_t>(2 * last + 2)));
  }
}

// One small kadr of a cluster of 1000 units square whose low corner is
// (low_x, low_y), its coordinates wrapped round the 16-bit range.  An x
// word begins a unit, so it must never read as a type word: x runs up to
// 32767 and, for one kadr in 64, to the wrap's far side at -32768 (a
// flash), while y may run across the wrap freely.
void write_cluster_kadr(PlotFile& plot, Walk& walk, uint64_t i, int low_x, int low_y) {
  auto at = [](int low, uint32_t d) { return static_cast<int16_t>(static_cast<uint16_t>(low + d)); };
  const uint32_t dx = walk.next() % 960, dy = walk.next() % 975;
  const int16_t x = at(low_x, dx), y = at(low_y, dy);
  if (i % 64 == 0)
    plot.kadr(mox::kadr::FLSH, 0x000A, {at(low_x, 1000), y, at(low_x, 1000), y});
  else if (i % 2 == 0)
    plot.kadr(mox::kadr::FLSH, 0x000A, {x, y, at(low_x, dx + 40), y});
  else
    plot.kadr(mox::kadr::LINE, 0x1400, {x, y, at(low_x, dx + 40), at(low_y, dy + 25)});
}

// One kadr of a random type for "mixed".
void write_mixed_kadr(PlotFile& plot, Walk& walk) {
  const auto place = [&] { return static_cast<int16_t>(walk.next() % 30001); };
  const auto width = [&] {
    static constexpr uint16_t kWidths[] = {0, 5, 10, 20, 40};
    const uint32_t pick = walk.next() % 6;
    return static_cast<uint16_t>(pick < 5 ? kWidths[pick] : walk.next() % 256);
  };
  // An angle word that begins a 4-byte unit must not read as a type word.
  const auto angle = [&] {
    int16_t a;
    do a = static_cast<int16_t>(walk.next() & 0xFFFF); while (a >= -32767 && a <= -32001);
    return a;
  };
  std::vector<int16_t> points;
  const auto add_points = [&](uint32_t n) {
    points.clear();
    for (uint32_t i = 0; i < n; ++i) {
      points.push_back(place());
      points.push_back(place());
    }
  };
  switch (walk.next() % 11) {
    case 0:
      plot.kadr(mox::kadr::COLOR, static_cast<uint16_t>((1 + walk.next() % 6) << 8), {});
      break;
    case 1:
      add_points(2 + walk.next() % 7);
      plot.kadr(mox::kadr::LINE, static_cast<uint16_t>(width() << 8), points);
      break;
    case 2:
      add_points(2);
      plot.kadr(mox::kadr::FLSH, static_cast<uint16_t>(1 + walk.next() % 20), points);
      break;
    case 3:
      add_points(3 + walk.next() % 6);
      plot.kadr(mox::kadr::POLY, 0, points);
      plot.kadr(mox::kadr::EOPOLY, 0, {});
      break;
    case 4:
      add_points(3);
      plot.kadr(mox::kadr::PVOID, 0, points);
      break;
    case 5: {
      const int16_t x = place(), y = place();
      const auto r = static_cast<int16_t>(1 + walk.next() % 20000);
      const int16_t n = angle(), k = angle();
      plot.kadr(mox::kadr::ARC, static_cast<uint16_t>(width() << 8), {x, y, r, 0, n, k});
      break;
    }
    case 6:
      add_points(3);
      plot.kadr(mox::kadr::ARC_3, static_cast<uint16_t>(width() << 8), points);
      break;
    case 7: {
      const int16_t x = place(), y = place();
      const auto r = static_cast<int16_t>(1 + walk.next() % 20000);
      plot.kadr(mox::kadr::CIRC, static_cast<uint16_t>(width() << 8), {x, y, r, 0, 0, 0});
      break;
    }
    case 8:
      add_points(2);
      plot.kadr(mox::kadr::RECT, static_cast<uint16_t>(width() << 8), points);
      break;
    case 9:
      add_points(2);
      plot.kadr(mox::kadr::FREC, 0, points);
      break;
    default: {
      const int16_t x = place(), y = place();
      plot.kadr(mox::kadr::CVOID, 0, {x, y, static_cast<int16_t>(1 + walk.next() % 2000), 0});
      break;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  const bool flashes_only = argc == 4 && std::string(argv[3]) == "flashes";
  const bool tracks = argc == 4 && std::string(argv[3]) == "tracks";
  const bool queue = argc == 4 && std::string(argv[3]) == "queue";
  const bool wrap = argc == 4 && std::string(argv[3]) == "wrap";
  const bool centre = argc == 4 && std::string(argv[3]) == "centre";
  const bool ring = argc == 4 && std::string(argv[3]) == "ring";
  const bool mixed = argc == 4 && std::string(argv[3]) == "mixed";
  if (argc != 3 && !flashes_only && !tracks && !queue && !wrap && !centre && !ring && !mixed) {
    std::fprintf(stderr,
                 "usage: gen_plot OUT.plt MEGABYTES [flashes]"
                 " | OUT.plt COUNT tracks|queue|wrap|centre|ring|mixed\n");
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
  Walk walk;
  if (wrap || centre) {
    plot.kadr(mox::kadr::WINDOW, 0, {-32768, -32768, 32767, 32767, 0, 1, 0, 0});
    plot.kadr(mox::kadr::COLOR, 1 << 8, {});
    for (uint64_t i = 0; i < target / 1000000u; ++i)
      write_cluster_kadr(plot, walk, i, wrap ? 32768 - 1000 : -1000, wrap ? 32768 - 500 : -500);
  } else {
    plot.kadr(mox::kadr::WINDOW, 0, {0, 0, 30000, 30000, 0, 1, 0, 0});
  }
  if (tracks) {
    plot.kadr(mox::kadr::COLOR, 1 << 8, {});
    for (uint64_t i = 0; i < target / 1000000u; ++i) write_track(plot, walk);
  }
  if (queue) {
    plot.kadr(mox::kadr::COLOR, 1 << 8, {});
    for (uint64_t i = 0; i < target / 1000000u; ++i) write_small_kadr(plot, walk, i);
  }
  if (ring) {
    plot.kadr(mox::kadr::COLOR, 1 << 8, {});
    write_ring(plot, target / 1000000u);
  }
  if (mixed) {
    plot.kadr(mox::kadr::COLOR, 1 << 8, {});
    for (uint64_t i = 0; i < target / 1000000u; ++i) write_mixed_kadr(plot, walk);
  }
  const bool one_queue = tracks || queue || wrap || centre || ring || mixed;
  for (uint16_t batch = 0; !one_queue && plot.bytes() < target; ++batch) {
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
