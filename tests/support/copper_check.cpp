// copper_check.cpp - the wide lines and the outlines of two plots, and the
// check of the copper: closed outlines, centre-line points inside them.
#include "support/copper_check.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "plot/kadr_types.h"

namespace mox::test {

namespace {

uint16_t word_at(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// Every kadr as its type, attribute and payload words, framed as the reader
// frames them: a unit whose first word is a type word begins a new kadr.
template <typename Take>
void each_kadr(const std::vector<uint8_t>& plot, Take&& take) {
  size_t at = 0;
  while (at + 4 <= plot.size()) {
    const uint16_t type = word_at(plot, at);
    const uint16_t attribute = word_at(plot, at + 2);
    at += 4;
    std::vector<int16_t> payload;
    while (at + 4 <= plot.size() && !is_header_word(word_at(plot, at))) {
      payload.push_back(static_cast<int16_t>(word_at(plot, at)));
      payload.push_back(static_cast<int16_t>(word_at(plot, at + 2)));
      at += 4;
    }
    take(type, attribute, payload);
  }
}

// The segments of the closed outlines of one colour, in bands of rows, for
// the winding count and the distance to the boundary.
class OutlineBands {
 public:
  static constexpr int32_t kBand = 64;

  void add(const std::vector<Point>& outline, int32_t id) {
    for (size_t k = 0; k + 1 < outline.size(); ++k) {
      const Point a = outline[k], b = outline[k + 1];
      const int32_t lo = std::min(a.y, b.y) - 2, hi = std::max(a.y, b.y) + 2;
      for (int32_t band = band_of(lo); band <= band_of(hi); ++band)
        bands_[band].push_back({a, b, id});
    }
  }

  // Inside some outline by the non-zero rule, or within one unit of one.
  bool covers(double px, double py) const {
    const auto it = bands_.find(band_of(static_cast<int32_t>(std::floor(py))));
    if (it == bands_.end()) return false;
    std::map<int32_t, int32_t> winding;
    for (const Segment& s : it->second) {
      const double ax = s.a.x, ay = s.a.y, bx = s.b.x, by = s.b.y;
      // Distance to the segment.
      const double dx = bx - ax, dy = by - ay;
      const double len2 = dx * dx + dy * dy;
      double t = len2 > 0 ? ((px - ax) * dx + (py - ay) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      const double ex = ax + t * dx - px, ey = ay + t * dy - py;
      if (ex * ex + ey * ey <= 1.0) return true;
      // Crossings of the ray to the right.
      if ((ay <= py) != (by <= py)) {
        const double x = ax + (py - ay) * dx / dy;
        if (x > px) winding[s.id] += by > ay ? 1 : -1;
      }
    }
    for (const auto& [id, w] : winding)
      if (w != 0) return true;
    return false;
  }

 private:
  struct Segment {
    Point a, b;
    int32_t id;
  };
  static int32_t band_of(int32_t y) {
    return static_cast<int32_t>(std::floor(static_cast<double>(y) / kBand));
  }
  std::map<int32_t, std::vector<Segment>> bands_;
};

std::string point_text(double x, double y) {
  char text[64];
  std::snprintf(text, sizeof text, "(%g, %g)", x, y);
  return text;
}

}  // namespace

std::vector<PlotLine> plot_lines(const std::vector<uint8_t>& plot) {
  std::vector<PlotLine> lines;
  int colour = 0;
  each_kadr(plot, [&](uint16_t type, uint16_t attribute, const std::vector<int16_t>& payload) {
    if (type == kadr::COLOR) colour = attribute >> 8;
    if (type != kadr::LINE) return;
    PlotLine line{colour, attribute >> 8, {}};
    for (size_t i = 0; i + 1 < payload.size(); i += 2) line.points.push_back({payload[i], payload[i + 1]});
    lines.push_back(std::move(line));
  });
  return lines;
}

std::vector<PlotLine> output_entries(const std::vector<uint8_t>& plot) {
  std::vector<PlotLine> entries;
  bool open_run = false;  // the last kadr held 101 points: the entry may go on
  for (PlotLine& line : plot_lines(plot)) {
    if (open_run && !entries.empty() && entries.back().colour == line.colour &&
        !line.points.empty() && line.points.front() == entries.back().points.back()) {
      open_run = line.points.size() == 101;
      entries.back().points.insert(entries.back().points.end(), line.points.begin() + 1,
                                   line.points.end());
      continue;
    }
    open_run = line.points.size() == 101;
    entries.push_back(std::move(line));
  }
  return entries;
}

CopperReport check_copper(const std::vector<uint8_t>& input, const std::vector<uint8_t>& output) {
  CopperReport report;
  std::map<int, OutlineBands> by_colour;
  int32_t id = 0;
  for (const PlotLine& e : output_entries(output)) {
    ++report.outlines;
    const bool closed = e.points.size() >= 2 && e.points.front() == e.points.back();
    if (!closed) {
      ++report.open_outlines;
      if (report.first_fault.empty())
        report.first_fault = "open outline from " + point_text(e.points.front().x, e.points.front().y) +
                             " to " + point_text(e.points.back().x, e.points.back().y);
      continue;
    }
    by_colour[e.colour].add(e.points, id++);
  }
  for (const PlotLine& line : plot_lines(input)) {
    if (line.width == 0) continue;
    const OutlineBands& bands = by_colour[line.colour];
    const auto check = [&](double x, double y) {
      ++report.centre_points;
      if (bands.covers(x, y)) return;
      ++report.outside;
      if (report.first_fault.empty())
        report.first_fault = "centre-line point " + point_text(x, y) + " outside every outline";
    };
    for (size_t k = 0; k < line.points.size(); ++k) {
      check(line.points[k].x, line.points[k].y);
      if (k + 1 < line.points.size())
        check((line.points[k].x + line.points[k + 1].x) / 2.0,
              (line.points[k].y + line.points[k + 1].y) / 2.0);
    }
  }
  return report;
}

}  // namespace mox::test
