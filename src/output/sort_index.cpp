// sort_index.cpp - the grid of the pen-travel sort and its ring search.
#include "output/sort_index.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <new>

#include "base/word16.h"
#include "geometry/geometry.h"

namespace mox {
namespace {

// Entry points in the order the cells keep them: x, then y.
bool point_before(Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; }

bool node_before(const SortNode& a, const SortNode& b) {
  if (a.entry != b.entry) return point_before(a.entry, b.entry);
  return a.at < b.at;
}

// A written node keeps the slot from which the search for the next waiting
// node goes on.
uint32_t skip_link(const SortNode& node) { return node.at & ~kWritten; }
void set_skip_link(SortNode& node, uint32_t slot) { node.at = kWritten | slot; }

// Offset of a coordinate from the grid's origin, round the 16-bit range.
uint32_t offset16(int16_t v, int16_t origin) { return static_cast<uint16_t>(sub16(v, origin)); }

// Distance round the 16-bit range from u to the nearest unit of the span of
// 2^shift units that starts at lo (both offsets from the origin).
uint32_t axis_gap(uint32_t u, uint32_t lo, int32_t shift) {
  const uint32_t hi = lo + (uint32_t{1} << shift) - 1;
  if (u >= lo && u <= hi) return 0;
  return std::min((lo - u) & 0xFFFFu, (u - hi) & 0xFFFFu);
}

// Distance from u to the nearer unit just outside its cell of 2^shift units:
// at least 1, at most half a cell.
uint32_t edge_gap(uint32_t u, int32_t shift) {
  const uint32_t within = u & ((uint32_t{1} << shift) - 1);
  return std::min(within + 1, (uint32_t{1} << shift) - within);
}

// Cells a grid may have for `points` distinct entry points: about one for
// every four, so a cell holds a few (cells of 2^k units hold 2 to 8 on
// average) and the grid with its squares adds two or three bytes per kadr
// to the queue.
uint64_t cell_budget(size_t points) { return std::max<uint64_t>(1, points / 4); }

// A grid of cells of 2^shift units over the spans, row by row.
struct GridShape {
  int32_t columns;
  int32_t rows;
  size_t cells;
};

GridShape shape_of(uint32_t span_x, uint32_t span_y, int32_t shift) {
  GridShape g{};
  g.columns = static_cast<int32_t>(span_x >> shift) + 1;
  g.rows = static_cast<int32_t>(span_y >> shift) + 1;
  g.cells = static_cast<size_t>(g.columns) * static_cast<size_t>(g.rows);
  return g;
}

// The finest cells whose grid stays within the budget (cells of 2^16 units
// always do: one cell).
int32_t choose_shift(uint32_t span_x, uint32_t span_y, uint64_t budget) {
  int32_t shift = 0;
  while (shift < 16 && shape_of(span_x, span_y, shift).cells > budget) ++shift;
  return shift;
}

// The box of one axis: its low edge and its span, both round the 16-bit range.
struct AxisBox {
  int16_t low;
  uint32_t span;
};

// The box of one axis laid out behind its largest empty stretch, taken
// round the range: a cluster that straddles the wrap gets a box of its own
// size, not one of the whole range.  The plain min..max box when no gap
// inside it is longer than the one round the wrap.
AxisBox axis_box(const std::array<uint64_t, 1024>& used, int32_t low, int32_t high) {
  AxisBox box{static_cast<int16_t>(low), static_cast<uint32_t>(high - low)};
  uint32_t widest = 0xFFFFu - box.span;  // the stretch from high round to low
  int32_t last = low;
  for (size_t w = 0; w < used.size(); ++w) {
    for (uint64_t bits = used[w]; bits != 0; bits &= bits - 1) {
      const auto v =
          static_cast<int32_t>(w * 64 + static_cast<size_t>(__builtin_ctzll(bits))) - 32768;
      if (static_cast<uint32_t>(v - last - 1) > widest && v > last + 1) {
        widest = static_cast<uint32_t>(v - last - 1);
        box = AxisBox{static_cast<int16_t>(v), 0xFFFFu - widest};
      }
      last = v;
    }
  }
  return box;
}

}  // namespace

// The earliest of the nearest: the least distance first (written nodes lie
// beyond every distance), then the first node at it.  Two plain loops the
// compiler can run several nodes at a time; a node at the pen is simply the
// earliest at distance 0.
size_t nearest_by_scan(std::span<const SortNode> nodes, Point pen) {
  auto distance = [pen](const SortNode& node) {
    const uint16_t d = manhattan(sub16(node.entry.x, pen.x), sub16(node.entry.y, pen.y));
    return is_written(node) ? uint32_t{0x10000} : uint32_t{d};
  };
  uint32_t least = 0x10000;
  for (const SortNode& node : nodes) least = std::min(least, distance(node));
  if (least == 0x10000) return nodes.size();
  size_t i = 0;
  while (distance(nodes[i]) != least) ++i;
  return i;
}

void SortIndex::build(std::span<SortNode> nodes, const uint8_t* records) {
  records_ = records;
  // Room for every later layout up front, so laying the grid out again
  // as the queue thins never needs memory.
  const uint64_t budget = cell_budget(nodes.size());
  cell_start_.clear();
  fill_.clear();
  count_.clear();
  cell_start_.reserve(budget + 1);
  fill_.reserve(budget / (kBands / 2) + 1);  // the largest band
  count_.reserve(budget);
  // A grid of c x r cells (c r within the budget, so c + r at most the
  // budget and one) has at most c r / 4^k + (c + r) / 2^k + 1 squares at
  // level k: c r / 3 + c + r + 16 in all.
  squares_.clear();
  squares_.reserve(budget / 3 + budget + 1 + kLevels);
  nodes_ = nodes;
  lay_out();
}

// Lays the grid out over the nodes still waiting.
void SortIndex::lay_out() {
  const std::span<SortNode> all = nodes_;
  // Behind the waiting nodes of a compact cell lie stale copies of those
  // taken from it.
  if (count_.size() == cells_) {
    for (size_t c = 0; c < cells_; ++c) {
      if (!compact(c)) continue;
      for (Slot s = cell_start_[c] + count_[c]; s < cell_start_[c + 1]; ++s) all[s].at = kWritten;
    }
  }
  const auto kept =
      std::remove_if(all.begin(), all.end(), [](const SortNode& node) { return is_written(node); });
  nodes_ = all.first(static_cast<size_t>(kept - all.begin()));
  const std::span<SortNode> nodes = nodes_;
  waiting_ = indexed_ = nodes.size();
  if (nodes.empty()) return;
  int32_t x_min = nodes[0].entry.x, x_max = x_min, y_min = nodes[0].entry.y, y_max = y_min;
  for (const SortNode& node : nodes) {
    x_min = std::min<int32_t>(x_min, node.entry.x);
    x_max = std::max<int32_t>(x_max, node.entry.x);
    y_min = std::min<int32_t>(y_min, node.entry.y);
    y_max = std::max<int32_t>(y_max, node.entry.y);
  }
  std::array<uint64_t, 1024> used_x{}, used_y{};
  for (const SortNode& node : nodes) {
    const auto ux = static_cast<uint32_t>(node.entry.x + 32768);
    const auto uy = static_cast<uint32_t>(node.entry.y + 32768);
    used_x[ux >> 6] |= uint64_t{1} << (ux & 63);
    used_y[uy >> 6] |= uint64_t{1} << (uy & 63);
  }
  const AxisBox box_x = axis_box(used_x, x_min, x_max), box_y = axis_box(used_y, y_min, y_max);
  origin_ = Point{box_x.low, box_y.low};
  // From a pen in this box every difference to an entry point is at most
  // 32767 on each axis: nothing wraps, and the distance is the plain one.
  // The plain search walks the cells from the origin up: a box laid out
  // round the wrap leaves every pen to the search round the range.
  const bool wraps = box_x.low + static_cast<int32_t>(box_x.span) > 32767 ||
                     box_y.low + static_cast<int32_t>(box_y.span) > 32767;
  plain_x_ = {x_max - 32767, x_min + 32767};
  plain_y_ = {y_max - 32767, y_min + 32767};
  if (wraps) plain_x_ = {0, -1};
  const uint32_t span_x = box_x.span;
  const uint32_t span_y = box_y.span;
  set_shift(choose_shift(span_x, span_y, cell_budget(nodes.size())), span_x, span_y);
  sort_into_cells();
  // Many kadrs may start at one point; cells are sized by distinct points.
  size_t points = 1;
  for (size_t i = 1; i < nodes.size(); ++i) points += nodes[i].entry != nodes[i - 1].entry;
  const int32_t coarser = choose_shift(span_x, span_y, cell_budget(points));
  if (coarser != shift_) {
    set_shift(coarser, span_x, span_y);
    sort_into_cells();
  }
  count_levels();
}

// Counts the waiting nodes of each square, level by level.  Squares are
// kept only where the grid reaches past the near rings.
void SortIndex::count_levels() {
  top_level_ = 0;
  if ((columns_ - 1) + (rows_ - 1) <= kNearRings) return;
  std::array<int32_t, kLevels>& rows = level_rows_;
  level_columns_[0] = columns_;
  rows[0] = rows_;
  size_t size = 0;
  while (level_columns_[top_level_] > 1 || rows[top_level_] > 1) {
    const int32_t k = ++top_level_;
    level_columns_[k] = (level_columns_[k - 1] + 1) >> 1;
    rows[k] = (rows[k - 1] + 1) >> 1;
    level_at_[k] = size;
    size += static_cast<size_t>(level_columns_[k]) * static_cast<size_t>(rows[k]);
  }
  squares_.assign(size, 0);
  for (int32_t k = 1; k <= top_level_; ++k) {
    uint32_t* counts = squares_.data() + level_at_[k];
    const auto columns = static_cast<size_t>(level_columns_[k]);
    const auto below_columns = static_cast<size_t>(level_columns_[k - 1]);
    const uint32_t* below = k == 1 ? count_.data() : squares_.data() + level_at_[k - 1];
    for (int32_t row = 0; row < rows[k - 1]; ++row) {
      uint32_t* to = counts + static_cast<size_t>(row >> 1) * columns;
      const uint32_t* from = below + static_cast<size_t>(row) * below_columns;
      for (size_t column = 0; column < below_columns; ++column) to[column >> 1] += from[column];
    }
  }
}

void SortIndex::set_shift(int32_t shift, uint32_t span_x, uint32_t span_y) {
  const GridShape g = shape_of(span_x, span_y, shift);
  shift_ = shift;
  columns_ = g.columns;
  rows_ = g.rows;
  cells_ = g.cells;
}

size_t SortIndex::cell_at(int32_t column, int32_t row) const {
  return static_cast<size_t>(row) * static_cast<size_t>(columns_) + static_cast<size_t>(column);
}

size_t SortIndex::cell_of(Point p) const {
  return cell_at(static_cast<int32_t>(offset16(p.x, origin_.x) >> shift_),
                 static_cast<int32_t>(offset16(p.y, origin_.y) >> shift_));
}



// Counts the nodes of each cell and moves every node into its cell in
// place, along the cycles of the permutation: first into its band of
// neighbouring cells (few enough that the moves stay in the caches), then
// into its cell within the band.  Then puts each cell in the order of its
// points and arrival.
void SortIndex::sort_into_cells() {
  const std::span<SortNode> nodes = nodes_;
  const size_t cells = cells_;
  cell_start_.assign(cells + 1, 0);
  for (const SortNode& node : nodes) ++cell_start_[cell_of(node.entry) + 1];
  for (size_t c = 0; c < cells; ++c) cell_start_[c + 1] += cell_start_[c];

  int32_t band_shift = 0;
  while ((cells >> band_shift) >= kBands) ++band_shift;
  const size_t bands = (cells >> band_shift) + 1;
  std::array<uint32_t, kBands> band_end;  // only the first `bands` are used
  std::array<uint32_t, kBands> band_fill;
  for (size_t b = 0; b < bands; ++b) {
    band_fill[b] = cell_start_[b << band_shift];
    band_end[b] = cell_start_[std::min(cells, (b + 1) << band_shift)];
  }
  auto band_of = [&](const SortNode& node) {
    return cell_of(node.entry) >> band_shift;
  };
  for (size_t b = 0; b < bands; ++b) {
    while (band_fill[b] < band_end[b]) {
      SortNode node = nodes[band_fill[b]];
      size_t home = band_of(node);
      while (home != b) {
        std::swap(node, nodes[band_fill[home]++]);
        home = band_of(node);
      }
      nodes[band_fill[b]++] = node;
    }
  }

  // Within a band, where each of its cells' next node goes.
  for (size_t b = 0; b < bands; ++b) {
    const size_t first = b << band_shift, last = std::min(cells, (b + 1) << band_shift);
    if (first >= last) break;
    fill_.assign(cell_start_.begin() + first, cell_start_.begin() + last);
    for (size_t c = first; c < last; ++c) {
      while (fill_[c - first] < cell_start_[c + 1]) {
        SortNode node = nodes[fill_[c - first]];
        size_t home = cell_of(node.entry);
        while (home != c) {
          std::swap(node, nodes[fill_[home - first]++]);
          home = cell_of(node.entry);
        }
        nodes[fill_[c - first]++] = node;
      }
    }
  }
  count_.resize(cells);
  for (size_t c = 0; c < cells; ++c) {
    count_[c] = cell_start_[c + 1] - cell_start_[c];
  }
  for (size_t c = 0; c < cells; ++c) {
    if (cell_start_[c + 1] - cell_start_[c] > 1)
      std::sort(nodes.begin() + cell_start_[c], nodes.begin() + cell_start_[c + 1], node_before);
  }
}

// The first waiting node at slot s or after it; written nodes are passed by
// their skip links, which are shortened on the way (path halving).
SortIndex::Slot SortIndex::first_waiting(Slot s) {
  const std::span<SortNode> nodes = nodes_;
  const auto end = static_cast<Slot>(nodes.size());
  while (s < end && is_written(nodes[s])) {
    Slot next = skip_link(nodes[s]);
    if (next < end && is_written(nodes[next])) {
      next = skip_link(nodes[next]);
      set_skip_link(nodes[s], next);
    }
    s = next;
  }
  return s;
}

// The earliest waiting node whose entry point is p, or kNone.  The nodes of
// one point are written earliest first, so the written ones lead its run.
SortIndex::Slot SortIndex::head_at(Point p) {
  const uint32_t u = offset16(p.x, origin_.x), v = offset16(p.y, origin_.y);
  if (static_cast<int32_t>(u >> shift_) >= columns_ || static_cast<int32_t>(v >> shift_) >= rows_)
    return kNone;
  const std::span<SortNode> nodes = nodes_;
  const size_t cell = cell_of(p);
  const Slot end = compact(cell) ? cell_start_[cell] + count_[cell] : cell_start_[cell + 1];
  const auto first = std::lower_bound(
      nodes.begin() + cell_start_[cell], nodes.begin() + end, p,
      [](const SortNode& node, Point q) { return point_before(node.entry, q); });
  const Slot s = first_waiting(static_cast<Slot>(first - nodes.begin()));
  return s < end && nodes[s].entry == p ? s : kNone;
}

// Weighs the first waiting node of each point in the cell.
void SortIndex::scan_cell(size_t cell, Point pen, Best& best) {
  if (count_[cell] == 0) return;
  const std::span<SortNode> nodes = nodes_;
  if (compact(cell)) {
    // Nothing written in here; the later nodes of a point lose to the first.
    const Slot end = cell_start_[cell] + count_[cell];
    for (Slot s = cell_start_[cell]; s < end; ++s) {
      const SortNode& node = nodes[s];
      const uint32_t d = manhattan(sub16(node.entry.x, pen.x), sub16(node.entry.y, pen.y));
      if (d < best.distance || (d == best.distance && node.at < best.at)) note_best(best, s, d, node.at);
    }
    return;
  }
  const Slot end = cell_start_[cell + 1];
  Slot s = first_waiting(cell_start_[cell]);
  while (s < end) {
    const SortNode& node = nodes[s];
    const uint32_t d = manhattan(sub16(node.entry.x, pen.x), sub16(node.entry.y, pen.y));
    if (d < best.distance || (d == best.distance && node.at < best.at)) note_best(best, s, d, node.at);
    // The other nodes of this point came later: they never win here.
    Slot next = s + 1;
    if (next < end && nodes[next].entry == node.entry) {
      next = static_cast<Slot>(
          std::upper_bound(nodes.begin() + next, nodes.begin() + end, node.entry,
                           [](Point q, const SortNode& n) { return point_before(q, n.entry); }) -
          nodes.begin());
    }
    if (next >= end) break;
    s = !is_written(nodes[next]) ? next : first_waiting(next);
  }
}

SortNode SortIndex::take_nearest(Point pen) {
  const bool plain = pen.x >= plain_x_.first && pen.x <= plain_x_.second &&
                     pen.y >= plain_y_.first && pen.y <= plain_y_.second;
  return take(plain ? nearest_plain(pen) : nearest_round_the_range(pen));
}

namespace {

// One level of the grid: squares of 2^shift units (cells, or blocks of
// cells), columns x rows of them from the origin.
struct Level {
  int32_t shift;
  int32_t columns;
  int32_t rows;
};

// Gap from the pen's offset d to the square of 2^shift units at index c, on
// one axis of the plain grid.
int32_t plain_gap(int32_t d, int32_t c, int32_t shift) {
  const int32_t lo = c << shift, hi = lo + (int32_t{1} << shift) - 1;
  return d < lo ? lo - d : d > hi ? d - hi : 0;
}

// The squares of a level in growing rings of square offsets |a| + |b| = r
// round the pen's square; visit(column, row) for each square of the grid
// not farther from the pen than `best` (read as it shrinks).  A square a
// columns away is at least (|a| - 1) squares and the pen's distance to the
// nearer side of its own square (ex, ey) off; so ring 1 holds nothing
// nearer than the smaller of those, and ring r nothing nearer than
// (r - 2) squares, ex and ey.  True when the search is done (nothing
// farther out can be as near as `best`), false when ring `last` is passed
// first.
//
// The plain grid: no difference from the pen wraps, so the distance is the
// plain Manhattan distance; the pen, at offset (du, dv) from the origin,
// perhaps outside the grid.
template <class Visit>
bool plain_rings(const Level& level, int32_t du, int32_t dv, int32_t last, const uint32_t& best,
                 Visit&& visit) {
  const int32_t shift = level.shift, columns = level.columns, rows = level.rows;
  const int32_t pen_column = du >> shift, pen_row = dv >> shift;  // floor, also below 0
  const int32_t size = int32_t{1} << shift;
  const int32_t ex = std::min((du & (size - 1)) + 1, size - (du & (size - 1)));
  const int32_t ey = std::min((dv & (size - 1)) + 1, size - (dv & (size - 1)));
  auto reach = [](int32_t at, int32_t count) {  // squares from `at` to the far side of the grid
    return std::max(at < 0 ? -at : at, (count - 1 - at) < 0 ? at - (count - 1) : count - 1 - at);
  };
  auto gap_to_grid = [](int32_t at, int32_t count) {
    return at < 0 ? -at : at >= count ? at - (count - 1) : 0;
  };
  const int32_t last_ring = reach(pen_column, columns) + reach(pen_row, rows);
  for (int32_t r = gap_to_grid(pen_column, columns) + gap_to_grid(pen_row, rows);
       r <= last_ring; ++r) {
    if (r > last) return false;
    const int64_t bound = r == 0 ? 0 : r == 1 ? std::min(ex, ey) : int64_t{r - 2} * size + ex + ey;
    if (bound > best) return true;
    const int32_t a_first = std::max(-r, -pen_column);
    const int32_t a_last = std::min(r, columns - 1 - pen_column);
    for (int32_t a = a_first; a <= a_last; ++a) {
      const int32_t column = pen_column + a;
      const int32_t dx = plain_gap(du, column, shift);
      if (static_cast<uint32_t>(dx) > best) continue;
      const int32_t b = r - (a < 0 ? -a : a);
      const int32_t below = pen_row - b, above = pen_row + b;
      if (below >= 0 && below < rows && static_cast<uint32_t>(dx + plain_gap(dv, below, shift)) <= best)
        visit(column, below);
      if (b != 0 && above >= 0 && above < rows &&
          static_cast<uint32_t>(dx + plain_gap(dv, above, shift)) <= best)
        visit(column, above);
    }
  }
  return true;
}

// The same round the 16-bit range, the pen at offset (u, v) from the
// origin: the squares tile the torus (2^shift divides the range), the rings
// wrap with it, and the offsets are taken so that each square is named once.
template <class Visit>
bool torus_rings(const Level& level, uint32_t u, uint32_t v, int32_t last, const uint32_t& best,
                 Visit&& visit) {
  const int32_t shift = level.shift, columns = level.columns, rows = level.rows;
  const auto torus = static_cast<int32_t>(uint32_t{0x10000} >> shift);  // squares round the range
  const int32_t mask = torus - 1;
  const int32_t back = (torus - 1) / 2, ahead = torus / 2;
  const auto pen_column = static_cast<int32_t>(u >> shift);
  const auto pen_row = static_cast<int32_t>(v >> shift);
  const int64_t size = int64_t{1} << shift;
  const int64_t ex = edge_gap(u, shift), ey = edge_gap(v, shift);
  auto gap_to_grid = [torus](int32_t at, int32_t count) {
    return at < count ? 0 : std::min(at - (count - 1), torus - at);
  };
  const int32_t first_ring = gap_to_grid(pen_column, columns) + gap_to_grid(pen_row, rows);
  for (int32_t r = first_ring; r <= 2 * ahead; ++r) {
    if (r > last) return false;
    const int64_t bound = r == 0 ? 0 : r == 1 ? std::min(ex, ey) : (r - 2) * size + ex + ey;
    if (bound > best) return true;
    for (int32_t a = std::max(-r, -back); a <= std::min(r, ahead); ++a) {
      const int32_t column = (pen_column + a) & mask;
      if (column >= columns) {
        // Skip the empty columns up to column 0 (or past the last offset).
        a += torus - column - 1;
        continue;
      }
      const uint32_t dx = axis_gap(u, static_cast<uint32_t>(column) << shift, shift);
      if (dx > best) continue;
      const int32_t b = r - (a < 0 ? -a : a);
      for (int32_t side = 0; side < (b == 0 ? 1 : 2); ++side) {
        const int32_t offset = side == 0 ? b : -b;
        if (offset > ahead || offset < -back) continue;
        const int32_t row = (pen_row + offset) & mask;
        if (row >= rows) continue;
        if (dx + axis_gap(v, static_cast<uint32_t>(row) << shift, shift) > best) continue;
        visit(column, row);
      }
    }
  }
  return true;
}

// |offset| of index `at` from `from` round a torus of `torus` squares,
// taken as the rings take it.
int32_t torus_offset(int32_t at, int32_t from, int32_t torus) {
  int32_t a = (at - from) & (torus - 1);
  if (a > torus / 2) a -= torus;
  return a < 0 ? -a : a;
}

// How far a pen lies from the squares of 2^level x 2^level cells, and the
// cells the near rings round it have already weighed.  On the plain grid,
// the pen at offset (du, dv) from the origin, perhaps outside the grid:
struct PlainReach {
  int32_t du, dv;
  int32_t shift;  // of the cells
  int32_t near_rings;
  uint32_t gap(int32_t level, int32_t c, int32_t r) const {
    const int32_t s = shift + level;
    return static_cast<uint32_t>(plain_gap(du, c, s) + plain_gap(dv, r, s));
  }
  bool seen(int32_t c, int32_t r) const {
    return std::abs(c - (du >> shift)) + std::abs(r - (dv >> shift)) <= near_rings;
  }
};

// ... and round the range, the pen at offset (u, v): a square's gap is the
// shorter way round on each axis (its squares tile the range).
struct TorusReach {
  uint32_t u, v;
  int32_t shift;
  int32_t near_rings;
  uint32_t gap(int32_t level, int32_t c, int32_t r) const {
    const int32_t s = shift + level;
    return axis_gap(u, static_cast<uint32_t>(c) << s, s) + axis_gap(v, static_cast<uint32_t>(r) << s, s);
  }
  bool seen(int32_t c, int32_t r) const {
    const auto torus = static_cast<int32_t>(uint32_t{0x10000} >> shift);
    return torus_offset(c, static_cast<int32_t>(u >> shift), torus) +
               torus_offset(r, static_cast<int32_t>(v >> shift), torus) <= near_rings;
  }
};

}  // namespace

// The near rings of cells first; a search they do not settle goes down
// from the square of the whole grid, nearest square first, into every
// square where something waits and that lies no farther than the nearest
// found so far.  A cell the rings saw is not weighed again (it either was
// weighed or lay farther off than the nearest then).
SortIndex::Slot SortIndex::nearest_plain(Point pen) {
  Best best;
  const int32_t du = int32_t{pen.x} - origin_.x, dv = int32_t{pen.y} - origin_.y;
  const bool done = plain_rings(Level{shift_, columns_, rows_}, du, dv,
                                top_level_ > 0 ? kNearRings : INT32_MAX, best.distance,
                                [&](int32_t column, int32_t row) {
                                  scan_cell(cell_at(column, row), pen, best);
                                });
  if (!done) descend(PlainReach{du, dv, shift_, kNearRings}, top_level_, 0, 0, pen, best);
  return best.slot;
}

// Any pen: distances round the 16-bit range.
SortIndex::Slot SortIndex::nearest_round_the_range(Point pen) {
  // Distance 0: a node at the pen, or at the one point whose wrapped sum is
  // 65536 (half the range away on both axes); the earlier of the two.
  // Without a node at the far point the rings find those at the pen.
  const Slot across = head_at(Point{add16(pen.x, INT16_MIN), add16(pen.y, INT16_MIN)});
  if (across != kNone) {
    const Slot here = head_at(pen);
    return here != kNone && nodes_[here].at < nodes_[across].at ? here : across;
  }
  // Every other distance is the torus's Manhattan distance.
  Best best;
  const uint32_t u = offset16(pen.x, origin_.x), v = offset16(pen.y, origin_.y);
  const bool done = torus_rings(Level{shift_, columns_, rows_}, u, v,
                                top_level_ > 0 ? kNearRings : INT32_MAX, best.distance,
                                [&](int32_t column, int32_t row) {
                                  scan_cell(cell_at(column, row), pen, best);
                                });
  if (!done) descend(TorusReach{u, v, shift_, kNearRings}, top_level_, 0, 0, pen, best);
  return best.slot;
}

// Into the square (column, row) of `level`, which holds a waiting node and
// lies no farther than the best: its quarters nearest first.
template <class Reach>
void SortIndex::descend(const Reach& reach, int32_t level, int32_t column, int32_t row, Point pen,
                        Best& best) {
  if (level == 0) {
    if (!reach.seen(column, row)) scan_cell(cell_at(column, row), pen, best);
    return;
  }
  const int32_t below = level - 1;
  const int32_t columns = level_columns_[below];
  const int32_t rows = level_rows_[below];
  struct Quarter {
    uint32_t gap;
    int32_t column, row;
  };
  std::array<Quarter, 4> quarters;
  int32_t found = 0;
  for (int32_t r = 2 * row; r < std::min(2 * row + 2, rows); ++r) {
    for (int32_t c = 2 * column; c < std::min(2 * column + 2, columns); ++c) {
      const size_t at = static_cast<size_t>(r) * static_cast<size_t>(columns) + static_cast<size_t>(c);
      if ((below == 0 ? count_[at] : squares_[level_at_[below] + at]) == 0) continue;
      const uint32_t gap = reach.gap(below, c, r);
      if (gap > best.distance) continue;
      // Kept in order of gap as they come.
      int32_t i = found++;
      for (; i > 0 && quarters[i - 1].gap > gap; --i) quarters[i] = quarters[i - 1];
      quarters[i] = Quarter{gap, c, r};
    }
  }
  for (int32_t i = 0; i < found; ++i) {
    if (quarters[i].gap > best.distance) break;
    descend(reach, below, quarters[i].column, quarters[i].row, pen, best);
  }
}

SortNode SortIndex::take(Slot s) {
  const std::span<SortNode> nodes = nodes_;
  const SortNode taken = nodes[s];
  const size_t cell = cell_of(taken.entry);
  if (compact(cell)) {
    // Close the gap: the cell keeps its order and holds only waiting nodes.
    std::copy(nodes.begin() + s + 1, nodes.begin() + cell_start_[cell] + count_[cell], nodes.begin() + s);
  } else {
    set_skip_link(nodes[s], s + 1);
  }
  --count_[cell];
  if (top_level_ > 0) {
    auto column = static_cast<size_t>(offset16(taken.entry.x, origin_.x) >> shift_);
    auto row = static_cast<size_t>(offset16(taken.entry.y, origin_.y) >> shift_);
    for (int32_t k = 1; k <= top_level_; ++k) {
      column >>= 1;
      row >>= 1;
      --squares_[level_at_[k] + row * static_cast<size_t>(level_columns_[k]) + column];
    }
  }
  --waiting_;
  if (waiting_ == 0) {
    cell_start_ = {};
    fill_ = {};
    count_ = {};
    squares_ = {};
  } else if (indexed_ >= kRelayoutFloor && waiting_ * 16 <= indexed_) {
    // All but a sixteenth of the grid is spent: a tighter grid keeps the
    // rings short.  (Taken nodes close up in their cells, so an earlier
    // layout would cost more than it saves.)
    lay_out();
  }
  return taken;
}

}  // namespace mox
