// line_band.cpp - segment rectangles, end squares and corner wedges.
//
// The band is built as the union of simple pieces, which the colour's merge
// joins: a rectangle along every segment, a square beyond each end, and at
// every corner the wedge on its outer side (a mitre, or a bevel past the
// limit).  The inner side of a corner is covered by the two rectangles.
#include "converters/copper/line_band.h"

#include <cmath>
#include <cstdint>

#include "converters/copper/copper_pieces.h"

namespace mox {

namespace {

struct Vec {
  double x, y;
};

Vec operator+(Vec a, Vec b) { return {a.x + b.x, a.y + b.y}; }
Vec operator-(Vec a, Vec b) { return {a.x - b.x, a.y - b.y}; }
Vec operator*(Vec a, double s) { return {a.x * s, a.y * s}; }

Vec at(Point p) { return {static_cast<double>(p.x), static_cast<double>(p.y)}; }
CopperPoint ticks(Vec v) { return tick_point(v.x, v.y); }

// Unit direction from a to b (distinct points).
Vec direction(Point a, Point b) {
  const Vec d = at(b) - at(a);
  const double len = std::hypot(d.x, d.y);
  return {d.x / len, d.y / len};
}
// The unit normal on the left of a direction.
Vec left_of(Vec d) { return {-d.y, d.x}; }

int64_t cross(Point a, Point b, Point c) {
  const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y;
  const int64_t vx = int64_t{c.x} - b.x, vy = int64_t{c.y} - b.y;
  return ux * vy - uy * vx;
}
int64_t dot(Point a, Point b, Point c) {
  const int64_t ux = int64_t{b.x} - a.x, uy = int64_t{b.y} - a.y;
  const int64_t vx = int64_t{c.x} - b.x, vy = int64_t{c.y} - b.y;
  return ux * vx + uy * vy;
}

// The rectangle from a to b, half width h, reaching `before` behind a and
// `beyond` past b.
void segment(CopperPaths& out, Point a, Point b, double h, double before, double beyond) {
  const Vec d = direction(a, b), n = left_of(d) * h;
  const Vec s = at(a) - d * before, e = at(b) + d * beyond;
  add_piece(out, {ticks(s + n), ticks(e + n), ticks(e - n), ticks(s - n)});
}

// The corner at b between the segments a-b and b-c.
void corner(CopperPaths& out, Point a, Point b, Point c, double h) {
  const int64_t turn = cross(a, b, c);
  const Vec din = direction(a, b), dout = direction(b, c), v = at(b);
  if (turn == 0) {
    if (dot(a, b, c) > 0) return;  // straight on: the rectangles meet flush
    // Straight back: the square end beyond the turn.
    const Vec n = left_of(din) * h, e = v + din * h;
    add_piece(out, {ticks(v + n), ticks(e + n), ticks(e - n), ticks(v - n)});
    return;
  }
  // The outer side is the right one on a left turn.
  const double side = turn > 0 ? -1 : 1;
  const Vec nin = left_of(din), nout = left_of(dout);
  const Vec p1 = v + nin * (side * h), p2 = v + nout * (side * h);
  const double cosine = din.x * dout.x + din.y * dout.y;
  // The mitre runs h / cos(turn / 2) from the vertex, that is 1 / cos(turn / 2)
  // widths long; (1 + cos turn) / 2 is its cosine squared.
  const double half_cos_sq = (1 + cosine) / 2;
  if (half_cos_sq * kMitreLimit * kMitreLimit >= 1) {
    const Vec m = v + (nin + nout) * (side * h / (1 + cosine));
    add_piece(out, {ticks(v), ticks(p1), ticks(m), ticks(p2)});
  } else {
    add_piece(out, {ticks(v), ticks(p1), ticks(p2)});
  }
}

}  // namespace

bool line_is_ring(const std::vector<Point>& points) {
  const size_t n = points.size();
  if (n < 4 || points[0] != points[n - 1]) return false;
  size_t second = 1;
  while (second < n && points[second] == points[0]) ++second;
  for (size_t i = second + 1; i < n; ++i)
    if (points[i] != points[0] && points[i] != points[second]) return true;
  return false;
}

void add_line_band(CopperPaths& out, const std::vector<Point>& points, double width) {
  if (points.empty() || width <= 0) return;
  const double h = width / 2;
  const bool ring = line_is_ring(points);
  std::vector<Point> p;
  p.reserve(points.size());
  for (Point q : points)
    if (p.empty() || q != p.back()) p.push_back(q);
  if (p.size() == 1) {
    const Vec c = at(p[0]);
    add_piece(out, {ticks(c + Vec{-h, -h}), ticks(c + Vec{h, -h}), ticks(c + Vec{h, h}),
                    ticks(c + Vec{-h, h})});
    return;
  }
  if (ring) {
    p.pop_back();  // the first point again
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
      segment(out, p[i], p[(i + 1) % n], h, 0, 0);
      corner(out, p[(i + n - 1) % n], p[i], p[(i + 1) % n], h);
    }
    return;
  }
  const size_t n = p.size();
  for (size_t i = 0; i + 1 < n; ++i)
    segment(out, p[i], p[i + 1], h, i == 0 ? h : 0, i + 2 == n ? h : 0);
  for (size_t i = 1; i + 1 < n; ++i) corner(out, p[i - 1], p[i], p[i + 1], h);
}

}  // namespace mox
