// normalise.cpp - outline normalisation in four steps over the node table:
// list, crossings, pairs (with the start), walk.
#include "contour/normalise.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/point.h"
#include "contour/edge_index.h"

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
  std::vector<OutlineNode>& nodes() { return nodes_; }
  void take(size_t used) { used_ = used; }  // nodes handed out by the crossing search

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

// Step 2: every edge a-q against every edge r-s that begins at least two
// nodes further along; at a crossing both edges are split by a pair of
// twin nodes, and the search goes on with the shortened edge a-N1.  The
// edge index finds the pieces each edge may cross, in list order.
void crossings(NodeTable& t, EdgeIndex& index) {
  t.take(split_at_crossings(t.nodes(), t.used(), index));
}

// Step 3: pairs the equal nodes that have no twin yet, finds the start (the
// last node after the head at the entry's x_min) and closes the list into a
// ring that leaves out the head, which equals the last node.
int32_t pairs_and_start(NodeTable& t, int16_t x_min, EdgeIndex& index) {
  const int32_t first = t[0].next;
  pair_equal_nodes(t.nodes(), first, index);
  int32_t start = kNone;
  int32_t last = 0;
  for (int32_t p = first; p != kNone; p = t[p].next) {
    if (t[p].x == x_min) start = p;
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

// --- the walk at a crossing on an end point ----------------------------------
//
// Where a crossing falls exactly on an end point of an edge, one branch at
// that place begins with a step of no length, T is 0 whatever the branches
// do, and the rule of T would always take the twin's branch.  There, with
// exactly three nodes at the place (the end point and the two crossing
// nodes), each branch is judged by where it first leaves the place.  So is
// a place of two nodes (a crossing, or a point passed twice where outlines
// touch): T compares the branches with one another only, and where the way
// back lies between them it takes the branch that turns right.

// Nodes at one place are few: a branch that has not left its place after
// this many steps never does (it ran into used nodes or round the place).
constexpr int32_t kMostStepsAtOnePlace = 8;

// The first node along the branch that begins at `from` and stands away
// from `here`, or none when the branch never leaves it.
int32_t first_away(NodeTable& t, int32_t from, const OutlineNode& here) {
  int32_t node = from;
  for (int32_t step = 0; node != kNone && step < kMostStepsAtOnePlace; ++step) {
    if (!same_place(t[node], here)) return node;
    node = t[node].next;
  }
  return kNone;
}

struct Vector {
  int64_t x;
  int64_t y;
};
Vector from_to(const OutlineNode& a, const OutlineNode& b) {
  return {int64_t{b.x} - a.x, int64_t{b.y} - a.y};
}
int64_t cross(Vector u, Vector v) { return u.x * v.y - u.y * v.x; }
int64_t dot(Vector u, Vector v) { return u.x * v.x + u.y * v.y; }

// How a branch turns from the arrival: right < straight on < left; straight
// back stands apart.
enum class Turn { Right, Straight, Left, Back };
Turn turn_of(Vector arrival, Vector branch) {
  const int64_t c = cross(arrival, branch);
  if (c > 0) return Turn::Left;
  if (c < 0) return Turn::Right;
  return dot(arrival, branch) > 0 ? Turn::Straight : Turn::Back;
}

// A branch that runs straight on to `away` and then turns straight back: a
// spur of no width, which leads nowhere round the copper.
bool antenna(NodeTable& t, Vector arrival, const OutlineNode& here, int32_t away) {
  const Vector out = from_to(here, t[away]);
  if (turn_of(arrival, out) != Turn::Straight) return false;
  const int32_t beyond = first_away(t, t[away].next, t[away]);
  return beyond != kNone && turn_of(out, from_to(t[away], t[beyond])) == Turn::Back;
}

// Whether the walk stays on cur's branch (through `own`) rather than the
// twin's (through `other`), both the first nodes away from cur's place.
bool stays_on_own_branch(NodeTable& t, Vector arrival, const OutlineNode& here, int32_t own,
                         int32_t other) {
  const Vector v_own = from_to(here, t[own]);
  const Vector v_other = from_to(here, t[other]);
  const Turn own_turn = turn_of(arrival, v_own);
  const Turn other_turn = turn_of(arrival, v_other);
  if (own_turn == Turn::Back || other_turn == Turn::Back) return false;
  if (antenna(t, arrival, here, own) || antenna(t, arrival, here, other)) return false;
  if (own_turn != other_turn) return own_turn > other_turn;
  // On one side: own turns further left when it lies left of the other.
  return own_turn != Turn::Straight && cross(v_other, v_own) > 0;
}

// Where the walk came from to a place: the last point written away from
// it, else (nothing written away from it yet) the last ring node before the
// start away from the start.
struct Arrival {
  const int16_t* xs;
  const int16_t* ys;
  int32_t written;
  Point before_start;
  bool has_before_start;

  bool from(const OutlineNode& here, Point& p) const {
    for (int32_t k = written - 1; k >= 0; --k) {
      if (xs[k] != here.x || ys[k] != here.y) {
        p = {xs[k], ys[k]};
        return true;
      }
    }
    p = before_start;
    return has_before_start && (p.x != here.x || p.y != here.y);
  }
};

// The last node before the start, round the ring, at another place.
bool node_before_start(NodeTable& t, int32_t start, Point& p) {
  bool found = false;
  for (int32_t node = t[start].next; node != kNone && node != start; node = t[node].next) {
    if (!same_place(t[node], t[start])) {
      p = {t[node].x, t[node].y};
      found = true;
    }
  }
  return found;
}

// Step 4: writes the outline from the start at `out`, switching to the twin
// where the twin's branch turns further left (or as far), and clearing the
// next of each node written, so the walk ends at the first node met again.
// The node cleared is the one written, not the twin switched to: the twin
// stays open for the other pass through the crossing.  At a crossing on an
// end point the branches are judged as above.  Returns the number of points
// written.
int32_t walk(NodeTable& t, ContourStore& store, int32_t start,
             int16_t* out_x, int16_t* out_y) {
  Arrival arrival{out_x, out_y, 0, {0, 0}, false};
  arrival.has_before_start = node_before_start(t, start, arrival.before_start);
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
      bool to_twin = turn_left_sum(t[cur], t[nx], t[twin], t[l]) >= 0;
      const OutlineNode here = t[cur];
      const int32_t nodes_here = nodes_at_place(store.edge_index, here);
      const bool step_of_no_length = same_place(t[nx], here) || same_place(t[l], here);
      const bool crowded = step_of_no_length && nodes_here > 3;
      store.met_crowded_place = store.met_crowded_place || crowded;
      if (nodes_here == 2 || (step_of_no_length && nodes_here == 3) ||
          (crowded && store.judge_crowded_places)) {
        arrival.written = written;
        Point came{0, 0};
        const int32_t own = first_away(t, nx, here);
        const int32_t other = first_away(t, l, here);
        to_twin = !(own != kNone && other != kNone && arrival.from(here, came) &&
                    stays_on_own_branch(t, from_to({came.x, came.y, kNone, kNone}, here), here,
                                        own, other));
      }
      if (to_twin) {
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

bool normalise_outline(ContourStore& store, size_t at) {
  NodeTable table(store.nodes);
  const ConstEntry e = entry_at(std::as_const(store), at);
  const int16_t x_min = e.x_min();
  list(table, e);
  crossings(table, store.edge_index);
  const int32_t start = pairs_and_start(table, x_min, store.edge_index);

  // Each node is written at most once, and the last written once more: the
  // outline may be longer than the entry by its crossing nodes.
  make_room(store, at + kEntryHeaderWords + table.used() + 1);
  Entry out = entry_at(store, at);
  const int32_t written = walk(table, store, start, out.xs(), out.ys());
  if (written < 2 || out.xs()[written - 1] != out.xs()[0] ||
      out.ys()[written - 1] != out.ys()[0]) {
    // A walk that ends away from where it began would leave the outline
    // open and drop copper: the entry stays as it was committed, oriented,
    // its points back from the nodes of the list, one per point in order.
    const int32_t n = out.points();
    for (int32_t i = 0; i < n; ++i) {
      out.xs()[i] = table[i].x;
      out.ys()[i] = table[i].y;
    }
    store.cursor = at + out.words();
    return false;
  }
  out.set_count(written);
  store.cursor = at + kEntryHeaderWords + static_cast<size_t>(written);
  return true;
}

}  // namespace mox
