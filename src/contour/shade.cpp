// shade.cpp - shading of one colour's outlines: the angle under which an
// edge is seen, the winding test, the nesting of two entries, hiding in
// store order, compaction with thinning, and the statistics row.
#include "contour/shade.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <vector>

#include "base/word16.h"
#include "contour/box_index.h"
#include "geometry/geometry.h"

namespace mox {

namespace {

// Square centimetres in one square unit of a plot drawn on a 25 um and on a
// 5 um grid.
constexpr double kSquareCmPerUnit25um = 6.25e-06;
constexpr double kSquareCmPerUnit5um = 2.5e-07;

// Direction in whole degrees from (fx, fy) towards (tx, ty), the vector
// formed in 16 bits.
int32_t direction(int16_t fx, int16_t fy, int16_t tx, int16_t ty) {
  return vector_angle(sub16(tx, fx), sub16(ty, fy)).angle;
}

// The unsigned angle (0 .. 180) between two directions.
int32_t angle_between(int32_t h, int32_t g) {
  const int32_t l = std::abs(h - g);
  return l > 180 ? 360 - l : l;
}

// Twice the signed area of the triangle (P, P1, P2), positive when it runs
// clockwise with y up.  The terms are formed wide, so points above y = 16383
// are measured as they lie.
int64_t triangle_test(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return edge_sum::term64(x2, y2, px, py) + edge_sum::term64(x1, y1, x2, y2) +
         edge_sum::term64(px, py, x1, y1);
}

// The angle between the directions to the segment's ends, signed by the
// way round the triangle runs; a point on the segment's line counts as
// counter-clockwise.
int16_t signed_angle(int32_t to_first, int32_t to_second, int64_t turn) {
  const int32_t l = angle_between(to_first, to_second);
  return static_cast<int16_t>(turn > 0 ? l : -l);
}

bool hidden(ConstEntry e) { return e.count() < 0; }

// Hidden entries carry the consumed mark of the passes; |count| still
// steps over them.
void hide(Entry e) { e.consume(); }

// Step 1: each visible entry A against every later visible entry whose box
// meets A's, in store order.  A found inside another is hidden and compared
// no further; an entry found inside A is hidden and never compared as an A.
// The console counts the entries compared, without 16-bit wrap.  The box
// index hands each A exactly the later entries whose boxes meet its own,
// in order, so the same pairs are tested in the same order as a walk over
// every later entry would.
void hide_nested(ContourStore& store, Console& console) {
  std::vector<size_t> at;
  std::vector<EntryBox> boxes;
  for (size_t pos = 0; pos < store.cursor;) {
    const ConstEntry e = entry_at(std::as_const(store), pos);
    at.push_back(pos);
    boxes.push_back({e.x_min(), e.x_max(), e.y_min(), e.y_max()});
    pos += e.words();
  }
  BoxIndex index;
  index.build(boxes);
  int32_t compared = 0;
  for (size_t k = 0; k < at.size(); ++k) {
    const Entry entry_a = entry_at(store, at[k]);
    if (hidden(entry_a)) continue;
    ++compared;
    console.message("\b\b\b\b\b%5d", static_cast<int>(compared));
    index.for_each_later_overlap(static_cast<int32_t>(k), [&](int32_t j) {
      const Entry entry_b = entry_at(store, at[static_cast<size_t>(j)]);
      if (hidden(entry_b)) return true;
      const int r = nesting_test(entry_a, entry_b);
      if (r < 0) {
        hide(entry_a);
        return false;
      }
      if (r > 0) hide(entry_b);
      return true;
    });
  }
}

// Copies the visible entry at `from` down to `to` (never above `from`),
// header words unchanged, dropping each inner point where the path goes on
// in the direction it came; the directions are those of the points as read,
// before any was dropped.  Each point is read before the copy can reach its
// place.  Returns the words written.
size_t copy_thinned(ContourStore& store, size_t from, size_t to) {
  int16_t* const x = store.x.data();
  int16_t* const y = store.y.data();
  const int32_t n = entry_at(store, from).points();
  for (size_t i = 0; i < kEntryHeaderWords; ++i) {
    x[to + i] = x[from + i];
    y[to + i] = y[from + i];
  }
  const int16_t* const in_x = x + from + kEntryHeaderWords;
  const int16_t* const in_y = y + from + kEntryHeaderWords;
  int16_t* const out_x = x + to + kEntryHeaderWords;
  int16_t* const out_y = y + to + kEntryHeaderWords;
  int32_t kept = 0;
  const auto keep = [&](int16_t px, int16_t py) {
    out_x[kept] = px;
    out_y[kept] = py;
    ++kept;
  };
  const int16_t first_x = in_x[0];
  const int16_t first_y = in_y[0];
  keep(first_x, first_y);
  if (n >= 2) {
    int16_t cx = in_x[1];
    int16_t cy = in_y[1];
    int32_t back = direction(cx, cy, first_x, first_y);  // towards point k - 1
    for (int32_t k = 1; k + 1 < n; ++k) {
      const int16_t nx = in_x[k + 1];
      const int16_t ny = in_y[k + 1];
      const int32_t ahead_back = direction(nx, ny, cx, cy);  // from k + 1 towards k
      if (ahead_back != back) keep(cx, cy);
      back = ahead_back;
      cx = nx;
      cy = ny;
    }
    keep(cx, cy);
  }
  entry_at(store, to).set_count(kept);
  return kEntryHeaderWords + static_cast<size_t>(kept);
}

// Step 2: the visible entries thinned and moved together from the start of
// the store; the cursor ends behind the last of them.
void compact(ContourStore& store) {
  size_t to = 0;
  for (size_t from = 0; from < store.cursor;) {
    const ConstEntry e = entry_at(std::as_const(store), from);
    const size_t words = e.words();
    if (!hidden(e)) to += copy_thinned(store, from, to);
    from += words;
  }
  store.cursor = to;
}

// Area enclosed by a closed entry: the halves of its edge terms, each
// truncated toward zero, totalled wide.
int64_t enclosed_area(ConstEntry e) {
  const int16_t* xs = e.xs();
  const int16_t* ys = e.ys();
  int64_t area = 0;
  for (int32_t k = 1; k < e.points(); ++k)
    area += edge_sum::term64(xs[k - 1], ys[k - 1], xs[k], ys[k]) / 2;
  return area;
}

// Step 3: the entries of the compacted store counted and measured.
ContourStatistics measure(const ContourStore& store) {
  ContourStatistics s;
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    ++s.contours;
    if (e.closed()) {
      s.points += e.points() - 1;
      s.area += enclosed_area(e);
    } else {
      s.points += e.points();
    }
    at += e.words();
  }
  return s;
}

}  // namespace

