// random_drawings.h - repeatable random drawings of wide tracks, in the
// plot text form, for the property tests of the contour engine: tracks on
// a coarse grid that meet, cross, fold back, share end points, turn
// straight back, and closed tracks that run along themselves.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

namespace mox::test {

class DrawingRandom {
 public:
  explicit DrawingRandom(uint32_t seed) : state_(seed * 2654435761u + 1) {}
  uint32_t next() {
    state_ = state_ * 1103515245u + 12345u;
    return state_ >> 8;
  }
  int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t state_;
};

// Drawing `seed` of `tracks` tracks (0: a few, chosen by the seed) on a
// grid of `pitch` units inside 0..span.
inline std::string random_drawing(uint32_t seed, int tracks = 0, int pitch = 50,
                                  int span = 1000) {
  static constexpr int kSteps[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                       {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
  static constexpr int kWidths[] = {20, 25, 30, 40};
  DrawingRandom r(seed);
  if (tracks == 0) tracks = 1 + r.below(6);
  const int cells = span / pitch - 1;
  std::string text = "WINDOW 0 0 " + std::to_string(span) + " " + std::to_string(span) +
                     " 0 1 0 0\nCOLOR c=1\n";
  int last_x = pitch * (1 + r.below(cells)), last_y = pitch * (1 + r.below(cells));
  for (int t = 0; t < tracks; ++t) {
    if (t > 0 && r.below(4) == 0) text += "COLOR c=" + std::to_string(1 + r.below(2)) + "\n";
    const int width = kWidths[r.below(4)];
    int x = pitch * (1 + r.below(cells)), y = pitch * (1 + r.below(cells));
    if (r.below(3) == 0) {  // begins where the last one ended
      x = last_x;
      y = last_y;
    }
    const int x0 = x, y0 = y;
    std::string line = "LINE w=" + std::to_string(width);
    auto add = [&](int px, int py) {
      x = std::clamp(px, pitch, pitch * cells);
      y = std::clamp(py, pitch, pitch * cells);
      line += " " + std::to_string(x) + "," + std::to_string(y);
    };
    add(x, y);
    const int steps = 1 + r.below(5);
    int heading = r.below(8);
    int prev_x = x, prev_y = y;
    for (int s = 0; s < steps; ++s) {
      const int kind = r.below(10);
      if (kind == 0 && s > 0) {  // straight back to where it came from
        const int bx = prev_x, by = prev_y;
        prev_x = x;
        prev_y = y;
        add(bx, by);
        heading = (heading + 4) % 8;
        continue;
      }
      if (kind == 1) heading = (heading + 4) % 8;  // folds back along itself
      else heading = (heading + 8 + r.below(5) - 2) % 8;
      const int length = pitch * (1 + r.below(4));
      prev_x = x;
      prev_y = y;
      add(x + kSteps[heading][0] * length, y + kSteps[heading][1] * length);
      if (r.below(12) == 0) add(x, y);  // a point repeated
    }
    const int close = r.below(6);
    if (close == 0) add(x0, y0);  // a closed track
    if (close == 1) {             // closed, then once more round part of it
      add(x0, y0);
      const int back = pitch * (1 + r.below(2));
      add(x0 + back, y0);
      add(x0 + back, y0 + back);
      add(x0, y0);
    }
    last_x = x;
    last_y = y;
    text += line + "\n";
  }
  return text;
}

}  // namespace mox::test
