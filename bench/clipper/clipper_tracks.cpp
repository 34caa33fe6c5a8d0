// clipper_tracks.cpp - the yardstick of the contour benchmarks: the same
// job as mox10 -J on a plot of wide tracks, done by the Clipper library.
//
//   clipper_tracks IN.plt
//
// Reads the LINE kadrs of the plot, offsets every track by half its width
// with square ends and mitred corners (the tracks of one width in one
// offset), and unites all the offsets in one union.  Prints the number of outlines and their points.  Built for the
// benchmarks only, and only where the library is installed; mox10 never
// links it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include <polyclipping/clipper.hpp>

namespace {

constexpr uint16_t kLine = 0x80A8;

bool is_type_word(uint16_t w) { return w >= 0x8001 && w <= 0x82FF; }

uint16_t word_at(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: clipper_tracks IN.plt\n");
    return 1;
  }
  std::ifstream in(argv[1], std::ios::binary);
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                   std::istreambuf_iterator<char>());
  const size_t units = bytes.size() / 4;

  // A kadr runs from its type word to the next unit that begins with one.
  // The tracks are offset together, those of one width in one offset.
  std::map<int, ClipperLib::ClipperOffset> by_width;
  for (size_t u = 0; u < units;) {
    size_t next = u + 1;
    while (next < units && !is_type_word(word_at(bytes, 4 * next))) ++next;
    if (word_at(bytes, 4 * u) == kLine) {
      const int width = word_at(bytes, 4 * u + 2) >> 8;
      ClipperLib::Path track;
      for (size_t p = u + 1; p < next; ++p) {
        track.push_back({static_cast<int16_t>(word_at(bytes, 4 * p)),
                         static_cast<int16_t>(word_at(bytes, 4 * p + 2))});
      }
      if (track.size() >= 2 && width > 0)
        by_width[width].AddPath(track, ClipperLib::jtMiter, ClipperLib::etOpenSquare);
    }
    u = next;
  }
  ClipperLib::Paths offsets;
  for (auto& [width, offset] : by_width) {
    ClipperLib::Paths bands;
    offset.Execute(bands, width / 2.0);
    offsets.insert(offsets.end(), bands.begin(), bands.end());
  }
  ClipperLib::Clipper clipper;
  clipper.AddPaths(offsets, ClipperLib::ptSubject, true);
  ClipperLib::Paths united;
  clipper.Execute(ClipperLib::ctUnion, united, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  size_t points = 0;
  for (const ClipperLib::Path& p : united) points += p.size();
  std::printf("%zu outlines, %zu points\n", united.size(), points);
  return 0;
}
