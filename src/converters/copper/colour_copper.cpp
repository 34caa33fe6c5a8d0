// colour_copper.cpp - pieces in a grid, voids cut where they lie, tiles
// merged as they fill, islands out of the polygon tree.
#include "converters/copper/colour_copper.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace mox {

namespace {

using ClipperLib::Clipper;

// Pieces merged at once at the leaves of a group's tree of unions.
constexpr size_t kLeafPieces = 16;

// A cell of the grid: 256 plot units square.
constexpr int64_t kCellTicks = 256 * kTicksPerUnit;

// A tile's pending pieces are merged once they hold more vertices than
// this and than its copper; all tiles are, once all pending pieces hold
// more than all merged copper and than kPendingVertices.
constexpr size_t kTilePendingVertices = 1 << 14;
// A piece (or a void) meets at most this many tiles: a larger one makes
// the tiles larger, so a board-sized circle is never copied into every
// tile of the board.
constexpr int64_t kMostTilesAPiece = 64;
constexpr size_t kPendingVertices = 1 << 18;

size_t count_vertices(const CopperPaths& paths) {
  size_t n = 0;
  for (const CopperPath& p : paths) n += p.size();
  return n;
}

void widen(ClipperLib::IntRect& r, bool& first, const CopperPath& p) {
  for (const CopperPoint& q : p) {
    if (first) {
      r = {q.X, q.Y, q.X, q.Y};
      first = false;
      continue;
    }
    r.left = std::min(r.left, q.X);
    r.right = std::max(r.right, q.X);
    r.top = std::min(r.top, q.Y);  // top is the smallest y here
    r.bottom = std::max(r.bottom, q.Y);
  }
}

ClipperLib::IntRect box_of(const CopperPaths& paths) {
  ClipperLib::IntRect r{0, 0, 0, 0};
  bool first = true;
  for (const CopperPath& p : paths) widen(r, first, p);
  return r;
}

ClipperLib::IntRect box_of(const CopperPath& path) {
  ClipperLib::IntRect r{0, 0, 0, 0};
  bool first = true;
  widen(r, first, path);
  return r;
}

bool meet(const ClipperLib::IntRect& a, const ClipperLib::IntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int64_t floor_div(int64_t v, int64_t d) { return v >= 0 ? v / d : -((-v + d - 1) / d); }

int64_t cell_of(ClipperLib::cInt v) { return floor_div(v, kCellTicks); }
int64_t cell_key(int64_t cx, int64_t cy) { return (cx << 32) ^ (cy & 0xFFFFFFFF); }

template <typename Visit>
void each_cell(const ClipperLib::IntRect& r, Visit&& visit) {
  for (int64_t cx = cell_of(r.left); cx <= cell_of(r.right); ++cx)
    for (int64_t cy = cell_of(r.top); cy <= cell_of(r.bottom); ++cy) visit(cell_key(cx, cy));
}

void add_regions(const ClipperLib::PolyNode& outer, std::vector<CopperRegion>& out) {
  CopperRegion region;
  region.outer = outer.Contour;
  for (const ClipperLib::PolyNode* hole : outer.Childs) region.holes.push_back(hole->Contour);
  out.push_back(std::move(region));
  for (const ClipperLib::PolyNode* hole : outer.Childs)
    for (const ClipperLib::PolyNode* island : hole->Childs) add_regions(*island, out);
}

// Unites Clipper's results (outer boundaries counter-clockwise, holes
// clockwise) pairwise up a tree, so no union holds many edges lying on one
// another.
CopperPaths unite(std::vector<CopperPaths>& level) {
  if (level.empty()) return {};
  while (level.size() > 1) {
    std::vector<CopperPaths> next;
    for (size_t k = 0; k < level.size(); k += 2) {
      if (k + 1 == level.size()) {
        next.push_back(std::move(level[k]));
        continue;
      }
      Clipper c;
      c.AddPaths(level[k], ClipperLib::ptSubject, true);
      c.AddPaths(level[k + 1], ClipperLib::ptSubject, true);
      CopperPaths merged;
      c.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      next.push_back(std::move(merged));
    }
    level.swap(next);
  }
  return std::move(level[0]);
}


// Outer boundaries and holes as islands: each hole goes to the smallest
// outer boundary round it, and islands come largest first, so an island
// in a hole always comes after the island whose hole it is.  The outer
// boundaries round a hole are found through a grid of `cell` ticks, and
// the largest of them needs no test: a hole lies in some island.
std::vector<CopperRegion> islands_of(CopperPaths& outers, CopperPaths& holes, int64_t cell) {
  struct Outer {
    double area;
    ClipperLib::IntRect box;
    uint32_t index;
  };
  std::vector<Outer> order;
  for (uint32_t i = 0; i < outers.size(); ++i)
    order.push_back({ClipperLib::Area(outers[i]), box_of(outers[i]), i});
  std::stable_sort(order.begin(), order.end(),
                   [](const Outer& a, const Outer& b) { return a.area > b.area; });
  std::vector<CopperRegion> out(order.size());
  std::unordered_map<int64_t, std::vector<uint32_t>> cells;  // cell: islands (by rank) whose box meets it
  for (uint32_t k = 0; k < order.size(); ++k) {
    out[k].outer = std::move(outers[order[k].index]);
    const ClipperLib::IntRect& r = order[k].box;
    for (int64_t cx = floor_div(r.left, cell); cx <= floor_div(r.right, cell); ++cx)
      for (int64_t cy = floor_div(r.top, cell); cy <= floor_div(r.bottom, cell); ++cy)
        cells[cell_key(cx, cy)].push_back(k);
  }
  auto contains = [](const ClipperLib::IntRect& a, const ClipperLib::IntRect& b) {
    return a.left <= b.left && b.right <= a.right && a.top <= b.top && b.bottom <= a.bottom;
  };
  for (CopperPath& hole : holes) {
    if (hole.empty()) continue;
    const ClipperLib::IntRect hb = box_of(hole);
    const auto found = cells.find(cell_key(floor_div(hole[0].X, cell), floor_div(hole[0].Y, cell)));
    if (found == cells.end()) continue;
    std::vector<uint32_t> round;  // by rank: largest first
    for (uint32_t k : found->second)
      if (contains(order[k].box, hb)) round.push_back(k);
    if (round.empty()) continue;
    uint32_t owner = round.front();
    for (size_t j = round.size(); j-- > 1;) {  // smallest first, the largest untested
      const CopperPath& o = out[round[j]].outer;
      int inside = -1;
      for (size_t v = 0; v < hole.size() && inside < 0; ++v)
        inside = ClipperLib::PointInPolygon(hole[v], o);
      if (inside != 0) {
        owner = round[j];
        break;
      }
    }
    out[owner].holes.push_back(std::move(hole));
  }
  return out;
}

// Union-find over pieces.
struct Groups {
  std::vector<uint32_t> up;
  explicit Groups(size_t n) : up(n) {
    for (size_t i = 0; i < n; ++i) up[i] = static_cast<uint32_t>(i);
  }
  uint32_t find(uint32_t i) {
    while (up[i] != i) i = up[i] = up[up[i]];
    return i;
  }
  void join(uint32_t a, uint32_t b) { up[find(a)] = find(b); }
};

}  // namespace

ColourCopper::ColourCopper(size_t tile_after_vertices, int32_t tile_units)
    : tile_after_(tile_after_vertices),
      tile_ticks_(std::max<int64_t>(1, tile_units) * kTicksPerUnit) {}

void ColourCopper::index(uint32_t piece) {
  each_cell(pieces_[piece].box, [&](int64_t key) { cells_[key].push_back(piece); });
}

void ColourCopper::paint(CopperPaths& pieces) {
  if (pieces.empty()) return;
  if (tiled_) {
    paint_tiles(pieces, box_of(pieces));
    pieces.clear();
    return;
  }
  Piece p;
  p.box = box_of(pieces);
  vertices_ += count_vertices(pieces);
  p.paths.swap(pieces);
  pieces.clear();
  pieces_.push_back(std::move(p));
  seen_.push_back(0);
  ++live_;
  index(static_cast<uint32_t>(pieces_.size() - 1));
  if (vertices_ > tile_after_) into_tiles();
}

void ColourCopper::clear(CopperPaths& pieces) {
  if (pieces.empty()) return;
  if (tiled_) {
    clear_tiles(pieces);
    pieces.clear();
    return;
  }
  const ClipperLib::IntRect box = box_of(pieces);
  ++voids_;
  std::vector<uint32_t> hit;
  each_cell(box, [&](int64_t key) {
    const auto found = cells_.find(key);
    if (found == cells_.end()) return;
    for (uint32_t i : found->second) {
      if (seen_[i] == voids_) continue;
      seen_[i] = voids_;
      if (!pieces_[i].paths.empty() && meet(pieces_[i].box, box)) hit.push_back(i);
    }
  });
  for (uint32_t i : hit) {
    Piece& p = pieces_[i];
    Clipper c;
    c.AddPaths(p.paths, ClipperLib::ptSubject, true);
    c.AddPaths(pieces, ClipperLib::ptClip, true);
    CopperPaths left;
    c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    vertices_ -= count_vertices(p.paths);
    vertices_ += count_vertices(left);
    if (left.empty()) --live_;
    p.paths.swap(left);
    if (!p.paths.empty()) p.box = box_of(p.paths);
  }
  pieces.clear();
}

// One union of a whole board is slow in Clipper: its sweep keeps every
// edge across a scan line active, and its polygon tree matches every hole
// against every island.  Pieces whose boxes do not meet cannot merge, so
// the pieces are split into groups of meeting boxes (through the grid),
// and each group is merged alone: a board of many nets costs many small
// unions.  An island in a ring's hole meets the ring's box, so it is
// merged with the ring and comes after it.
std::vector<CopperRegion> ColourCopper::regions() {
  std::vector<CopperRegion> out = tiled_ ? stitched_regions() : grouped_regions();
  *this = ColourCopper(tile_after_, static_cast<int32_t>(tile_ticks_ / kTicksPerUnit));
  return out;
}

std::vector<CopperRegion> ColourCopper::grouped_regions() {
  std::vector<CopperRegion> out;
  if (live_ == 0) return out;
  Groups groups(pieces_.size());
  for (const auto& [key, members] : cells_) {
    for (size_t a = 0; a < members.size(); ++a) {
      const Piece& pa = pieces_[members[a]];
      if (pa.paths.empty()) continue;
      for (size_t b = a + 1; b < members.size(); ++b) {
        const Piece& pb = pieces_[members[b]];
        if (!pb.paths.empty() && meet(pa.box, pb.box)) groups.join(members[a], members[b]);
      }
    }
  }
  std::unordered_map<uint32_t, std::vector<uint32_t>> members_of;
  std::vector<uint32_t> firsts;  // each group by its first piece, in drawing order
  for (uint32_t i = 0; i < pieces_.size(); ++i) {
    if (pieces_[i].paths.empty()) continue;
    std::vector<uint32_t>& m = members_of[groups.find(i)];
    if (m.empty()) firsts.push_back(groups.find(i));
    m.push_back(i);
  }
  for (uint32_t g : firsts) {
    const std::vector<uint32_t>& members = members_of[g];
    // A large group is merged as a tree of small unions, so that pieces
    // drawn over one another (a track drawn twice, a pad flashed twice)
    // are one before the last union: Clipper slows badly on many edges
    // that lie exactly on one another.
    std::vector<CopperPaths> level;
    for (size_t from = 0; from < members.size(); from += kLeafPieces) {
      Clipper c;
      for (size_t k = from; k < std::min(members.size(), from + kLeafPieces); ++k)
        c.AddPaths(pieces_[members[k]].paths, ClipperLib::ptSubject, true);
      CopperPaths merged;
      c.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      level.push_back(std::move(merged));
    }
    const CopperPaths merged = unite(level);
    Clipper c;
    c.AddPaths(merged, ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    for (const ClipperLib::PolyNode* outer : tree.Childs) add_regions(*outer, out);
  }
  return out;
}

// The held pieces go into the tiles their boxes meet, in the order drawn.
void ColourCopper::into_tiles() {
  tiled_ = true;
  std::vector<Piece> pieces;
  pieces.swap(pieces_);
  cells_.clear();
  std::vector<uint32_t>().swap(seen_);
  live_ = 0;
  vertices_ = 0;
  for (Piece& p : pieces) {
    if (!p.paths.empty()) paint_tiles(p.paths, p.box);
    CopperPaths().swap(p.paths);
  }
}

// Tiles that a box would meet too many of are doubled until it meets few:
// each new tile takes the merged copper of the old ones inside it.
void ColourCopper::fit_tiles(const ClipperLib::IntRect& box) {
  auto span = [&box](int64_t side) {
    return (floor_div(box.right, side) - floor_div(box.left, side) + 1) *
           (floor_div(box.bottom, side) - floor_div(box.top, side) + 1);
  };
  if (span(tile_ticks_) <= kMostTilesAPiece) return;
  int64_t side = tile_ticks_;
  while (span(side) > kMostTilesAPiece) side *= 2;
  merge_all();
  std::unordered_map<int64_t, Tile> old;
  old.swap(tiles_);
  tile_ticks_ = side;
  pending_ = merged_ = vertices_ = 0;
  std::vector<std::pair<int64_t, int64_t>> keys;  // in a fixed order
  for (const auto& [key, t] : old)
    if (!t.copper.empty()) keys.push_back({t.y, t.x});
  std::sort(keys.begin(), keys.end());
  for (const auto& [y, x] : keys) {
    Tile& t = old[cell_key(x, y)];
    paint_tiles(t.copper, box_of(t.copper));
    CopperPaths().swap(t.copper);
  }
}

CopperPath ColourCopper::tile_path(const Tile& t) const {
  const int64_t x0 = t.x * tile_ticks_, y0 = t.y * tile_ticks_;
  const int64_t x1 = x0 + tile_ticks_, y1 = y0 + tile_ticks_;
  return {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
}

// A piece is held whole by every tile its box meets, and cut to each tile
// only when that tile merges: the points where it crosses a seam are then
// found from the same edge on both sides, and the two sides meet exactly.
void ColourCopper::paint_tiles(CopperPaths& pieces, const ClipperLib::IntRect& box) {
  fit_tiles(box);
  const int64_t x0 = floor_div(box.left, tile_ticks_), x1 = floor_div(box.right, tile_ticks_);
  const int64_t y0 = floor_div(box.top, tile_ticks_), y1 = floor_div(box.bottom, tile_ticks_);
  for (int64_t ty = y0; ty <= y1; ++ty)
    for (int64_t tx = x0; tx <= x1; ++tx) {
      Tile& t = tiles_[cell_key(tx, ty)];
      t.x = tx;
      t.y = ty;
      if (t.full) continue;  // nothing to add
      const size_t n = add_pending(t, pieces);
      t.pending_vertices += n;
      pending_ += n;
      vertices_ += n;
      if (t.pending_vertices > std::max(kTilePendingVertices, t.copper_vertices)) merge(t);
    }
  if (pending_ > std::max(kPendingVertices, merged_)) merge_heavy();
}

// The pending pieces, cut to the tile a few at a time, are united up a
// tree, and then with the tile's copper.
void ColourCopper::merge(Tile& t) {
  if (t.pending.empty()) return;
  const CopperPath rect = tile_path(t);
  std::vector<CopperPaths> level;
  t.starts.push_back(static_cast<uint32_t>(t.pending.size()));
  for (size_t from = 0; from + 1 < t.starts.size(); from += kLeafPieces) {
    const size_t to = std::min(t.starts.size() - 1, from + kLeafPieces);
    Clipper c;
    for (size_t k = t.starts[from]; k < t.starts[to]; ++k)
      c.AddPath(t.pending[k], ClipperLib::ptSubject, true);
    c.AddPath(rect, ClipperLib::ptClip, true);
    CopperPaths cut;
    c.Execute(ClipperLib::ctIntersection, cut, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    if (!cut.empty()) level.push_back(std::move(cut));
  }
  // The new pieces are one before they meet the copper, so the copper
  // goes through one union, not one per level of the tree.
  CopperPaths painted = unite(level);
  if (t.copper.empty()) {
    t.copper.swap(painted);
  } else if (!painted.empty()) {
    std::vector<CopperPaths> both;
    both.push_back(std::move(t.copper));
    both.push_back(std::move(painted));
    t.copper = unite(both);
  }
  CopperPaths().swap(t.pending);
  std::vector<uint32_t>().swap(t.starts);
  pending_ -= t.pending_vertices;
  vertices_ -= t.pending_vertices;
  t.pending_vertices = 0;
  merged_ -= t.copper_vertices;
  vertices_ -= t.copper_vertices;
  t.copper_vertices = count_vertices(t.copper);
  merged_ += t.copper_vertices;
  vertices_ += t.copper_vertices;
  t.full = whole(t);
  find_covered(t);
}

// A piece's copy for a tile.  A run of vertices beyond one side of the
// tile (left, right, above, below, in that order), or a run whose box lies
// in the tile's covered cells, keeps only its first and last vertex: the
// run and its chord both lie in that half-plane or box, so the piece
// changes only outside the tile or inside copper the tile holds already.
// A path that is one such run throughout is left out.  The edges that
// cross the tile's sides are kept as drawn, so every tile cuts a piece at
// the same points.
size_t ColourCopper::add_pending(Tile& t, const CopperPaths& pieces) const {
  const int64_t x0 = t.x * tile_ticks_, y0 = t.y * tile_ticks_;
  const int64_t x1 = x0 + tile_ticks_, y1 = y0 + tile_ticks_;
  const int64_t cell = tile_ticks_ / 16;
  bool any = false;
  for (uint16_t row : t.covered) any = any || row != 0;
  auto side = [&](const CopperPoint& p) -> int32_t {
    if (p.X < x0) return 1;
    if (p.X > x1) return 2;
    if (p.Y < y0) return 3;
    if (p.Y > y1) return 4;
    return 0;
  };
  auto cell_x = [&](const CopperPoint& p) { return std::min<int64_t>(15, (p.X - x0) / cell); };
  auto cell_y = [&](const CopperPoint& p) { return std::min<int64_t>(15, (p.Y - y0) / cell); };
  auto all_covered = [&](int64_t k0, int64_t k1, int64_t r0, int64_t r1) {
    const uint32_t mask = ((uint32_t{1} << (k1 - k0 + 1)) - 1) << k0;
    for (int64_t r = r0; r <= r1; ++r)
      if ((t.covered[r] & mask) != mask) return false;
    return true;
  };
  const size_t first = t.pending.size();
  size_t added = 0;
  std::vector<char> keep;
  for (const CopperPath& path : pieces) {
    const size_t n = path.size();
    if (n == 0) continue;
    keep.assign(n, 1);
    size_t kept = n;
    for (size_t i = 0; i < n;) {
      const int32_t s = side(path[i]);
      size_t j = i;  // the run is i..j
      if (s != 0) {
        while (j + 1 < n && side(path[j + 1]) == s) ++j;
      } else if (any) {
        int64_t k0 = cell_x(path[i]), k1 = k0, r0 = cell_y(path[i]), r1 = r0;
        if (all_covered(k0, k1, r0, r1)) {
          while (j + 1 < n && side(path[j + 1]) == 0) {
            const int64_t kx = cell_x(path[j + 1]), ky = cell_y(path[j + 1]);
            const int64_t a0 = std::min(k0, kx), a1 = std::max(k1, kx);
            const int64_t b0 = std::min(r0, ky), b1 = std::max(r1, ky);
            if ((a0 < k0 || a1 > k1 || b0 < r0 || b1 > r1) && !all_covered(a0, a1, b0, b1)) break;
            k0 = a0, k1 = a1, r0 = b0, r1 = b1;
            ++j;
          }
        }
      }
      if (i == 0 && j + 1 == n && (s != 0 || j > 0 || n == 1)) {
        kept = 0;  // one run throughout
        break;
      }
      for (size_t k = i + 1; k < j; ++k) keep[k] = 0;
      if (j > i + 1) kept -= j - i - 1;
      i = j + 1;
    }
    if (kept == 0) continue;
    CopperPath& copy = t.pending.emplace_back();
    copy.reserve(kept);
    for (size_t i = 0; i < n; ++i)
      if (keep[i]) copy.push_back(path[i]);
    added += kept;
  }
  if (t.pending.size() > first) t.starts.push_back(static_cast<uint32_t>(first));
  return added;
}

// The cells wholly inside the tile's copper: those no edge of it touches
// (each edge marks, row by row, every cell its span there meets, with a
// tick to spare), whose centres the copper's boundaries wind round.
void ColourCopper::find_covered(Tile& t) const {
  std::fill(std::begin(t.covered), std::end(t.covered), uint16_t{0});
  if (t.full) {
    std::fill(std::begin(t.covered), std::end(t.covered), uint16_t{0xFFFF});
    return;
  }
  if (tile_ticks_ % 16 != 0 || t.copper.empty()) return;
  const int64_t cell = tile_ticks_ / 16;
  const int64_t x0 = t.x * tile_ticks_, y0 = t.y * tile_ticks_;
  uint16_t touched[16] = {};
  std::vector<std::pair<double, int>> crossings[16];  // doubled x, winding
  for (const CopperPath& path : t.copper) {
    const size_t n = path.size();
    for (size_t i = 0; i < n; ++i) {
      const int64_t ax = path[i].X - x0, ay = path[i].Y - y0;
      const int64_t bx = path[(i + 1) % n].X - x0, by = path[(i + 1) % n].Y - y0;
      const int64_t lo = std::min(ay, by), hi = std::max(ay, by);
      const int64_t r0 = std::max<int64_t>(0, floor_div(lo - 1 + cell - 1, cell) - 1);
      const int64_t r1 = std::min<int64_t>(15, floor_div(hi + 1, cell));
      auto x_at = [&](int64_t y) {
        return ay == by ? double(ax)
                        : double(ax) + double(y - ay) * double(bx - ax) / double(by - ay);
      };
      // An edge along the tile's side is where the copper was cut to the
      // tile, not a boundary of it.
      const bool on_side = (ay == by && (ay == 0 || ay == tile_ticks_)) ||
                           (ax == bx && (ax == 0 || ax == tile_ticks_));
      for (int64_t r = r0; r <= r1; ++r) {
        const int64_t yc2 = (2 * r + 1) * cell;
        if ((2 * ay <= yc2) != (2 * by <= yc2))
          crossings[r].push_back(
              {2 * double(ax) + double(yc2 - 2 * ay) * double(bx - ax) / double(by - ay),
               by > ay ? 1 : -1});
        if (on_side) continue;
        const int64_t ya = std::clamp(r * cell, lo, hi), yb = std::clamp((r + 1) * cell, lo, hi);
        double xa = ay == by ? double(std::min(ax, bx)) : std::min(x_at(ya), x_at(yb));
        double xb = ay == by ? double(std::max(ax, bx)) : std::max(x_at(ya), x_at(yb));
        xa -= 1;
        xb += 1;
        const double k0 = std::max(0.0, std::ceil(xa / double(cell)) - 1);
        const double k1 = std::min(15.0, std::floor(xb / double(cell)));
        for (int64_t k = int64_t(k0); k <= int64_t(k1); ++k)
          touched[r] = static_cast<uint16_t>(touched[r] | (1u << k));
      }
    }
  }
  for (int64_t r = 0; r < 16; ++r) {
    std::vector<std::pair<double, int>>& c = crossings[r];
    std::sort(c.begin(), c.end());
    size_t next = 0;
    int winding = 0;
    for (int64_t k = 0; k < 16; ++k) {
      const double centre = double((2 * k + 1) * cell);
      while (next < c.size() && c[next].first < centre) winding += c[next++].second;
      if (winding != 0 && !(touched[r] >> k & 1))
        t.covered[r] = static_cast<uint16_t>(t.covered[r] | (1u << k));
    }
  }
}

// Whether the cells of the tile that the box meets are all covered.
bool ColourCopper::covered_cells(const Tile& t, const ClipperLib::IntRect& box) const {
  if (t.full) return true;
  if (tile_ticks_ % 16 != 0) return false;
  const int64_t cell = tile_ticks_ / 16;
  const int64_t x0 = t.x * tile_ticks_, y0 = t.y * tile_ticks_;
  const int64_t k0 = std::clamp<int64_t>(floor_div(box.left - x0, cell), 0, 15);
  const int64_t k1 = std::clamp<int64_t>(floor_div(box.right - x0, cell), 0, 15);
  const int64_t r0 = std::clamp<int64_t>(floor_div(box.top - y0, cell), 0, 15);
  const int64_t r1 = std::clamp<int64_t>(floor_div(box.bottom - y0, cell), 0, 15);
  const uint32_t mask = ((uint32_t{1} << (k1 - k0 + 1)) - 1) << k0;
  for (int64_t r = r0; r <= r1; ++r)
    if ((t.covered[r] & mask) != mask) return false;
  return true;
}

bool ColourCopper::whole(const Tile& t) const {
  return t.copper.size() == 1 && t.copper[0].size() == 4 &&
         ClipperLib::Area(t.copper[0]) ==
             static_cast<double>(tile_ticks_) * static_cast<double>(tile_ticks_);
}

bool ColourCopper::covers(const ClipperLib::IntRect& box) const {
  if (!tiled_) return false;
  const int64_t x0 = floor_div(box.left, tile_ticks_), x1 = floor_div(box.right, tile_ticks_);
  const int64_t y0 = floor_div(box.top, tile_ticks_), y1 = floor_div(box.bottom, tile_ticks_);
  for (int64_t ty = y0; ty <= y1; ++ty)
    for (int64_t tx = x0; tx <= x1; ++tx) {
      const auto found = tiles_.find(cell_key(tx, ty));
      if (found == tiles_.end() || !covered_cells(found->second, box)) return false;
    }
  return true;
}

void ColourCopper::merge_all() {
  for (auto& [key, t] : tiles_) merge(t);
}

// The tiles whose pending pieces weigh a quarter of their copper or more
// are merged: what stays pending is then at most a quarter of the merged
// copper, and no tile unites its copper again for a few new vertices.
void ColourCopper::merge_heavy() {
  for (auto& [key, t] : tiles_)
    if (4 * t.pending_vertices >= t.copper_vertices) merge(t);
}

// A void cuts the tiles it meets, their pending pieces merged first: it
// clears only what was painted before it.
void ColourCopper::clear_tiles(const CopperPaths& pieces) {
  const ClipperLib::IntRect box = box_of(pieces);
  fit_tiles(box);
  const int64_t x0 = floor_div(box.left, tile_ticks_), x1 = floor_div(box.right, tile_ticks_);
  const int64_t y0 = floor_div(box.top, tile_ticks_), y1 = floor_div(box.bottom, tile_ticks_);
  for (int64_t ty = y0; ty <= y1; ++ty)
    for (int64_t tx = x0; tx <= x1; ++tx) {
      const auto found = tiles_.find(cell_key(tx, ty));
      if (found == tiles_.end()) continue;
      Tile& t = found->second;
      merge(t);
      if (t.copper.empty()) continue;
      Clipper c;
      c.AddPaths(t.copper, ClipperLib::ptSubject, true);
      c.AddPaths(pieces, ClipperLib::ptClip, true);
      CopperPaths left;
      c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      t.copper.swap(left);
      merged_ -= t.copper_vertices;
      vertices_ -= t.copper_vertices;
      t.copper_vertices = count_vertices(t.copper);
      merged_ += t.copper_vertices;
      vertices_ += t.copper_vertices;
      t.full = t.full && whole(t);
      find_covered(t);
    }
}

// The tiles are stitched up a quadtree of blocks: each block unites what
// its four quarters left open, and every boundary (outer or hole) that
// keeps clear of the block's edges is finished there, since no copper of
// another block reaches inside it.  Only what touches a block's edge goes
// on up, so a densely covered board's holes are finished in their tiles
// and the last unions hold little more than the seams.  (Clipper's own
// polygon tree matches every hole against every island as it joins
// edges: far too slow for a board of many thousands of holes; the holes
// are given their islands afterwards, through a grid.)
std::vector<CopperRegion> ColourCopper::stitched_regions() {
  merge_all();
  struct Block {
    int64_t x, y;
    CopperPaths paths;
  };
  auto by_place = [](const Block& a, const Block& b) {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  };
  // Blocks are counted from the lowest tile, so that halving their
  // numbers brings them all together.
  int64_t ox = 0, oy = 0;
  bool first = true;
  for (const auto& [key, t] : tiles_) {
    if (t.copper.empty()) continue;
    ox = first ? t.x : std::min(ox, t.x);
    oy = first ? t.y : std::min(oy, t.y);
    first = false;
  }
  std::vector<Block> level;
  for (auto& [key, t] : tiles_)
    if (!t.copper.empty()) level.push_back({t.x - ox, t.y - oy, std::move(t.copper)});
  tiles_.clear();
  pending_ = merged_ = vertices_ = 0;
  CopperPaths outers, holes;
  int64_t side = tile_ticks_;
  while (!level.empty()) {
    std::sort(level.begin(), level.end(), by_place);
    const bool last = level.size() == 1;
    std::vector<Block> up;
    for (Block& b : level) {
      Clipper c;
      c.AddPaths(b.paths, ClipperLib::ptSubject, true);
      CopperPaths().swap(b.paths);
      CopperPaths merged;
      c.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
      const int64_t x0 = ox * tile_ticks_ + b.x * side, y0 = oy * tile_ticks_ + b.y * side;
      const int64_t x1 = x0 + side, y1 = y0 + side;
      Block parent{b.x / 2, b.y / 2, {}};
      for (CopperPath& p : merged) {
        const ClipperLib::IntRect r = box_of(p);
        if (last || (r.left > x0 && r.right < x1 && r.top > y0 && r.bottom < y1))
          (ClipperLib::Area(p) > 0 ? outers : holes).push_back(std::move(p));
        else
          parent.paths.push_back(std::move(p));
      }
      if (!parent.paths.empty()) up.push_back(std::move(parent));
    }
    std::sort(up.begin(), up.end(), by_place);
    std::vector<Block> joined;
    for (Block& b : up) {
      if (!joined.empty() && joined.back().x == b.x && joined.back().y == b.y) {
        joined.back().paths.insert(joined.back().paths.end(),
                                   std::make_move_iterator(b.paths.begin()),
                                   std::make_move_iterator(b.paths.end()));
      } else {
        joined.push_back(std::move(b));
      }
    }
    level.swap(joined);
    side *= 2;
  }
  return islands_of(outers, holes, tile_ticks_);
}

}  // namespace mox
