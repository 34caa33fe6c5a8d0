// edge_index.cpp - normalisation's crossing search through a grid over the
// pieces of the outline's edges, and its pairing of equal nodes by a sort.
#include "contour/edge_index.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "contour/contour_store.h"
#include "contour/intersect.h"

namespace mox {

namespace {

constexpr int32_t kNone = -1;

// A node's key: the edge of the list it lies on (the edge from node e to
// node e + 1 of the list as it came), then |dx| + |dy| from node e, at most
// 2 * 65535.
constexpr int kDistanceBits = 17;
uint64_t edge_of(uint64_t key) { return key >> kDistanceBits; }

// A piece whose box meets more cells than this is kept in one list that
// every query reads, rather than in each of its cells: a few long edges
// across a grid laid out for many short ones.
constexpr int64_t kMostCellsPerPiece = 1024;

// A list of up to this many nodes is searched along the list itself: its
// crossings are few, and laying out a grid would cost more than it saves.
constexpr size_t kFewNodes = 16;

// The grid is laid out again when the nodes have grown by a sixteenth since
// and by this many: the pieces split off meanwhile are found through lists
// per cell, slower to walk than the filed pieces.
constexpr size_t kRelayoutNodes = 2048;
constexpr size_t kRelayoutShare = 16;

// An edge that meets more pieces than this is crowded (see split_edge).
constexpr size_t kCrowdedCandidates = 48;

// The first crossings looked for on one layout before its filed pieces are
// grouped (see EdgeIndex::Group).
constexpr uint32_t kLoneQueriesBeforeGroups = 256;

// The shift of the power of two nearest a cell side of `side` units (a
// factor of about 1.4 either way), no wider than needed for `span` units.
int32_t cell_shift(int64_t side, int64_t span) {
  int32_t shift = 0;
  while (shift < 16 && (int64_t{1} << shift) < span &&
         (int64_t{1} << (2 * shift + 1)) < side * side) {
    ++shift;
  }
  return shift;
}

struct Box {
  int16_t x_lo, x_hi, y_lo, y_hi;
};
Box box_of(const OutlineNode& a, const OutlineNode& b) {
  return {std::min(a.x, b.x), std::max(a.x, b.x), std::min(a.y, b.y), std::max(a.y, b.y)};
}
// Boxes that only touch are not apart: a crossing may lie on their edge.
bool apart(const Box& a, const Box& b) {
  return a.x_hi < b.x_lo || b.x_hi < a.x_lo || a.y_hi < b.y_lo || b.y_hi < a.y_lo;
}
bool same_place(const OutlineNode& a, const OutlineNode& b) { return a.x == b.x && a.y == b.y; }

// Whether the piece from-to lies after the edge (its key past `after`) and
// its box meets the edge's box `b`: one test of all five, without a branch
// for each, since it is the step of every piece a search meets.
[[gnu::always_inline]] inline bool piece_meets(uint64_t piece_key, uint64_t after,
                                               const OutlineNode& from, const OutlineNode& to,
                                               const Box& b) {
  return (int{piece_key > after} & int{std::max(from.x, to.x) >= b.x_lo} &
          int{std::min(from.x, to.x) <= b.x_hi} & int{std::max(from.y, to.y) >= b.y_lo} &
          int{std::min(from.y, to.y) <= b.y_hi}) != 0;
}
// A place as one word: any order of places will do, only the nodes of one
// place are taken together.
uint64_t place_key(const OutlineNode& n) {
  return static_cast<uint64_t>(static_cast<uint16_t>(n.x)) << 16 | static_cast<uint16_t>(n.y);
}

class Search {
 public:
  Search(std::vector<OutlineNode>& nodes, size_t used, EdgeIndex& index)
      : t_(nodes), used_(used), ix_(index) {}

  size_t run() {
    if (used_ < 4) return used_;  // no edge has another two nodes along
    if (used_ <= kFewNodes) return run_along_the_list();
    // The stamps of queries run on from entry to entry, so the table of
    // stamps is never cleared but when they wrap.
    ix_.key.resize(std::max(ix_.key.size(), t_.size()));
    ix_.seen.resize(std::max(ix_.seen.size(), t_.size()), 0);
    int16_t x_lo = t_[0].x, x_hi = x_lo, y_lo = t_[0].y, y_hi = y_lo;
    for (size_t i = 0; i < used_; ++i) {
      ix_.key[i] = static_cast<uint64_t>(i) << kDistanceBits;
      x_lo = std::min(x_lo, t_[i].x);
      x_hi = std::max(x_hi, t_[i].x);
      y_lo = std::min(y_lo, t_[i].y);
      y_hi = std::max(y_hi, t_[i].y);
    }
    ix_.x0 = x_lo;
    ix_.y0 = y_lo;
    width_ = int64_t{x_hi} - x_lo + 1;
    height_ = int64_t{y_hi} - y_lo + 1;
    lay_out(0);

    // Every edge of the list in order, as it is when the search reaches it.
    int32_t p = 0;
    while (p != kNone && at(p).next != kNone) {
      const int32_t a = p;
      int32_t q = at(a).next;
      if (used_ - ix_.built_for > std::max(ix_.built_for / kRelayoutShare, kRelayoutNodes)) lay_out(a);
      if (!same_place(at(a), at(q))) q = split_edge(a, q);
      p = q;
    }
    return used_;
  }

