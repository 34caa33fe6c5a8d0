// join_search.cpp - the vertex and crossing searches of a closed join,
// through B's vertices sorted by place and a grid over B's edges.
#include "contour/join_search.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "contour/intersect.h"

namespace mox {

namespace {

struct Box {
  int16_t x_lo, x_hi, y_lo, y_hi;
};

// Boxes that only touch are not apart: a crossing may lie on their edge.
bool apart(const Box& a, const Box& b) {
  return a.x_hi < b.x_lo || b.x_hi < a.x_lo || a.y_hi < b.y_lo || b.y_hi < a.y_lo;
}
bool inside(const Box& b, int16_t x, int16_t y) {
  return x >= b.x_lo && x <= b.x_hi && y >= b.y_lo && y <= b.y_hi;
}
Box edge_box(PointRun r, int32_t k) {
  return {std::min(r.x[k], r.x[k + 1]), std::max(r.x[k], r.x[k + 1]),
          std::min(r.y[k], r.y[k + 1]), std::max(r.y[k], r.y[k + 1])};
}
// The box of points 0 .. n - 1 (n at least 1).
Box box_of(PointRun r, int32_t n) {
  Box b{r.x[0], r.x[0], r.y[0], r.y[0]};
  for (int32_t k = 1; k < n; ++k) {
    b.x_lo = std::min(b.x_lo, r.x[k]);
    b.x_hi = std::max(b.x_hi, r.x[k]);
    b.y_lo = std::min(b.y_lo, r.y[k]);
    b.y_hi = std::max(b.y_hi, r.y[k]);
  }
  return b;
}
// The box of the whole run (closed or not), or of all but its last point
// when `all_but_last` (and the run is closed, that is the same box).
Box run_box(PointRun r, bool all_but_last) {
  if (r.closed_bounds) {
    const PointRun::Bounds& b = *r.closed_bounds;
    return {b.x_lo, b.x_hi, b.y_lo, b.y_hi};
  }
  return box_of(r, all_but_last ? r.n - 1 : r.n);
}
void widen(Box& b, const Box& e) {
  b.x_lo = std::min(b.x_lo, e.x_lo);
  b.x_hi = std::max(b.x_hi, e.x_hi);
  b.y_lo = std::min(b.y_lo, e.y_lo);
  b.y_hi = std::max(b.y_hi, e.y_hi);
}

// The sides of box b that (x, y) lies beyond, one bit each.
uint32_t beyond(const Box& b, int16_t x, int16_t y) {
  return static_cast<uint32_t>(x < b.x_lo) | static_cast<uint32_t>(x > b.x_hi) << 1 |
         static_cast<uint32_t>(y < b.y_lo) << 2 | static_cast<uint32_t>(y > b.y_hi) << 3;
}

// B is passed over in blocks of this many points: a block whose box lies
// apart from A's box holds no vertex inside it and no edge that meets it, so
// a small track against an outline of half the board looks at the points
// near the track only.
constexpr int32_t kBlockPoints = 32;

// The box of points from .. from + count - 1 of the run (count a multiple
// of 8).
Box block_box(PointRun r, int32_t from, int32_t count) {
#if defined(__SSE2__)
  const auto load = [](const int16_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  };
  __m128i x_lo = load(r.x + from), x_hi = x_lo, y_lo = load(r.y + from), y_hi = y_lo;
  for (int32_t k = 8; k < count; k += 8) {
    const __m128i x = load(r.x + from + k), y = load(r.y + from + k);
    x_lo = _mm_min_epi16(x_lo, x);
    x_hi = _mm_max_epi16(x_hi, x);
    y_lo = _mm_min_epi16(y_lo, y);
    y_hi = _mm_max_epi16(y_hi, y);
  }
  // Eight lanes folded to one: halves, then quarters, then the two left.
  const auto fold = [](__m128i v, auto&& pick) {
    v = pick(v, _mm_shuffle_epi32(v, 0x4E));
    v = pick(v, _mm_shuffle_epi32(v, 0xB1));
    v = pick(v, _mm_shufflelo_epi16(v, 0xB1));
    return static_cast<int16_t>(_mm_cvtsi128_si32(v));
  };
  const auto min = [](__m128i u, __m128i v) { return _mm_min_epi16(u, v); };
  const auto max = [](__m128i u, __m128i v) { return _mm_max_epi16(u, v); };
  return {fold(x_lo, min), fold(x_hi, max), fold(y_lo, min), fold(y_hi, max)};
#else
  Box b{r.x[from], r.x[from], r.y[from], r.y[from]};
  for (int32_t k = from + 1; k < from + count; ++k) {
    b.x_lo = std::min(b.x_lo, r.x[k]);
    b.x_hi = std::max(b.x_hi, r.x[k]);
    b.y_lo = std::min(b.y_lo, r.y[k]);
    b.y_hi = std::max(b.y_hi, r.y[k]);
  }
  return b;
#endif
}

uint64_t place_of(int16_t x, int16_t y) {
  return static_cast<uint64_t>(static_cast<uint16_t>(x)) << 16 | static_cast<uint16_t>(y);
}

// Below this many of B's vertices or edges in the way they are walked as
// they stand: sorting or filing them would cost more than it saves.
constexpr size_t kFewVertices = 16;
constexpr size_t kFewEdges = 16;

// An edge whose box meets more cells than this stays out of the cells and
// is tested against every edge of A: a long edge of an outline that spans
// a grid laid out for many short ones.
constexpr int64_t kMostCellsPerEdge = 64;

// The grid over the edges of B that meet A's box, each cell's list in the
// order of the edges.
class EdgeGrid {
 public:
  EdgeGrid(PointRun b, JoinSearch& s) : b_(b), s_(s) {}

