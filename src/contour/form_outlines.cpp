// form_outlines.cpp - outline forming in its steps: the square ends, the
// right side, the left side, the mitre of a vertex, and the pass.
#include "contour/form_outlines.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <tuple>
#include <vector>
#include <utility>

#include "base/word16.h"
#include "contour/outline_rows.h"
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

// Writes the outline of the line at the cursor and commits it.  Returns
// whether the line turned straight back somewhere (the outline is mended)
// and, through `walked`, whether the commit's walk came back to its start.
bool write_outline(ContourStore& store, const CentreLine& line, bool& walked) {
  const size_t out_at = store.cursor;
  make_room(store, out_at + kEntryHeaderWords + most_outline_points(line.n));
  Entry outline = entry_at(store, out_at);
  OutlineWriter w{outline.xs(), outline.ys()};
  trace_outline(line, w);
  outline.set_count(w.count);
  outline.y[0] = 0;
  walked = commit_entry(store, out_at);
  return w.turned_back;
}

// --- the check of a mended outline ----------------------------------------------
//
// Points in twice their coordinates, so a segment's midpoint is whole.
struct Doubled {
  int64_t x;
  int64_t y;
};

Doubled doubled(int16_t x, int16_t y) { return {2 * int64_t{x}, 2 * int64_t{y}}; }

// p against the edge a-b: positive when p lies left of the way from a to b.
int64_t side_of(Doubled a, Doubled b, Doubled p) {
  return (b.x - a.x) * (p.y - a.y) - (p.x - a.x) * (b.y - a.y);
}

// p within one unit (two doubled units) of the edge a-b.
bool near_edge(Doubled a, Doubled b, Doubled p) {
  const int64_t ex = b.x - a.x, ey = b.y - a.y;
  const int64_t len2 = ex * ex + ey * ey;
  const int64_t t = (p.x - a.x) * ex + (p.y - a.y) * ey;
  const auto within = [](int64_t dx, int64_t dy) { return dx * dx + dy * dy <= 4; };
  if (len2 == 0 || t <= 0) return within(p.x - a.x, p.y - a.y);
  if (t >= len2) return within(p.x - b.x, p.y - b.y);
  const __int128 c = side_of(a, b, p);
  return c * c <= __int128{4} * len2;
}