 private:
  OutlineNode& at(int32_t i) { return t_[static_cast<size_t>(i)]; }

  // The twin nodes n1, n2 of one crossing put into the edges a-q and r-s.
  void splice_crossing(int32_t a, int32_t q, int32_t r, int32_t s, int32_t n1, int32_t n2) {
    at(a).next = n1;
    at(n1).next = q;
    at(n1).twin = n2;
    at(r).next = n2;
    at(n2).next = s;
    at(n2).twin = n1;
  }

  // A short list: each edge against every piece two nodes or more further
  // along, walked in list order; a piece split off at a crossing begins at
  // the crossing, so the walk steps over it.
  size_t run_along_the_list() {
    int32_t p = 0;
    while (p != kNone && at(p).next != kNone) {
      const int32_t a = p;
      int32_t q = at(a).next;
      for (int32_t r = at(q).next; r != kNone && at(r).next != kNone;) {
        const int32_t s = at(r).next;
        if (!same_place(at(a), at(r)) && !same_place(at(a), at(s)) &&
            !same_place(at(q), at(r)) && !same_place(at(q), at(s)) &&
            !apart(box_of(at(a), at(q)), box_of(at(r), at(s)))) {
          int16_t jx = 0, jy = 0;
          if (intersect_segments(at(a).x, at(q).x, at(a).y, at(q).y, at(r).x, at(s).x, at(r).y,
                                 at(s).y, jx, jy)) {
            const int32_t n1 = add_plain(jx, jy);
            const int32_t n2 = add_plain(jx, jy);
            splice_crossing(a, q, r, s, n1, n2);
            q = n1;
          }
        }
        r = s;
      }
      p = q;
    }
    return used_;
  }

  int32_t add_plain(int16_t x, int16_t y) {
    if (used_ == t_.size()) t_.resize(std::max<size_t>(64, 2 * t_.size()));
    t_[used_] = OutlineNode{x, y, kNone, kNone};
    return static_cast<int32_t>(used_++);
  }

  int32_t add(int16_t x, int16_t y, uint64_t edge) {
    if (used_ == t_.size()) t_.resize(std::max<size_t>(64, 2 * t_.size()));
    if (used_ >= ix_.key.size()) {
      ix_.key.resize(t_.size());
      ix_.seen.resize(t_.size(), 0);
    }
    if (used_ >= ix_.split.size()) ix_.split.resize(t_.size(), 0);
    t_[used_] = OutlineNode{x, y, kNone, kNone};
    const OutlineNode& first = t_[static_cast<size_t>(edge)];
    const auto distance = static_cast<uint64_t>(std::abs(int32_t{x} - first.x) +
                                                std::abs(int32_t{y} - first.y));
    ix_.key[used_] = edge << kDistanceBits | distance;
    return static_cast<int32_t>(used_++);
  }

