// normalise.cpp - outline normalisation in four steps over the node table:
// list, crossings, pairs (with the start), walk.
#include "contour/normalise.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "contour/intersect.h"

namespace mox {

namespace {

constexpr int32_t kNone = -1;

// The node table of one normalisation: nodes are handed out in table order
// from the first, and the table grows (keeping its room for the next
// entry) when an entry needs more nodes than it has.
class NodeTable {
 public:
  explicit NodeTable(std::vector<OutlineNode>& nodes) : nodes_(nodes) {}

  int32_t add(int16_t x, int16_t y) {
    if (used_ == nodes_.size()) nodes_.resize(std::max<size_t>(64, 2 * nodes_.size()));
    nodes_[used_] = OutlineNode{x, y, kNone, kNone};
    return static_cast<int32_t>(used_++);
  }
  OutlineNode& operator[](int32_t i) { return nodes_[static_cast<size_t>(i)]; }
  size_t used() const { return used_; }

 private:
  std::vector<OutlineNode>& nodes_;
  size_t used_ = 0;
};

bool same_place(const OutlineNode& a, const OutlineNode& b) { return a.x == b.x && a.y == b.y; }

// Step 1: one node per point, each pointing at the next; the head is node 0.
void list(NodeTable& t, ConstEntry e) {
  const int32_t n = e.points();
  for (int32_t i = 0; i < n; ++i) {
    const int32_t node = t.add(e.xs()[i], e.ys()[i]);
    if (i > 0) t[node - 1].next = node;
  }
}

// The boxes of the edges a-q and r-s lie apart, so the crossing test would
// find nothing: it accepts only a point within both.
bool apart(const OutlineNode& a, const OutlineNode& q, const OutlineNode& r,
           const OutlineNode& s) {
  return std::max(a.x, q.x) < std::min(r.x, s.x) || std::max(r.x, s.x) < std::min(a.x, q.x) ||
         std::max(a.y, q.y) < std::min(r.y, s.y) || std::max(r.y, s.y) < std::min(a.y, q.y);
}

// Step 2: every edge a-q against every edge r-s that begins at least two
// nodes further along; at a crossing both edges are split by a pair of
// twin nodes, and the search goes on with the shortened edge a-N1.
void crossings(NodeTable& t) {
  int32_t p = 0;
  while (p != kNone && t[p].next != kNone) {
    const int32_t a = p;
    int32_t q = t[a].next;
    int32_t r = t[q].next;
    while (r != kNone && t[r].next != kNone) {
      const int32_t s = t[r].next;
      if (same_place(t[a], t[r]) || same_place(t[a], t[s]) || same_place(t[q], t[r]) ||
          same_place(t[q], t[s])) {
        r = s;  // the edges share an end
        continue;
      }
      if (apart(t[a], t[q], t[r], t[s])) {
        r = s;  // boxes apart: no crossing can lie in both
        continue;
      }
      int16_t jx = 0, jy = 0;
      if (intersect_segments(t[a].x, t[q].x, t[a].y, t[q].y, t[r].x, t[s].x, t[r].y, t[s].y,
                             jx, jy)) {
        const int32_t n1 = t.add(jx, jy);
        const int32_t n2 = t.add(jx, jy);
        t[a].next = n1;
        t[n1].next = q;
        t[n1].twin = n2;
        t[r].next = n2;
        t[n2].next = s;
        t[n2].twin = n1;
        q = n1;
      }
      r = s;
    }
    p = q;
  }
}

// Step 3: pairs the equal nodes that have no twin yet, finds the start (the
// last node after the head at the entry's x_min) and closes the list into a
// ring that leaves out the head, which equals the last node.
int32_t pairs_and_start(NodeTable& t, int16_t x_min) {
  const int32_t first = t[0].next;
  int32_t start = kNone;
  int32_t last = 0;
  for (int32_t p = first; p != kNone; p = t[p].next) {
    if (t[p].x == x_min) start = p;
    for (int32_t q = t[p].next; q != kNone; q = t[q].next) {
      if (same_place(t[p], t[q]) && t[p].twin == kNone && t[q].twin == kNone) {
        t[p].twin = q;
        t[q].twin = p;
      }
    }
    last = p;
  }
  t[last].next = first;
  // A closed entry always has a node after the head at x_min (the last node
  // equals the head); the last node stands in only for an entry that is not.
  return start == kNone ? last : start;
}

// T of the walk: twice the signed area of the triangle cur, nx, l, as the
// sum of its edges cur-l, l-nx, nx-cur, with cur's place taken from its
// twin t; zero or positive when l lies left of the way from cur to nx.
int64_t turn_left_sum(const OutlineNode& cur, const OutlineNode& nx, const OutlineNode& t,
                      const OutlineNode& l) {
  return edge_sum::term64(l.x, l.y, nx.x, nx.y) + edge_sum::term64(nx.x, nx.y, cur.x, cur.y) +
         edge_sum::term64(t.x, t.y, l.x, l.y);
}

// Step 4: writes the outline from the start at `out`, switching to the twin
// where the twin's branch turns further left (or as far), and clearing the
// next of each node written, so the walk ends at the first node met again.
// The node cleared is the one written, not the twin switched to: the twin
// stays open for the other pass through the crossing.  Returns the number
// of points written.
int32_t walk(NodeTable& t, int32_t start, int16_t* out_x, int16_t* out_y) {
  int32_t written = 0;
  int32_t cur = start;
  while (cur != kNone) {
    out_x[written] = t[cur].x;
    out_y[written] = t[cur].y;
    ++written;
    const int32_t used = cur;
    int32_t nx = t[cur].next;
    const int32_t twin = t[cur].twin;
    if (nx != kNone && twin != kNone && t[twin].next != kNone) {
      const int32_t l = t[twin].next;
      if (turn_left_sum(t[cur], t[nx], t[twin], t[l]) >= 0) {
        cur = twin;
        nx = l;
      }
    }
    t[used].next = kNone;
    cur = nx;
  }
  return written;
}

}  // namespace

void normalise_outline(ContourStore& store, size_t at) {
  NodeTable table(store.nodes);
  const ConstEntry e = entry_at(std::as_const(store), at);
  const int16_t x_min = e.x_min();
  list(table, e);
  crossings(table);
  const int32_t start = pairs_and_start(table, x_min);

  // Each node is written at most once, and the last written once more: the
  // outline may be longer than the entry by its crossing nodes.
  make_room(store, at + kEntryHeaderWords + table.used() + 1);
  Entry out = entry_at(store, at);
  const int32_t written = walk(table, start, out.xs(), out.ys());
  if (written > kMostEntryPoints) {
    // More points than a count holds: the entry stays as it came, its
    // points back from the nodes of the list, one per point in order.
    const int32_t n = out.points();
    for (int32_t i = 0; i < n; ++i) {
      out.xs()[i] = table[i].x;
      out.ys()[i] = table[i].y;
    }
    store.cursor = at + out.words();
    return;
  }
  out.x[0] = static_cast<int16_t>(written);
  store.cursor = at + kEntryHeaderWords + static_cast<size_t>(written);
}

}  // namespace mox