  void lay_out(const Box& extent) {
    x0_ = extent.x_lo;
    y0_ = extent.y_lo;
    const int64_t width = int64_t{extent.x_hi} - extent.x_lo + 1;
    const int64_t height = int64_t{extent.y_hi} - extent.y_lo + 1;
    const double edges = static_cast<double>(s_.edges.size());
    const auto side = static_cast<int64_t>(std::ceil(
        std::sqrt(static_cast<double>(width) * static_cast<double>(height) / edges)));
    cell_w_ = static_cast<int32_t>(std::clamp<int64_t>(side, 1, width));
    cell_h_ = static_cast<int32_t>(std::clamp<int64_t>(side, 1, height));
    columns_ = static_cast<int32_t>((width + cell_w_ - 1) / cell_w_);
    rows_ = static_cast<int32_t>((height + cell_h_ - 1) / cell_h_);
    const size_t cells = static_cast<size_t>(columns_) * static_cast<size_t>(rows_);
    // Counted, then filed: each cell's list follows the order of the edges.
    s_.cell_start.assign(cells + 1, 0);
    s_.wide.clear();
    for_each_filed(false, [&](size_t cell, int32_t) { ++s_.cell_start[cell + 1]; });
    for (size_t c = 0; c < cells; ++c) s_.cell_start[c + 1] += s_.cell_start[c];
    s_.filed.resize(static_cast<size_t>(s_.cell_start[cells]));
    for_each_filed(true, [&](size_t cell, int32_t k) {
      s_.filed[static_cast<size_t>(s_.cell_start[cell]++)] = k;
    });
    // The starts moved on to the ends of their cells: put them back.
    for (size_t c = cells; c > 0; --c) s_.cell_start[c] = s_.cell_start[c - 1];
    s_.cell_start[0] = 0;
    s_.seen.assign(s_.edges.size(), 0);
  }

  // The positions in `edges` of B's edges whose boxes meet `a`, in order.
  void gather(const Box& a, uint32_t query) {
    s_.candidates.clear();
    const auto consider = [&](int32_t k) {
      uint32_t& seen = s_.seen[static_cast<size_t>(k)];
      if (seen == query) return;
      seen = query;
      if (!apart(a, edge_box(b_, s_.edges[static_cast<size_t>(k)]))) s_.candidates.push_back(k);
    };
    for (const int32_t k : s_.wide) consider(k);
    const int32_t c0 = column(a.x_lo), c1 = column(a.x_hi), r0 = row(a.y_lo), r1 = row(a.y_hi);
    if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > static_cast<int64_t>(s_.edges.size())) {
      // An edge across most of the grid: every edge of B, in order.
      s_.candidates.clear();
      for (int32_t k = 0; k < static_cast<int32_t>(s_.edges.size()); ++k) {
        if (!apart(a, edge_box(b_, s_.edges[static_cast<size_t>(k)]))) s_.candidates.push_back(k);
      }
      return;
    }
    for (int32_t y = r0; y <= r1; ++y) {
      for (int32_t x = c0; x <= c1; ++x) {
        const size_t cell = static_cast<size_t>(y) * static_cast<size_t>(columns_) +
                            static_cast<size_t>(x);
        for (int32_t f = s_.cell_start[cell]; f < s_.cell_start[cell + 1]; ++f) {
          consider(s_.filed[static_cast<size_t>(f)]);
        }
      }
    }
    std::sort(s_.candidates.begin(), s_.candidates.end());
  }

 private:
  // Cells of a place, clamped to the grid: A's edges may reach beyond it.
  int32_t column(int16_t x) const {
    return std::clamp((int32_t{x} - x0_) / cell_w_, 0, columns_ - 1);
  }
  int32_t row(int16_t y) const { return std::clamp((int32_t{y} - y0_) / cell_h_, 0, rows_ - 1); }

  // Hands file(cell, position) each cell of each edge, edges in order; an
  // edge of too many cells goes to the wide list instead when `filing`.
  template <typename File>
  void for_each_filed(bool filing, File&& file) {
    for (int32_t k = 0; k < static_cast<int32_t>(s_.edges.size()); ++k) {
      const Box e = edge_box(b_, s_.edges[static_cast<size_t>(k)]);
      const int32_t c0 = column(e.x_lo), c1 = column(e.x_hi), r0 = row(e.y_lo), r1 = row(e.y_hi);
      if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kMostCellsPerEdge) {
        if (filing) s_.wide.push_back(k);
        continue;
      }
      for (int32_t y = r0; y <= r1; ++y) {
        for (int32_t x = c0; x <= c1; ++x) {
          file(static_cast<size_t>(y) * static_cast<size_t>(columns_) + static_cast<size_t>(x), k);
        }
      }
    }
  }