  // Cells over the box of the whole list, holding the pieces after node
  // `a` that lie on later edges than a's: the pieces of one edge run along
  // it one after another, so none crosses another.  A piece whose box meets
  // too many cells goes to the wide list.
  void lay_out(int32_t a) {
    ix_.registrations.clear();
    ix_.wide.clear();
    ix_.built_for = used_;
    ix_.split.assign(t_.size(), 0);
    ix_.laid.clear();
    const uint64_t edge = edge_of(ix_.key[static_cast<size_t>(a)]);
    for (int32_t r = at(a).next; r != kNone && at(r).next != kNone; r = at(r).next) {
      if (edge_of(ix_.key[static_cast<size_t>(r)]) <= edge) continue;
      const OutlineNode& from = at(r);
      const OutlineNode& to = at(from.next);
      if (same_place(from, to)) continue;  // a piece of no length crosses nothing
      const Box b = box_of(from, to);
      ix_.laid.push_back({r, b.x_lo, b.x_hi, b.y_lo, b.y_hi, 0, 0, 0, 0});
    }
    choose_cells();
    const size_t cells = static_cast<size_t>(ix_.columns) * static_cast<size_t>(ix_.rows);
    ix_.cell_first.assign(cells, kNone);
    size_t kept = 0;
    for (EdgeIndex::Laid& piece : ix_.laid) {
      piece.c0 = column(piece.x_lo);
      piece.c1 = column(piece.x_hi);
      piece.r0 = row(piece.y_lo);
      piece.r1 = row(piece.y_hi);
      if (int64_t{piece.c1 - piece.c0 + 1} * (piece.r1 - piece.r0 + 1) > kMostCellsPerPiece) {
        ix_.wide.push_back(piece.node);
        continue;
      }
      ix_.laid[kept++] = piece;
    }
    ix_.laid.resize(kept);
    // The pieces are filed in list order, so in the order of their keys,
    // each cell's run after the one before: counted, then filed.
    ix_.cell_start.assign(cells + 1, 0);
    int32_t* const start = ix_.cell_start.data();
    const size_t columns = static_cast<size_t>(ix_.columns);
    for (const EdgeIndex::Laid& piece : ix_.laid) {
      for (int32_t y = piece.r0; y <= piece.r1; ++y) {
        for (int32_t x = piece.c0; x <= piece.c1; ++x) {
          ++start[static_cast<size_t>(y) * columns + static_cast<size_t>(x) + 1];
        }
      }
    }
    for (size_t c = 0; c < cells; ++c) start[c + 1] += start[c];
    ix_.cell_begin.assign(ix_.cell_start.begin(), ix_.cell_start.end() - 1);
    ix_.filed.resize(static_cast<size_t>(start[cells]));
    int32_t* const begin = ix_.cell_begin.data();
    EdgeIndex::Filed* const filed = ix_.filed.data();
    for (const EdgeIndex::Laid& piece : ix_.laid) {
      const OutlineNode& from = at(piece.node);
      const OutlineNode& to = at(from.next);
      const EdgeIndex::Filed entry{ix_.key[static_cast<size_t>(piece.node)],
                                   piece.node,
                                   piece.x_lo,
                                   piece.x_hi,
                                   piece.y_lo,
                                   piece.y_hi,
                                   from.x,
                                   from.y,
                                   to.x,
                                   to.y};
      for (int32_t y = piece.r0; y <= piece.r1; ++y) {
        for (int32_t x = piece.c0; x <= piece.c1; ++x) {
          filed[begin[static_cast<size_t>(y) * columns + static_cast<size_t>(x)]++] = entry;
        }
      }
    }
    std::copy(ix_.cell_start.begin(), ix_.cell_start.end() - 1, ix_.cell_begin.begin());
    ix_.grouped = false;
    ix_.lone_queries = 0;
  }

  // The groups of the filed pieces (see EdgeIndex::Group), from the cells'
  // runs as they stand: members in key order within each group.
  void make_groups() {
    ix_.grouped = true;
    const size_t cells = static_cast<size_t>(ix_.columns) * static_cast<size_t>(ix_.rows);
    ix_.groups.clear();
    ix_.members.clear();
    ix_.cell_groups.assign(cells + 1, 0);
    const EdgeIndex::Filed* const filed = ix_.filed.data();
    const uint8_t* const split = ix_.split.data();
    std::vector<uint64_t>& order = ix_.sort_scratch;
    // Per filed piece (node), its groups: counted first over the cells.
    std::vector<int32_t>& start = ix_.node_groups;
    start.assign(t_.size() + 1, -1);
    std::vector<int32_t> in_cells(t_.size(), 0);
    for (size_t f = 0; f < ix_.filed.size(); ++f) ++in_cells[static_cast<size_t>(filed[f].node)];
    int32_t total = 0;
    for (size_t n = 0; n < t_.size(); ++n) {
      if (in_cells[n] == 0) continue;
      start[n] = total;
      total += in_cells[n] + 1;
    }
    ix_.piece_groups.assign(static_cast<size_t>(total), -1);
    std::fill(in_cells.begin(), in_cells.end(), 0);
    for (size_t c = 0; c < cells; ++c) {
      ix_.cell_groups[c] = static_cast<int32_t>(ix_.groups.size());
      const int32_t lo = ix_.cell_begin[c], hi = ix_.cell_start[c + 1];
      if (lo == hi) continue;
      // Sorted by place and end, then by position in the run (key order).
      order.clear();
      for (int32_t f = lo; f < hi; ++f) {
        const EdgeIndex::Filed& e = filed[f];
        order.push_back(static_cast<uint64_t>(static_cast<uint16_t>(e.x)) << 48 |
                        static_cast<uint64_t>(static_cast<uint16_t>(e.y)) << 32 |
                        static_cast<uint64_t>(static_cast<uint16_t>(e.to_x)) << 16 |
                        static_cast<uint16_t>(e.to_y));
      }
      std::vector<int32_t>& idx = ix_.candidates;  // scratch: no query runs meanwhile
      idx.resize(static_cast<size_t>(hi - lo));
      for (size_t i = 0; i < idx.size(); ++i) idx[i] = static_cast<int32_t>(i);
      std::sort(idx.begin(), idx.end(), [&order](int32_t u, int32_t v) {
        const uint64_t ou = order[static_cast<size_t>(u)], ov = order[static_cast<size_t>(v)];
        return ou != ov ? ou < ov : u < v;
      });
      for (size_t i = 0; i < idx.size(); ++i) {
        const EdgeIndex::Filed& e = filed[lo + idx[i]];
        if (i == 0 || order[static_cast<size_t>(idx[i])] != order[static_cast<size_t>(idx[i - 1])]) {
          const auto m = static_cast<int32_t>(ix_.members.size());
          ix_.groups.push_back({e.x_lo, e.x_hi, e.y_lo, e.y_hi, e.x, e.y, e.to_x, e.to_y, m, m, 0});
        }
        EdgeIndex::Group& g = ix_.groups.back();
        ix_.members.push_back({e.key, e.node});
        ++g.end;
        if (split[e.node] != 0) ++g.splits;
        const auto n = static_cast<size_t>(e.node);
        ix_.piece_groups[static_cast<size_t>(start[n] + in_cells[n]++)] =
            static_cast<int32_t>(ix_.groups.size() - 1);
      }
    }
    ix_.cell_groups[cells] = static_cast<int32_t>(ix_.groups.size());
  }

