// form_outlines.cpp - outline forming in its steps: the square ends, the
// right side, the left side, the mitre of a vertex, and the pass.
#include "contour/form_outlines.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "base/word16.h"
#include "geometry/geometry.h"

namespace mox {

namespace {

// The centre line being outlined, read point by point.
struct CentreLine {
  const int16_t* x;
  const int16_t* y;
  int32_t n;
  int16_t width;

  Point at(int32_t i) const { return {x[i], y[i]}; }
};

// Outline points are written straight into two word arrays: the store's
// written buffers in the pass, which allocates nothing once the store has
// grown.  turned_back records a vertex where the line turns straight back.
struct OutlineWriter {
  int16_t* x;
  int16_t* y;
  int32_t count = 0;
  bool turned_back = false;
  void operator()(Point p) {
    x[count] = p.x;
    y[count] = p.y;
    ++count;
  }
};

Point plus(Point p, Point o) { return {add16(p.x, o.x), add16(p.y, o.y)}; }
Point minus(Point p, Point o) { return {sub16(p.x, o.x), sub16(p.y, o.y)}; }

// Direction of the segment from `from` to `to`; a segment of no length
// points at 90 degrees.
int32_t direction(Point from, Point to) {
  return vector_angle(sub16(to.x, from.x), sub16(to.y, from.y)).angle;
}

// Distance from a line end to the corners of its square end, about w/sqrt 2:
// 181 for the widest line, 255, with no overflow in 32 bits.
int16_t corner_distance(int16_t width) {
  return static_cast<int16_t>(div_trunc(142 * int32_t{width} + 100, 200));
}

// --- square ends ------------------------------------------------------------

// The corners behind p for travel in direction a: left, then right.
void square_end_behind(Point p, int32_t a, int16_t h, OutlineWriter& out) {
  out(minus(p, circle_offset(h, a - 45)));
  out(minus(p, circle_offset(h, a + 45)));
}

// The corners beyond p for travel in direction a: right, then left.
void square_end_beyond(Point p, int32_t a, int16_t h, OutlineWriter& out) {
  out(plus(p, circle_offset(h, a - 45)));
  out(plus(p, circle_offset(h, a + 45)));
}

// --- mitre ------------------------------------------------------------------

// The mitre of a vertex between directions a and a2: the offset that the
// right side takes off the vertex and the left side adds to it, or skipped
// when half the turn is 90 degrees (the line turns back by 180 or 181
// degrees) and the mitre would reach to no end.
struct Mitre {
  bool skipped = false;
  Point offset{0, 0};
};

Mitre mitre(int32_t a, int32_t a2, int16_t width) {
  int32_t d = std::abs(div_trunc(a2 - a, 2));
  bool flipped = false;
  if (d > 90) {  // the directions straddle 0 degrees
    d = 180 - d;
    flipped = true;
  }
  if (d == 90) return {true, {0, 0}};
  // Half the width over the cosine of half the turn, rounded, in 32 bits.
  const int32_t s = SineTable[static_cast<size_t>(90 - d)];
  const int32_t r = div_trunc(5000 * int32_t{width} + div_trunc(s, 2), s);
  // The bisector of the two directions, turned by 90 degrees.
  const int32_t m = div_trunc(a2 + a + 180, 2);
  const Point c = circle_offset(static_cast<int16_t>(r), m);
  return {false, flipped ? Point{sub16(0, c.x), sub16(0, c.y)} : c};
}

// --- right side and left side -------------------------------------------------

// The mitre points of the inner vertices on the right, first to last.  A
// vertex where the line turns back gets the square end beyond it, for the
// way in, so the right side runs on round the end of the doubled band.
// Returns the direction of the last segment.
int32_t right_side(const CentreLine& line, int32_t a, int16_t h, OutlineWriter& out) {
  for (int32_t i = 1; i + 1 < line.n; ++i) {
    const int32_t a2 = direction(line.at(i), line.at(i + 1));
    const Mitre mt = mitre(a, a2, line.width);
    if (!mt.skipped)
      out(minus(line.at(i), mt.offset));
    else {
      square_end_beyond(line.at(i), a, h, out);
      out.turned_back = true;
    }
    a = a2;
  }
  return a;
}

// The mitre points of the inner vertices on the left, last to first.  A
// vertex where the line turns back gets the square end behind it, for the
// way out, as the left side walks back round the same end.
void left_side(const CentreLine& line, int32_t a, int16_t h, OutlineWriter& out) {
  for (int32_t i = line.n - 2; i >= 1; --i) {
    const int32_t a2 = direction(line.at(i - 1), line.at(i));
    const Mitre mt = mitre(a, a2, line.width);
    if (!mt.skipped)
      out(plus(line.at(i), mt.offset));
    else {
      square_end_behind(line.at(i), a, h, out);
      out.turned_back = true;
    }
    a = a2;
  }
}

// A line drawn out and back along itself (p, q, p, or a bend and back)
// gives, with both sides round each end, the same round of corners several
// times over; the walk of the commit cannot part rounds that coincide edge
// for edge, and one round paints the same band.  Keeps the first round when
// the outline is nothing but repeats of it.
void keep_one_round(OutlineWriter& out) {
  const int32_t edges = out.count - 1;
  for (int32_t round = 1; 2 * round <= edges; ++round) {
    if (edges % round != 0) continue;
    bool repeats = true;
    for (int32_t j = 0; repeats && j + round < edges; ++j)
      repeats = out.x[j] == out.x[j + round] && out.y[j] == out.y[j + round];
    if (repeats) {
      out.count = round + 1;
      return;
    }
  }
}

// The whole outline of one line, closed by its first point again.
void trace_outline(const CentreLine& line, OutlineWriter& out) {
  const int16_t h = corner_distance(line.width);
  const int32_t first = direction(line.at(0), line.at(1));
  square_end_behind(line.at(0), first, h, out);
  const int32_t last = right_side(line, first, h, out);
  square_end_beyond(line.at(line.n - 1), last, h, out);
  left_side(line, last, h, out);
  out(minus(line.at(0), circle_offset(h, first - 45)));  // the first corner again
  if (out.turned_back) keep_one_round(out);
}

// Outline points of a line of n points at most: two per square end, and two
// per side at an inner vertex (a turn back), and the closing point.
size_t most_outline_points(int32_t n) { return static_cast<size_t>(4 * n - 3); }

// Writes the outline of the line at the cursor and commits it.
void write_outline(ContourStore& store, const CentreLine& line) {
  const size_t out_at = store.cursor;
  make_room(store, out_at + kEntryHeaderWords + most_outline_points(line.n));
  Entry outline = entry_at(store, out_at);
  OutlineWriter w{outline.xs(), outline.ys()};
  trace_outline(line, w);
  outline.set_count(w.count);
  outline.y[0] = 0;
  commit_entry(store, out_at);
}

}  // namespace

std::vector<Point> line_outline(std::span<const Point> points, int16_t width) {
  const int32_t n = static_cast<int32_t>(points.size());
  if (n < 2) return {};
  std::vector<int16_t> xs, ys;
  for (const Point& p : points) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  }
  std::vector<int16_t> out_x(most_outline_points(n)), out_y(most_outline_points(n));
  OutlineWriter w{out_x.data(), out_y.data()};
  trace_outline(CentreLine{xs.data(), ys.data(), n, width}, w);
  std::vector<Point> out;
  for (int32_t i = 0; i < w.count; ++i) out.push_back({out_x[i], out_y[i]});
  return out;
}

void form_outlines(ContourStore& store) {
  const size_t end = raise_entries(store);
  for (size_t at = 0; at < end;) {
    // Raised entries stay put however far the written buffers grow.
    const ConstEntry line = raised_entry_at(std::as_const(store), at);
    const size_t from = at;
    at += line.words();
    if (line.width() == 0 || line.points() < 2) {  // nothing to outline
      copy_raised_entry(store, from);
      continue;
    }
    write_outline(store, CentreLine{line.xs(), line.ys(), line.points(), line.width()});
  }
}

}  // namespace mox