int16_t subtended_angle(int16_t px, int16_t py, int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  return signed_angle(direction(px, py, x1, y1), direction(px, py, x2, y2),
                      triangle_test(px, py, x1, y1, x2, y2));
}

// The winding number of q about p counted exactly, by the edges that cross
// p's level; none for a point on q's boundary.
bool strictly_inside(ConstEntry q, int16_t px, int16_t py) {
  const int16_t* xs = q.xs();
  const int16_t* ys = q.ys();
  int32_t winding = 0;
  for (int32_t k = 0; k + 1 < q.points(); ++k) {
    const int64_t ax = xs[k] - int64_t{px}, ay = ys[k] - int64_t{py};
    const int64_t bx = xs[k + 1] - int64_t{px}, by = ys[k + 1] - int64_t{py};
    const int64_t side = ax * by - ay * bx;  // positive: p left of the edge
    if (side == 0 && ax * bx <= 0 && ay * by <= 0) return false;  // on the edge
    if (ay <= 0) {
      if (by > 0 && side > 0) ++winding;
    } else if (by <= 0 && side < 0) {
      --winding;
    }
  }
  return winding != 0;
}

// The angle of each edge as subtended_angle gives it; the direction to a
// vertex serves the edge that ends there and the one that starts there.
// The whole degrees of an outline of many points can add up to more than
// the 2 degrees of tolerance: a sum nearer 360 than 0 that falls short of
// it is settled by the exact winding.
bool point_inside(ConstEntry q, int16_t px, int16_t py) {
  const int16_t* xs = q.xs();
  const int16_t* ys = q.ys();
  int16_t sum = 0;
  int32_t to_first = direction(px, py, xs[0], ys[0]);
  for (int32_t k = 0; k + 1 < q.points(); ++k) {
    const int32_t to_second = direction(px, py, xs[k + 1], ys[k + 1]);
    const int64_t turn = triangle_test(px, py, xs[k], ys[k], xs[k + 1], ys[k + 1]);
    sum = add16(sum, signed_angle(to_first, to_second, turn));
    to_first = to_second;
  }
  if (static_cast<int16_t>(add16(sum, 2) / 360) != 0) return true;
  return sum > 180 && strictly_inside(q, px, py);
}

int nesting_test(ConstEntry a, ConstEntry b) {
  if (b.closed() && point_inside(b, a.xs()[0], a.ys()[0])) return -1;
  if (a.closed() && point_inside(a, b.xs()[0], b.ys()[0])) return 1;
  return 0;
}

ContourStatistics shade_outlines(ContourStore& store, Console& console) {
  hide_nested(store, console);
  compact(store);
  return measure(store);
}

void print_statistics(Console& console, uint16_t colour, const ContourStatistics& s,
                      bool& header_shown) {
  if (!header_shown) {
    header_shown = true;
    console.message("\r   CONTOURS STATISTICS:   \n");
    console.message(
        "\r Color  Contours  Points      Square:      (grid 25 mkm)    (grid 5 mkm)\n");
  }
  const double area = static_cast<double>(s.area);
  console.message("\r  %2d    %5d    %5d    %10lld     %9.3fsq.sm  %9.3fsq.sm\n",
                  static_cast<int>(colour), static_cast<int>(s.contours),
                  static_cast<int>(s.points), static_cast<long long>(s.area),
                  area * kSquareCmPerUnit25um, area * kSquareCmPerUnit5um);
}

}  // namespace mox