  // The piece that begins at r is split: its groups count it.
  void mark_split(int32_t r) {
    uint8_t& flag = ix_.split[static_cast<size_t>(r)];
    if (flag != 0) return;
    flag = 1;
    if (!ix_.grouped || static_cast<size_t>(r) >= ix_.node_groups.size()) return;
    const int32_t s = ix_.node_groups[static_cast<size_t>(r)];
    if (s < 0) return;
    for (size_t i = static_cast<size_t>(s); ix_.piece_groups[i] != -1; ++i)
      ++ix_.groups[static_cast<size_t>(ix_.piece_groups[i])].splits;
  }

  // The cell sides for the pieces just gathered.  A query scans every piece
  // filed in the cells its box meets, and a piece is filed in every cell its
  // box meets, so cells of about one piece each (by area) suit pieces short
  // beside the list's box, but long pieces, or many on one narrow band (the
  // turns of an arc drawn round and round), are filed and found again in
  // many cells each.  From the sides of about one piece a cell, ever coarser
  // sides are tried while the work they lead to, counted on the pieces
  // themselves (each piece as a query in its cells), shrinks.  The cells
  // only choose which pieces are looked at: the crossings are the same.
  void choose_cells() {
    const double pieces = static_cast<double>(std::max<size_t>(used_, 1));
    const auto side = static_cast<int64_t>(
        std::ceil(std::sqrt(static_cast<double>(width_) * static_cast<double>(height_) / pieces)));
    const int32_t base_x = cell_shift(side, width_), base_y = cell_shift(side, height_);
    const int32_t most_x = widest_shift(width_), most_y = widest_shift(height_);
    uint64_t best_cost = 0;
    for (int32_t step = 0;; ++step) {
      const int32_t sx = std::min(base_x + step, std::max(base_x, most_x));
      const int32_t sy = std::min(base_y + step, std::max(base_y, most_y));
      if (step > 0 && sx == ix_.cell_shift_x && sy == ix_.cell_shift_y) break;  // widest already
      const uint64_t cost = layout_cost(sx, sy);
      if (step > 0 && cost >= best_cost) break;
      best_cost = cost;
      ix_.cell_shift_x = sx;
      ix_.cell_shift_y = sy;
    }
    ix_.columns = static_cast<int32_t>(((width_ - 1) >> ix_.cell_shift_x) + 1);
    ix_.rows = static_cast<int32_t>(((height_ - 1) >> ix_.cell_shift_y) + 1);
  }

  // The least shift whose cell spans `span` units.
  static int32_t widest_shift(int64_t span) {
    int32_t shift = 0;
    while (shift < 16 && (int64_t{1} << shift) < span) ++shift;
    return shift;
  }

  // The work of a grid of cells 2^sx by 2^sy units for the gathered pieces:
  // the pieces each piece meets in its cells (half of them later ones), the
  // cells each is filed in and looked for in, and the wide pieces every
  // query reads.
  uint64_t layout_cost(int32_t sx, int32_t sy) {
    const int64_t columns = ((width_ - 1) >> sx) + 1, rows = ((height_ - 1) >> sy) + 1;
    std::vector<int32_t>& count = ix_.cell_start;  // scratch until the pieces are filed
    count.assign(static_cast<size_t>(columns * rows), 0);
    uint64_t filed = 0, wide = 0;
    for (const EdgeIndex::Laid& piece : ix_.laid) {
      const int32_t c0 = (int32_t{piece.x_lo} - ix_.x0) >> sx, c1 = (int32_t{piece.x_hi} - ix_.x0) >> sx;
      const int32_t r0 = (int32_t{piece.y_lo} - ix_.y0) >> sy, r1 = (int32_t{piece.y_hi} - ix_.y0) >> sy;
      const int64_t meets = int64_t{c1 - c0 + 1} * (r1 - r0 + 1);
      if (meets > kMostCellsPerPiece) {
        ++wide;
        continue;
      }
      filed += static_cast<uint64_t>(meets);
      for (int32_t y = r0; y <= r1; ++y)
        for (int32_t x = c0; x <= c1; ++x) ++count[static_cast<size_t>(y * columns + x)];
    }
    uint64_t pairs = 0;
    for (const int32_t c : count) pairs += static_cast<uint64_t>(c) * static_cast<uint64_t>(c);
    return pairs / 2 + 4 * filed + wide * ix_.laid.size() + count.size() / 4;
  }

