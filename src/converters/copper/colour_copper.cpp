// colour_copper.cpp - pieces in a grid, voids cut where they lie, islands
// out of the polygon tree.
#include "converters/copper/colour_copper.h"

#include <algorithm>
#include <utility>

namespace mox {

namespace {

using ClipperLib::Clipper;

// Pieces merged at once at the leaves of a group's tree of unions.
constexpr size_t kLeafPieces = 16;

// A cell of the grid: 256 plot units square.
constexpr int64_t kCellTicks = 256 * kTicksPerUnit;

size_t count_vertices(const CopperPaths& paths) {
  size_t n = 0;
  for (const CopperPath& p : paths) n += p.size();
  return n;
}

ClipperLib::IntRect box_of(const CopperPaths& paths) {
  ClipperLib::IntRect r{0, 0, 0, 0};
  bool first = true;
  for (const CopperPath& p : paths)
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
  return r;
}

bool meet(const ClipperLib::IntRect& a, const ClipperLib::IntRect& b) {
  return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

int64_t cell_of(ClipperLib::cInt v) {
  return v >= 0 ? v / kCellTicks : -((-v + kCellTicks - 1) / kCellTicks);
}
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

void ColourCopper::index(uint32_t piece) {
  each_cell(pieces_[piece].box, [&](int64_t key) { cells_[key].push_back(piece); });
}

void ColourCopper::paint(CopperPaths& pieces) {
  if (pieces.empty()) return;
  Piece p;
  p.box = box_of(pieces);
  vertices_ += count_vertices(pieces);
  p.paths.swap(pieces);
  pieces.clear();
  pieces_.push_back(std::move(p));
  seen_.push_back(0);
  ++live_;
  index(static_cast<uint32_t>(pieces_.size() - 1));
}

void ColourCopper::clear(CopperPaths& pieces) {
  if (pieces.empty()) return;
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
std::vector<CopperRegion> ColourCopper::regions() const {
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
    Clipper c;
    c.AddPaths(level[0], ClipperLib::ptSubject, true);
    ClipperLib::PolyTree tree;
    c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
    for (const ClipperLib::PolyNode* outer : tree.Childs) add_regions(*outer, out);
  }
  return out;
}

}  // namespace mox
