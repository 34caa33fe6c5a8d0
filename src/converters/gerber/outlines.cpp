// gerber/outlines.cpp - joining outline runs, and the nesting of outlines
// by containment and orientation.
#include "converters/gerber/outlines.h"

#include <algorithm>
#include <numeric>

namespace mox {

namespace {

// Joins runs of points into closed outlines, then decides which outlines are copper and which are
// holes. Runs meet through two maps from an end point to chain numbers; the key packs both
// coordinates, each cut to 16 bits so that a negative y leaves x's half alone. A chain is taken
// off the maps before its points change and listed again afterwards if it is still open. The
// nesting step works on a batch of closed outlines and keeps no state.
uint32_t key_of(Point p) {
  return (uint32_t{static_cast<uint16_t>(p.x)} << 16) | static_cast<uint16_t>(p.y);
}

}  // namespace

long OutlineChainer::find(const std::unordered_multimap<uint32_t, size_t>& map, Point key,
                          size_t except) const {
  const auto [first, last] = map.equal_range(key_of(key));
  long best = -1;
  // The earliest chain wins, whatever order the map keeps.
  for (auto it = first; it != last; ++it)
    if (it->second != except && (best < 0 || it->second < static_cast<size_t>(best)))
      best = static_cast<long>(it->second);
  return best;
}

void OutlineChainer::unlist(size_t id) {
  auto drop = [id](std::unordered_multimap<uint32_t, size_t>& map, Point key) {
    const auto [first, last] = map.equal_range(key_of(key));
    for (auto it = first; it != last; ++it) {
      if (it->second == id) {
        map.erase(it);
        return;
      }
    }
  };
  // The keys come from the chain's present ends, so this has to run before points are appended or
  // goes_on changes; otherwise the old entry would not be found.
  const Chain& c = chains_[id];
  drop(by_start_, c.points.front());
  if (c.goes_on) drop(by_end_, c.points.back());
  --pending_;
}

void OutlineChainer::list(size_t id) {
  const Chain& c = chains_[id];
  by_start_.emplace(key_of(c.points.front()), id);
  if (c.goes_on) by_end_.emplace(key_of(c.points.back()), id);
  ++pending_;
}

void OutlineChainer::add_run(const std::vector<Point>& points) {
  if (points.size() < 2) return;
  const bool full = points.size() == kOutlineRunPoints;
  size_t id;
  const long before = find(by_end_, points.front(), SIZE_MAX);
  if (before >= 0) {
    id = static_cast<size_t>(before);
    unlist(id);
    Chain& c = chains_[id];
    // The shared point is left out: two runs of 101 points join to 201.
    c.points.insert(c.points.end(), points.begin() + 1, points.end());
    c.goes_on = full;
  } else {
    id = chains_.size();
    chains_.push_back(Chain{points, full, true});
  }
  // A chain that came first in the file may be the rest of this one.
  while (chains_[id].goes_on && chains_[id].points.front() != chains_[id].points.back()) {
    const long after = find(by_start_, chains_[id].points.back(), id);
    if (after < 0) break;
    Chain& rest = chains_[static_cast<size_t>(after)];
    unlist(static_cast<size_t>(after));
    Chain& c = chains_[id];
    c.points.insert(c.points.end(), rest.points.begin() + 1, rest.points.end());
    c.goes_on = rest.goes_on;
    // The emptied chain keeps its slot, because the maps name chains by index and erasing it would
    // shift the later ones.
    rest.alive = false;
    rest.points = Outline();
  }
  Chain& c = chains_[id];
  // Three corners and the first one repeated are the least that can close. A line out and back,
  // with three points, stays listed as open.
  if (c.points.size() >= 4 && c.points.front() == c.points.back()) {
    closed_.push_back(std::move(c.points));
    c.points = Outline();
    c.alive = false;
    return;
  }
  list(id);
}

std::vector<Outline> OutlineChainer::take_closed() {
  std::vector<Outline> out;
  out.swap(closed_);
  return out;
}

std::vector<Outline> OutlineChainer::take_open() {
  std::vector<Outline> out;
  for (Chain& c : chains_)
    if (c.alive) out.push_back(std::move(c.points));
  // Indexes start again from 0, so the maps have to be emptied together with the chains.
  chains_.clear();
  by_start_.clear();
  by_end_.clear();
  pending_ = 0;
  return out;
}

std::vector<PlacedOutline> place_outlines(const std::vector<Outline>& batch) {
  const size_t n = batch.size();
  std::vector<int64_t> area(n);
  std::vector<OutlineBox> boxes(n);
  for (size_t i = 0; i < n; ++i) {
    area[i] = twice_signed_area(batch[i]);
    boxes[i] = box_of(batch[i]);
  }
  // Larger outlines first: an outline's parent comes before it.
  std::vector<size_t> by_size(n);
  std::iota(by_size.begin(), by_size.end(), size_t{0});
  std::stable_sort(by_size.begin(), by_size.end(), [&](size_t a, size_t b) {
    return std::abs(area[a]) > std::abs(area[b]);
  });
  std::vector<long> parent(n, -1);
  std::vector<int> depth(n, 0), winding(n, 0);
  for (size_t k = 0; k < n; ++k) {
    const size_t i = by_size[k];
    // The smallest outline around it is its parent.
    for (size_t m = k; m-- > 0;) {
      const size_t j = by_size[m];
      // An outline of equal area is not taken as a parent, and the box test spares the full
      // containment test where it cannot succeed.
      if (std::abs(area[j]) == std::abs(area[i]) || !boxes[j].holds(boxes[i])) continue;
      if (contains(batch[j], batch[i])) {
        parent[i] = static_cast<long>(j);
        break;
      }
    }
    const int own = area[i] < 0 ? 1 : -1;  // clockwise is copper
    if (parent[i] < 0) {
      winding[i] = own;
    } else {
      const size_t p = static_cast<size_t>(parent[i]);
      // A clockwise outer outline has 1, a counter-clockwise hole in it 1 - 1 = 0 and is clear, a
      // clockwise island in that hole 0 + 1 = 1 and is dark.
      winding[i] = winding[p] + own;
      depth[i] = depth[p] + 1;
    }
  }
  std::vector<size_t> order(n);
  std::iota(order.begin(), order.end(), size_t{0});
  // A parent is one level shallower than what it holds and so comes first; within a level the
  // batch order stays.
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return depth[a] < depth[b]; });
  std::vector<PlacedOutline> placed;
  placed.reserve(n);
  for (size_t i : order) placed.push_back({i, winding[i] != 0});
  return placed;
}

}  // namespace mox