  PointRun b_;
  JoinSearch& s_;
  int32_t x0_ = 0, y0_ = 0, cell_w_ = 1, cell_h_ = 1, columns_ = 1, rows_ = 1;
};

}  // namespace

std::optional<Joint> first_shared_vertex(PointRun a, PointRun b, JoinSearch& s) {
  const int32_t na = a.n - 1;  // the last point repeats the first
  const int32_t nb = b.n - 1;
  if (na < 1 || nb < 1) return std::nullopt;
  const Box a_box = run_box(a, true);
  const Box b_box = run_box(b, true);
  if (apart(a_box, b_box)) return std::nullopt;
  // B's vertices within A's box by place, then by index: the first of a
  // place is the smallest j there.
  s.places.clear();
  for (int32_t j = 0; j < nb;) {
    if (j + kBlockPoints <= nb && apart(block_box(b, j, kBlockPoints), a_box)) {
      j += kBlockPoints;
      continue;
    }
    for (const int32_t end = std::min(j + kBlockPoints, nb); j < end; ++j) {
      if (inside(a_box, b.x[j], b.y[j])) {
        s.places.push_back(place_of(b.x[j], b.y[j]) << 32 | static_cast<uint32_t>(j));
      }
    }
  }
  if (s.places.empty()) return std::nullopt;
  const bool few = s.places.size() <= kFewVertices;
  if (!few) std::sort(s.places.begin(), s.places.end());
  for (int32_t i = 0; i < na; ++i) {
    if (!inside(b_box, a.x[i], a.y[i])) continue;
    const uint64_t place = place_of(a.x[i], a.y[i]);
    if (few) {
      for (const uint64_t v : s.places) {
        if (v >> 32 == place) return Joint{{a.x[i], a.y[i]}, i, static_cast<int32_t>(v & 0xFFFFFFFFu)};
      }
      continue;
    }
    const auto at = std::lower_bound(s.places.begin(), s.places.end(), place << 32);
    if (at != s.places.end() && *at >> 32 == place) {
      return Joint{{a.x[i], a.y[i]}, i, static_cast<int32_t>(*at & 0xFFFFFFFFu)};
    }
  }
  return std::nullopt;
}

std::optional<Joint> first_crossing(PointRun a, PointRun b, JoinSearch& s) {
  if (a.n < 2 || b.n < 2) return std::nullopt;
  const Box a_box = run_box(a, false);
  // B's edges that may meet an edge of A, in order, and the box they span:
  // an edge lies apart from A's box when both its ends lie beyond one side.
  s.edges.clear();
  Box reach{};
  // The edges between the points of a block apart from the box have both
  // ends beyond one side of it, every one.
  uint32_t before = beyond(a_box, b.x[0], b.y[0]);
  for (int32_t j = 0; j + 1 < b.n;) {
    if (j + kBlockPoints <= b.n && apart(block_box(b, j, kBlockPoints), a_box)) {
      j += kBlockPoints - 1;
      before = beyond(a_box, b.x[j], b.y[j]);
      continue;
    }
    for (const int32_t end = std::min(j + kBlockPoints, b.n - 1); j < end; ++j) {
      const uint32_t after = beyond(a_box, b.x[j + 1], b.y[j + 1]);
      const bool outside = (before & after) != 0;
      before = after;
      if (outside) continue;
      const Box e = edge_box(b, j);
      if (s.edges.empty()) reach = e;
      widen(reach, e);
      s.edges.push_back(j);
    }
  }
  if (s.edges.empty()) return std::nullopt;
  const auto test = [&](int32_t i, const Box& ai, int32_t j, Joint& joint) {
    if (apart(ai, edge_box(b, j))) return false;
    int16_t x = 0;
    int16_t y = 0;
    if (!intersect_segments(a.x[i], a.x[i + 1], a.y[i], a.y[i + 1], b.x[j], b.x[j + 1], b.y[j],
                            b.y[j + 1], x, y)) {
      return false;
    }
    joint = Joint{{x, y}, i, j};
    return true;
  };
  Joint joint{};
  if (s.edges.size() <= kFewEdges) {
    for (int32_t i = 0; i + 1 < a.n; ++i) {
      const Box ai = edge_box(a, i);
      if (apart(ai, reach)) continue;
      for (const int32_t j : s.edges) {
        if (test(i, ai, j, joint)) return joint;
      }
    }
    return std::nullopt;
  }
  EdgeGrid grid(b, s);
  grid.lay_out(reach);
  uint32_t query = 0;
  for (int32_t i = 0; i + 1 < a.n; ++i) {
    const Box ai = edge_box(a, i);
    if (apart(ai, reach)) continue;
    grid.gather(ai, ++query);
    for (const int32_t k : s.candidates) {
      if (test(i, ai, s.edges[static_cast<size_t>(k)], joint)) return joint;
    }
  }
  return std::nullopt;
}

}  // namespace mox