  int32_t column(int16_t x) const { return (int32_t{x} - ix_.x0) >> ix_.cell_shift_x; }
  int32_t row(int16_t y) const { return (int32_t{y} - ix_.y0) >> ix_.cell_shift_y; }

  // Registers the piece that begins at r, split off after the layout, in
  // the cells its box meets.  A piece of no length crosses nothing and is
  // left out.
  void enter(int32_t r) {
    const OutlineNode& from = at(r);
    const OutlineNode& to = at(from.next);
    if (same_place(from, to)) return;
    const Box b = box_of(from, to);
    const int32_t c0 = column(b.x_lo), c1 = column(b.x_hi), r0 = row(b.y_lo), r1 = row(b.y_hi);
    if (int64_t{c1 - c0 + 1} * (r1 - r0 + 1) > kMostCellsPerPiece) {
      ix_.wide.push_back(r);
      return;
    }
    for (int32_t y = r0; y <= r1; ++y) {
      for (int32_t x = c0; x <= c1; ++x) {
        int32_t& first = ix_.cell_first[static_cast<size_t>(y) * ix_.columns + x];
        ix_.registrations.push_back({r, first});
        first = static_cast<int32_t>(ix_.registrations.size() - 1);
      }
    }
  }

  // A new search's stamp; when the stamps wrap round, every mark of the
  // searches before is cleared.
  void next_query() {
    if (++ix_.query == 0) {
      std::fill(ix_.seen.begin(), ix_.seen.end(), 0);
      std::fill(std::begin(ix_.missed), std::end(ix_.missed), EdgeIndex::Missed{});
      ix_.query = 1;
    }
  }

  // Each piece too wide to file in cells that a search may still meet;
  // those of keys up to `passed` are never asked for again and leave.
  template <class Consider>
  [[gnu::always_inline]] void visit_wide(uint64_t passed, Consider& consider) {
    const uint64_t* const key = ix_.key.data();
    for (size_t i = 0; i < ix_.wide.size();) {
      const int32_t r = ix_.wide[i];
      if (key[r] <= passed) {
        ix_.wide[i] = ix_.wide.back();
        ix_.wide.pop_back();
        continue;
      }
      consider(r);
      ++i;
    }
  }

  // The pieces that the edge a-q is tested against, in no order: those
  // after q whose boxes meet the edge's.  Pieces of keys up to a's are never
  // asked for again (the search goes on along the list) and leave the
  // cells.  A piece met in several cells is taken once; a box within one
  // cell meets each piece at most once there.
  void gather(int32_t a, int32_t q, uint64_t floor = 0) {
    next_query();
    std::vector<int32_t>& candidates = ix_.candidates;
    candidates.clear();
    const Box b = box_of(at(a), at(q));
    const uint64_t* const key = ix_.key.data();
    uint32_t* const seen = ix_.seen.data();
    const OutlineNode* const nodes = t_.data();
    const uint32_t query = ix_.query;
    const uint64_t passed = key[a];
    const uint64_t after = key[q];
    const int32_t c0 = column(b.x_lo), c1 = column(b.x_hi), r0 = row(b.y_lo), r1 = row(b.y_hi);
    const bool one_cell = c0 == c1 && r0 == r1;
    const auto consider = [&](int32_t r) {
      if (!one_cell) {
        if (seen[r] == query) return;
        seen[r] = query;
      }
      const OutlineNode& from = nodes[r];
      const OutlineNode& to = nodes[from.next];
      if (piece_meets(key[r], after, from, to, b)) candidates.push_back(r);
    };
    visit_wide(passed, consider);
    const EdgeIndex::Filed* const filed = ix_.filed.data();
    const int32_t* const cell_start = ix_.cell_start.data();
    int32_t* const cell_begin = ix_.cell_begin.data();
    int32_t* const cell_first = ix_.cell_first.data();
    EdgeIndex::Registration* const registrations = ix_.registrations.data();
    for (int32_t y = r0; y <= r1; ++y) {
      for (int32_t x = c0; x <= c1; ++x) {
        const size_t cell = static_cast<size_t>(y) * ix_.columns + x;
        // A cell's filed pieces run in key order: those passed are a prefix.
        int32_t f = cell_begin[cell];
        const int32_t end = cell_start[cell + 1];
        while (f < end && filed[f].key <= passed) ++f;
        cell_begin[cell] = f;
        // Pieces of keys below the floor are not wanted (they come before a
        // crossing already found): a prefix of the cell's run.
        if (f < end && filed[f].key < floor) {
          f = static_cast<int32_t>(
              std::partition_point(filed + f, filed + end,
                                   [floor](const EdgeIndex::Filed& e) { return e.key < floor; }) -
              filed);
        }
        // The filed box holds the piece's box now: a piece it meets that
        // the piece itself does not is tested and passed over.
        for (; f < end; ++f) {
          const EdgeIndex::Filed& piece = filed[f];
          const bool meets = (piece.key > after) & (piece.x_hi >= b.x_lo) &
                             (piece.x_lo <= b.x_hi) & (piece.y_hi >= b.y_lo) &
                             (piece.y_lo <= b.y_hi);
          if (!meets) continue;
          if (!one_cell && !first_meeting_cell(piece, b, x, y)) continue;
          candidates.push_back(piece.node);
        }
        int32_t* link = &cell_first[cell];
        while (*link != kNone) {
          EdgeIndex::Registration& g = registrations[*link];
          if (key[g.node] <= passed) {
            *link = g.next;
            continue;
          }
          consider(g.node);
          link = &g.next;
        }
      }
    }
  }

