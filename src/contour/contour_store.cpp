// contour_store.cpp - the store operations: growth of the written buffers,
// collecting a line, committing, raising, copying, reversing, the box test.
#include "contour/contour_store.h"

#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/normalise.h"
#include "contour/self_crossing.h"

namespace mox {

namespace {

// S over the entry's edges: positive or zero when it runs clockwise with y
// up.  Formed in 32/64 bits (see edge_sum) so y above 16383 cannot flip it.
int64_t orientation_sum(ConstEntry e) {
  const int32_t n = e.points();
  const int16_t* xs = e.xs();
  const int16_t* ys = e.ys();
  int64_t s = 0;
  for (int32_t i = 0; i + 1 < n; ++i) s += edge_sum::term64(xs[i], ys[i], xs[i + 1], ys[i + 1]);
  return s;
}

// The bounds of the entry's points into header words 1 and 2.
void set_bounds(Entry e) {
  const int32_t n = e.points();
  const auto [x_min, x_max] = std::minmax_element(e.xs(), e.xs() + n);
  const auto [y_min, y_max] = std::minmax_element(e.ys(), e.ys() + n);
  e.x[1] = *x_min;
  e.x[2] = *x_max;
  e.y[1] = *y_min;
  e.y[2] = *y_max;
}

bool place_order(Point a, Point b) { return std::pair(a.x, a.y) < std::pair(b.x, b.y); }

// The distinct points of the entry, sorted.
std::vector<Point> places_of(ConstEntry e) {
  std::vector<Point> places;
  places.reserve(static_cast<size_t>(e.points()));
  for (int32_t i = 0; i < e.points(); ++i) places.push_back({e.xs()[i], e.ys()[i]});
  std::sort(places.begin(), places.end(), place_order);
  places.erase(std::unique(places.begin(), places.end()), places.end());
  return places;
}

// Normalises a closed track's centre line as an outline is normalised, but
// where the walk leaves out one of its points (a point repeated one after
// another is paired with its twin, and the walk through the pair can go
// straight back to where it started) the track is left as it was
// committed, for outline forming to take whole.  False then, as when the
// walk did not close.
bool normalise_centre_line(ContourStore& store, size_t at) {
  const std::vector<Point> before = places_of(entry_at(std::as_const(store), at));
  Entry e = entry_at(store, at);
  const std::vector<int16_t> xs(e.xs(), e.xs() + e.points()), ys(e.ys(), e.ys() + e.points());
  if (!normalise_outline(store, at)) return false;
  e = entry_at(store, at);
  const std::vector<Point> after = places_of(e);
  if (std::includes(after.begin(), after.end(), before.begin(), before.end(), place_order))
    return true;
  std::copy(xs.begin(), xs.end(), e.xs());
  std::copy(ys.begin(), ys.end(), e.ys());
  e.set_count(static_cast<int32_t>(xs.size()));
  store.cursor = at + e.words();
  return false;
}

}  // namespace

void make_room(ContourStore& store, size_t end) {
  if (end <= store.x.size()) return;
  const size_t room = std::max(end, 2 * store.x.size());
  store.x.resize(room);
  store.y.resize(room);
}

void collect_line(ContourStore& store, const uint8_t* coordinates, int32_t word_count,
                  uint16_t attribute) {
  const int32_t n = div_trunc(word_count, 2);
  if (n < 2) return;
  const size_t at = store.cursor;
  make_room(store, at + kEntryHeaderWords + static_cast<size_t>(n));
  Entry e = entry_at(store, at);
  e.set_count(n);
  e.y[0] = static_cast<int16_t>(attribute >> 8);
  for (int32_t i = 0; i < n; ++i) {
    e.xs()[i] = load_s16(coordinates + 4 * static_cast<size_t>(i));
    e.ys()[i] = load_s16(coordinates + 4 * static_cast<size_t>(i) + 2);
  }
  commit_entry(store, at);
}

bool commit_entry(ContourStore& store, size_t at) {
  Entry e = entry_at(store, at);
  set_bounds(e);
  store.cursor = at + e.words();
  if (!e.closed()) return true;
  if (orientation_sum(e) < 0) reverse_entry(e);
  // A track whose centre line meets itself waits whole for outline forming.
  if (e.width() == 0) return normalise_outline(store, at);
  if (centre_line_meets_itself(e)) return true;
  return normalise_centre_line(store, at);
}

size_t raise_entries(ContourStore& store) {
  // The written buffers become the raised ones whole; what lies beyond the
  // cursor is stale room, never read.
  std::swap(store.x, store.raised_x);
  std::swap(store.y, store.raised_y);
  const size_t end = store.cursor;
  store.cursor = 0;
  return end;
}

void copy_raised_entry(ContourStore& store, size_t raised_at) {
  const ConstEntry from = raised_entry_at(std::as_const(store), raised_at);
  const size_t words = from.words();
  make_room(store, store.cursor + words);
  std::copy_n(from.x, words, store.x.data() + store.cursor);
  std::copy_n(from.y, words, store.y.data() + store.cursor);
  store.cursor += words;
}

void reverse_entry(Entry e) {
  const int32_t n = e.points();
  std::reverse(e.xs(), e.xs() + n);
  std::reverse(e.ys(), e.ys() + n);
}

bool boxes_overlap(ConstEntry a, ConstEntry b) {
  return !(a.x_max() < b.x_min() || b.x_max() < a.x_min() || a.y_max() < b.y_min() ||
           b.y_max() < a.y_min());
}

}  // namespace mox