// Inside the closed entry by the non-zero rule, or within one unit of it.
// Only the edges filed under p's row can lie within a unit of p or cross
// the level of p.
bool covers(ConstEntry e, const OutlineRows& rows, Doubled p) {
  int32_t winding = 0;
  for (const int32_t k : rows.edges_near(p.y)) {
    const Doubled a = doubled(e.xs()[k], e.ys()[k]);
    const Doubled b = doubled(e.xs()[k + 1], e.ys()[k + 1]);
    if (near_edge(a, b, p)) return true;
    if (a.y <= p.y) {
      if (b.y > p.y && side_of(a, b, p) > 0) ++winding;
    } else if (b.y <= p.y && side_of(a, b, p) < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The outline closes and holds every vertex and segment midpoint of its
// centre line: it paints the band.
bool paints_its_band(ConstEntry e, const CentreLine& line) {
  if (!e.closed()) return false;
  const OutlineRows rows(e, 2);
  for (int32_t i = 0; i < line.n; ++i) {
    if (!covers(e, rows, doubled(line.x[i], line.y[i]))) return false;
    if (i + 1 < line.n &&
        !covers(e, rows, {int64_t{line.x[i]} + line.x[i + 1], int64_t{line.y[i]} + line.y[i + 1]}))
      return false;
  }
  return true;
}

// --- a line outlined in pieces ------------------------------------------------
//
// Where the outline of a line that folds (turns straight back, or so
// sharply that its mitre overshoots), or of a closed track, does not paint
// its band, its edges cross or run along one another in ways no walk can
// part.  The line is then outlined in pieces, each a plain band with square
// ends: cut at every vertex where it folds and, for a closed track, at
// every vertex it passes more than once; and where it runs along itself
// (segments on one straight line that overlap), that stretch is outlined
// once, as one band from end to end, so no two pieces run along one
// another.  The pieces share their end points or cross, so merging joins
// them.
std::vector<Point> corners_of(const CentreLine& line) {
  std::vector<Point> corners;
  for (int32_t i = 0; i < line.n; ++i)
    if (corners.empty() || !(corners.back() == line.at(i))) corners.push_back(line.at(i));
  return corners;
}

// The line folds at `at`: its two directions differ by 180 or 181 whole
// degrees; or the two segments run exactly opposite ways (whole degrees may
// make that 179); or the turn is so sharp that its mitre reaches along the
// segments (half the width times the tangent of half the turn) beyond the
// end of one of them, and the inner side of the band crosses itself.
bool folds(Point before, Point at, Point after, int16_t width) {
  const int64_t ux = int64_t{at.x} - before.x, uy = int64_t{at.y} - before.y;
  const int64_t vx = int64_t{after.x} - at.x, vy = int64_t{after.y} - at.y;
  if (ux * vy - uy * vx == 0 && ux * vx + uy * vy < 0) return true;
  const int32_t a = direction(before, at), a2 = direction(at, after);
  if (mitre(a, a2, width).skipped) return true;
  int32_t d = std::abs(div_trunc(a2 - a, 2));
  if (d > 90) d = 180 - d;
  const int64_t s = SineTable[static_cast<size_t>(90 - d)];
  const int64_t r = div_trunc(5000 * int32_t{width} + static_cast<int32_t>(s / 2),
                              static_cast<int32_t>(s));
  const int64_t along = r * SineTable[static_cast<size_t>(d)];  // in 1/10000 units
  const int64_t shorter = std::min(ux * ux + uy * uy, vx * vx + vy * vy);
  return along * along > shorter * 10000 * 10000;
}

// Somewhere the line folds.
bool folds(const CentreLine& line) {
  const std::vector<Point> corners = corners_of(line);
  for (size_t i = 1; i + 1 < corners.size(); ++i)
    if (folds(corners[i - 1], corners[i], corners[i + 1], line.width)) return true;
  return false;
}

// Somewhere the line runs exactly back on itself where its directions, in
// whole degrees, differ by less than 180: the mitre there is no skipped
// turn-back but a spike many widths long, copper the line never paints.
bool spikes(const CentreLine& line) {
  const std::vector<Point> corners = corners_of(line);
  for (size_t i = 1; i + 1 < corners.size(); ++i) {
    const Point before = corners[i - 1], at = corners[i], after = corners[i + 1];
    const int64_t ux = int64_t{at.x} - before.x, uy = int64_t{at.y} - before.y;
    const int64_t vx = int64_t{after.x} - at.x, vy = int64_t{after.y} - at.y;
    if (ux * vy - uy * vx == 0 && ux * vx + uy * vy < 0 &&
        !mitre(direction(before, at), direction(at, after), line.width).skipped)
      return true;
  }
  return false;
}

bool place_order(Point a, Point b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); }

// The stretches where the line runs along itself.  Each segment (corner k
// to k + 1) gets the index of its stretch: the segments on one straight line
// whose extents overlap, united; -1 for a segment that overlaps no other.
struct Stretches {
  std::vector<int32_t> of_segment;
  std::vector<std::pair<Point, Point>> ends;  // of each stretch
};

Stretches stretches_of(const std::vector<Point>& corners) {
  struct Span {
    int64_t dx, dy, offset;  // the straight line: reduced direction, offset across it
    int64_t lo, hi;          // the extent along it
    Point lo_end, hi_end;
    int32_t segment;
  };
  std::vector<Span> spans;
  for (size_t k = 0; k + 1 < corners.size(); ++k) {
    const Point a = corners[k], b = corners[k + 1];
    int64_t dx = int64_t{b.x} - a.x, dy = int64_t{b.y} - a.y;
    const int64_t g = std::gcd(dx, dy);
    dx /= g;
    dy /= g;
    if (dx < 0 || (dx == 0 && dy < 0)) {
      dx = -dx;
      dy = -dy;
    }
    const int64_t ta = dx * a.x + dy * a.y, tb = dx * b.x + dy * b.y;
    spans.push_back({dx, dy, dy * a.x - dx * a.y, std::min(ta, tb), std::max(ta, tb),
                     ta < tb ? a : b, ta < tb ? b : a, static_cast<int32_t>(k)});
  }
  std::sort(spans.begin(), spans.end(), [](const Span& u, const Span& v) {
    return std::tie(u.dx, u.dy, u.offset, u.lo) < std::tie(v.dx, v.dy, v.offset, v.lo);
  });
  Stretches out;
  out.of_segment.assign(spans.size(), -1);
  for (size_t i = 0; i < spans.size();) {
    // Spans on one straight line that overlap or meet: one stretch, where
    // two of them overlap by a length.
    size_t j = i + 1;
    int64_t hi = spans[i].hi;
    Point hi_end = spans[i].hi_end;
    bool overlap = false;
    while (j < spans.size() && spans[j].dx == spans[i].dx && spans[j].dy == spans[i].dy &&
           spans[j].offset == spans[i].offset && spans[j].lo <= hi) {
      overlap = overlap || spans[j].lo < hi;
      if (spans[j].hi > hi) {
        hi = spans[j].hi;
        hi_end = spans[j].hi_end;
      }
      ++j;
    }
    if (overlap) {
      for (size_t k = i; k < j; ++k)
        out.of_segment[static_cast<size_t>(spans[k].segment)] =
            static_cast<int32_t>(out.ends.size());
      out.ends.push_back({spans[i].lo_end, hi_end});
    }
    i = j;
  }
  return out;
}

void write_pieces(ContourStore& store, const CentreLine& line) {
  const std::vector<Point> corners = corners_of(line);
  const size_t m = corners.size();
  std::vector<Point> sorted;
  const bool closed = m >= 2 && corners.front() == corners.back();
  if (closed) {
    sorted.assign(corners.begin(), corners.end() - 1);
    std::sort(sorted.begin(), sorted.end(), place_order);
  }
  const auto passed_twice = [&](Point p) {
    const auto [lo, hi] = std::equal_range(sorted.begin(), sorted.end(), p, place_order);
    return hi - lo > 1;
  };
  std::vector<int16_t> xs, ys;
  const auto add = [&](Point p) {
    xs.push_back(p.x);
    ys.push_back(p.y);
  };
  const auto flush_piece = [&]() {
    if (xs.size() >= 2) {
      bool walked = false;
      write_outline(store, CentreLine{xs.data(), ys.data(), static_cast<int32_t>(xs.size()),
                                      line.width},
                    walked);
    }
    xs.clear();
    ys.clear();
  };
  if (m == 1) {  // a line of one place: its square as the Part draws it
    add(corners[0]);
    add(corners[0]);
  }
  const Stretches stretches = stretches_of(corners);
  std::vector<bool> stretch_drawn(stretches.ends.size(), false);
  for (size_t k = 0; k + 1 < m; ++k) {
    const Point a = corners[k], b = corners[k + 1];
    const int32_t stretch = stretches.of_segment[k];
    if (stretch >= 0) {  // along itself: the stretch once, as one band
      const size_t t = static_cast<size_t>(stretch);
      if (!stretch_drawn[t]) {
        stretch_drawn[t] = true;
        auto [from, to] = stretches.ends[t];
        if (a == to) std::swap(from, to);
        // A piece that reaches the stretch at one of its ends runs on along
        // it, turning there as the line does, rather than ending square
        // against the stretch's own square end.
        const size_t n = xs.size();
        const bool runs_on = n >= 2 && a == from &&
                             !folds({xs[n - 2], ys[n - 2]}, from, to, line.width);
        if (!runs_on) {
          flush_piece();
          add(from);
        }
        add(to);
      }
      flush_piece();
      continue;
    }
    if (xs.empty()) add(a);
    add(b);
    if (k + 2 < m && (folds(a, b, corners[k + 2], line.width) || (closed && passed_twice(b))))
      flush_piece();
  }
  flush_piece();
}

// The outline of one line at the cursor, committed; a mended outline that
// does not paint its band gives way to the outlines of the line's pieces.
void outline_line(ContourStore& store, const CentreLine& line) {
  const size_t out_at = store.cursor;
  bool walked = false;
  store.met_crowded_place = false;
  bool turned_back = write_outline(store, line, walked);
  // Where the walk met a crowded place (an edge through a vertex of the
  // outline, say) and its outline does not paint the band, the branches
  // there are judged by where they first leave it; if that does not paint
  // the band either, the first outline stands.
  if (store.met_crowded_place &&
      !(walked && paints_its_band(entry_at(std::as_const(store), out_at), line))) {
    // The first outline is kept aside to stand again, rather than made again.
    const size_t first_end = store.cursor;
    const std::vector<int16_t> first_x(store.x.begin() + static_cast<std::ptrdiff_t>(out_at),
                                       store.x.begin() + static_cast<std::ptrdiff_t>(first_end));
    const std::vector<int16_t> first_y(store.y.begin() + static_cast<std::ptrdiff_t>(out_at),
                                       store.y.begin() + static_cast<std::ptrdiff_t>(first_end));
    const bool first_walked = walked, first_turned_back = turned_back;
    store.cursor = out_at;
    store.judge_crowded_places = true;
    turned_back = write_outline(store, line, walked);
    store.judge_crowded_places = false;
    if (!(walked && paints_its_band(entry_at(std::as_const(store), out_at), line))) {
      make_room(store, first_end);
      std::copy(first_x.begin(), first_x.end(), store.x.begin() + static_cast<std::ptrdiff_t>(out_at));
      std::copy(first_y.begin(), first_y.end(), store.y.begin() + static_cast<std::ptrdiff_t>(out_at));
      store.cursor = first_end;
      walked = first_walked;
      turned_back = first_turned_back;
    }
  }
  const bool closed_track = line.n >= 2 && line.at(0) == line.at(line.n - 1);
  if (!turned_back && !closed_track && !folds(line)) return;
  if (walked && !spikes(line) && paints_its_band(entry_at(std::as_const(store), out_at), line))
    return;
  store.cursor = out_at;
  write_pieces(store, line);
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
    outline_line(store, CentreLine{line.xs(), line.ys(), line.points(), line.width()});
  }
}

}  // namespace mox