  // A filed piece whose box meets the box b is taken in one of the cells
  // both meet, the one of the low corner of their common part.
  template <class Piece>
  bool first_meeting_cell(const Piece& piece, const Box& b, int32_t x, int32_t y) const {
    return column(std::max(piece.x_lo, b.x_lo)) == x && row(std::max(piece.y_lo, b.y_lo)) == y;
  }

  // The first piece, in the order of keys, that the edge a-q crosses, or
  // none, without sorting: each piece in its cells as gather finds it, but
  // passed over without reading its nodes where it begins at a or at q
  // (where they share an end) or where its filed box, a unit wider all
  // round, lies wholly on one side of the line through a and q (the crossing
  // of the lines, rounded to a place of the piece's box, lies within half a
  // unit of it).
  int32_t first_crossing(int32_t a, int32_t q) {
    next_query();
    const OutlineNode from_a = at(a), to_q = at(q);
    const Box b = box_of(from_a, to_q);
    const uint64_t* const key = ix_.key.data();
    uint32_t* const seen = ix_.seen.data();
    const uint8_t* const split = ix_.split.data();
    const OutlineNode* const nodes = t_.data();
    const uint32_t query = ix_.query;
    const uint64_t passed = key[a];
    const uint64_t after = key[q];
    const int32_t c0 = column(b.x_lo), c1 = column(b.x_hi), r0 = row(b.y_lo), r1 = row(b.y_hi);
    const bool one_cell = c0 == c1 && r0 == r1;
    // Pieces of one place and end, missed already, are missed again: the
    // turns of an arc drawn round and round lie on one another piece for
    // piece.  A few such pieces are remembered, by place and end.
    EdgeIndex::Missed* const missed = ix_.missed;
    int32_t first = kNone;
    size_t tested = 0;
    const auto test = [&](int32_t r, const OutlineNode& from, const OutlineNode& to) {
      ++tested;
      if (first != kNone && (key[first] < key[r] || (key[first] == key[r] && first < r))) return;
      const uint64_t piece = place_key(from) << 32 | place_key(to);
      EdgeIndex::Missed& slot = missed[(piece * 0x9E3779B97F4A7C15u) >> (64 - EdgeIndex::kMissedBits)];
      if (slot.query == query && slot.piece == piece) return;
      int16_t jx = 0, jy = 0;
      if (crosses(a, q, r, jx, jy)) {
        first = r;
      } else {
        slot = {piece, query};
      }
    };
    const auto consider = [&](int32_t r) {
      if (!one_cell) {
        if (seen[r] == query) return;
        seen[r] = query;
      }
      const OutlineNode& from = nodes[r];
      const OutlineNode& to = nodes[from.next];
      if (piece_meets(key[r], after, from, to, b)) test(r, from, to);
    };
    visit_wide(passed, consider);
    // The groups pay only where many edges are searched so on one layout.
    const bool by_groups = ix_.grouped || ++ix_.lone_queries > kLoneQueriesBeforeGroups;
    if (by_groups && !ix_.grouped) make_groups();
    const EdgeIndex::Filed* const filed = ix_.filed.data();
    const int32_t* const cell_start = ix_.cell_start.data();
    int32_t* const cell_begin = ix_.cell_begin.data();
    EdgeIndex::Group* const groups = ix_.groups.data();
    const EdgeIndex::Member* const members = ix_.members.data();
    const int32_t* const cell_groups = ix_.cell_groups.data();
    int32_t* const cell_first = ix_.cell_first.data();
    EdgeIndex::Registration* const registrations = ix_.registrations.data();
    for (int32_t y = r0; y <= r1; ++y) {
      for (int32_t x = c0; x <= c1; ++x) {
        const size_t cell = static_cast<size_t>(y) * ix_.columns + x;
        if (by_groups) {
          const int32_t g_end = cell_groups[cell + 1];
          for (int32_t gi = cell_groups[cell]; gi < g_end; ++gi) {
            EdgeIndex::Group& g = groups[gi];
            const bool meets = (g.x_hi >= b.x_lo) & (g.x_lo <= b.x_hi) & (g.y_hi >= b.y_lo) &
                               (g.y_lo <= b.y_hi);
            if (!meets) continue;
            if (!one_cell && !first_meeting_cell(g, b, x, y)) continue;
            if ((g.x == from_a.x && g.y == from_a.y) || (g.x == to_q.x && g.y == to_q.y)) continue;
            // Members of keys up to a's are never asked for again.
            int32_t m = g.begin;
            while (m < g.end && members[m].key <= passed) ++m;
            g.begin = m;
            while (m < g.end && members[m].key <= after) ++m;
            if (m == g.end) continue;
            if (first != kNone && members[m].key > key[first]) continue;
            const bool end_shared =
                (g.to_x == from_a.x && g.to_y == from_a.y) || (g.to_x == to_q.x && g.to_y == to_q.y);
            const OutlineNode from{g.x, g.y, kNone, kNone}, to{g.to_x, g.to_y, kNone, kNone};
            tested += static_cast<size_t>(g.end - m);
            if (g.splits == 0) {
              // Members unsplit are one piece: the first stands for all.
              if (!end_shared) test(members[m].node, from, to);
              continue;
            }
            bool unsplit_tested = end_shared;
            for (; m < g.end; ++m) {
              const int32_t r = members[m].node;
              if (first != kNone && members[m].key > key[first]) break;
              if (split[r] == 0) {
                if (unsplit_tested) continue;
                unsplit_tested = true;
                test(r, from, to);
              } else {
                const OutlineNode& piece_from = nodes[r];
                test(r, piece_from, nodes[piece_from.next]);
              }
            }
          }
        } else {
          int32_t f = cell_begin[cell];
          const int32_t end = cell_start[cell + 1];
          while (f < end && filed[f].key <= passed) ++f;
          cell_begin[cell] = f;
          for (; f < end; ++f) {
            const EdgeIndex::Filed& piece = filed[f];
            const bool meets = (piece.key > after) & (piece.x_hi >= b.x_lo) &
                               (piece.x_lo <= b.x_hi) & (piece.y_hi >= b.y_lo) &
                               (piece.y_lo <= b.y_hi);
            if (!meets) continue;
            if (!one_cell && !first_meeting_cell(piece, b, x, y)) continue;
            const bool shares_an_end =
                (piece.x == from_a.x && piece.y == from_a.y) ||
                (piece.x == to_q.x && piece.y == to_q.y) ||
                (((piece.to_x == from_a.x && piece.to_y == from_a.y) ||
                  (piece.to_x == to_q.x && piece.to_y == to_q.y)) &&
                 split[piece.node] == 0);
            if (shares_an_end) continue;
            if (split[piece.node] == 0) {
              test(piece.node, OutlineNode{piece.x, piece.y, kNone, kNone},
                   OutlineNode{piece.to_x, piece.to_y, kNone, kNone});
            } else {
              const OutlineNode& from = nodes[piece.node];
              test(piece.node, from, nodes[from.next]);
            }
          }
        }
        int32_t* link = &cell_first[cell];
        while (*link != kNone) {
          EdgeIndex::Registration& g = registrations[*link];
          if (key[g.node] <= passed) {
            *link = g.next;
            continue;
          }
          consider(g.node);
          link = &g.next;
        }
      }
    }
    crowded_ = tested > kCrowdedCandidates;
    return first;
  }

  // Whether the edge a-q crosses the piece that begins at r, and where: not
  // where they share an end, nor where their boxes are apart.
  bool crosses(int32_t a, int32_t q, int32_t r, int16_t& jx, int16_t& jy) {
    const int32_t s = at(r).next;
    if (same_place(at(a), at(r)) || same_place(at(a), at(s)) || same_place(at(q), at(r)) ||
        same_place(at(q), at(s))) {
      return false;  // the edges share an end
    }
    if (apart(box_of(at(a), at(q)), box_of(at(r), at(s)))) return false;
    return intersect_segments(at(a).x, at(q).x, at(a).y, at(q).y, at(r).x, at(s).x, at(r).y,
                              at(s).y, jx, jy);
  }

  // Leaves of the candidates of the edge a-q those from its first crossing
  // on, in the order of their keys.
  void from_first_crossing(int32_t first) {
    std::vector<int32_t>& candidates = ix_.candidates;
    const uint64_t* const key = ix_.key.data();
    // Ties stand at one place of one edge, where at most one piece has a
    // length; node order makes the order repeatable.
    const auto before = [key](int32_t u, int32_t v) {
      const uint64_t ku = key[u], kv = key[v];
      return ku != kv ? ku < kv : u < v;
    };
    candidates.erase(std::remove_if(candidates.begin(), candidates.end(),
                                    [&](int32_t r) { return before(r, first); }),
                     candidates.end());
    std::sort(candidates.begin(), candidates.end(), before);
  }

  // Tests the edge a-q against every later piece it may cross, in list
  // order; at a crossing both are split by a pair of twin nodes and the
  // search goes on with the shortened edge a-N1.  Returns the node the edge
  // now ends at.
  int32_t split_edge(int32_t a, int32_t q) {
    // Until its first crossing the edge is still a-q and every piece still
    // the piece it was (only a crossing changes a piece), so the pieces
    // before that crossing are tested in vain, and most edges cross nothing.
    // Where the edges before met many pieces (the turns of an arc drawn
    // round and round), the first crossing is looked for on its own, many
    // pieces passed over unread; else all candidates are gathered at once.
    int32_t first = kNone;
    if (crowded_) {
      first = first_crossing(a, q);
      if (first == kNone) return q;
      gather(a, q, ix_.key[static_cast<size_t>(first)]);
    } else {
      gather(a, q);
      crowded_ = ix_.candidates.size() > kCrowdedCandidates;
      const uint64_t* const key = ix_.key.data();
      for (const int32_t r : ix_.candidates) {
        if (first != kNone && (key[first] < key[r] || (key[first] == key[r] && first < r))) continue;
        int16_t jx = 0, jy = 0;
        if (crosses(a, q, r, jx, jy)) first = r;
      }
      if (first == kNone) return q;
    }
    from_first_crossing(first);
    const uint64_t own_edge = edge_of(ix_.key[static_cast<size_t>(a)]);
    for (const int32_t r : ix_.candidates) {
      const int32_t s = at(r).next;
      int16_t jx = 0, jy = 0;
      if (!crosses(a, q, r, jx, jy)) continue;
      const int32_t n1 = add(jx, jy, own_edge);
      const int32_t n2 = add(jx, jy, edge_of(ix_.key[static_cast<size_t>(r)]));
      splice_crossing(a, q, r, s, n1, n2);
      mark_split(r);
      enter(n2);
      q = n1;
    }
    return q;
  }

  std::vector<OutlineNode>& t_;
  size_t used_;
  EdgeIndex& ix_;
  int64_t width_ = 1, height_ = 1;
  bool crowded_ = false;  // the last edge met many pieces
};

// The slot of p's place in the table of places: its own, or the empty one
// where it goes.
EdgeIndex::PlaceSlot& find_slot(EdgeIndex& index, const OutlineNode& p) {
  const auto place = static_cast<uint32_t>(place_key(p));
  const size_t mask = index.place_slots.size() - 1;
  size_t i = static_cast<size_t>((uint64_t{place} * 0x9E3779B97F4A7C15u) >> (64 - index.place_bits));
  for (;; i = (i + 1) & mask) {
    EdgeIndex::PlaceSlot& slot = index.place_slots[i];
    if (slot.nodes == 0) {
      slot.place = place;
      return slot;
    }
    if (slot.place == place) return slot;
  }
}

}  // namespace

size_t split_at_crossings(std::vector<OutlineNode>& nodes, size_t used, EdgeIndex& index) {
  return Search(nodes, used, index).run();
}

void pair_equal_nodes(std::vector<OutlineNode>& nodes, int32_t first, EdgeIndex& index) {
  // A table of places, open addressed, at least twice as many slots as
  // nodes: per place its nodes counted and the untwinned node waiting for
  // its partner.  The list is walked in order, so at each place the first
  // untwinned node pairs with the second, the third with the fourth.
  size_t count = 0;
  for (int32_t p = first; p != kNone; p = nodes[static_cast<size_t>(p)].next) ++count;
  int32_t bits = 4;
  while ((size_t{1} << bits) < 2 * count) ++bits;
  index.place_bits = bits;
  index.place_slots.assign(size_t{1} << bits, EdgeIndex::PlaceSlot{});
  for (int32_t p = first; p != kNone; p = nodes[static_cast<size_t>(p)].next) {
    OutlineNode& n = nodes[static_cast<size_t>(p)];
    EdgeIndex::PlaceSlot& slot = find_slot(index, n);
    ++slot.nodes;
    if (n.twin != kNone) continue;
    if (slot.waiting == kNone) {
      slot.waiting = p;
      continue;
    }
    n.twin = slot.waiting;
    nodes[static_cast<size_t>(slot.waiting)].twin = p;
    slot.waiting = kNone;
  }
}

int32_t nodes_at_place(EdgeIndex& index, const OutlineNode& p) { return find_slot(index, p).nodes; }

}  // namespace mox
