// common/outline_chains.cpp - joining outline runs into chains, closed
// where they come back to their start.
#include "converters/common/outline_chains.h"

#include <algorithm>

namespace mox {

namespace {

// Runs are joined end to start into chains, and a closed outline is cut off wherever a chain meets
// its own first point. add_run extends a waiting chain or founds one, then pulls in waiting chains
// that start at the new end. Both multimaps are keyed by end points, so a chain is unlisted before
// its points change and listed again afterwards. Closed outlines gather in closed_ until
// take_closed fetches them.
uint32_t key_of(Point p) {
  return (uint32_t{static_cast<uint16_t>(p.x)} << 16) | static_cast<uint16_t>(p.y);
}

}  // namespace

bool close_at_start(Outline& chain, size_t from, std::vector<Outline>& loops) {
  size_t begin = 0;  // where the chain starts now: its first point again
  for (size_t i = std::max<size_t>(from, 2); i < chain.size(); ++i) {
    // With A B C A D the match at index 3 yields the loop A B C A, begin moves to 3, and A D is
    // left. The shared point stays as the new start.
    if (i - begin < 2 || chain[i] != chain[begin]) continue;
    loops.emplace_back(chain.begin() + static_cast<long>(begin),
                       chain.begin() + static_cast<long>(i) + 1);
    begin = i;
  }
  if (begin > 0) chain.erase(chain.begin(), chain.begin() + static_cast<long>(begin));
  return chain.size() > 1;
}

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
  // Several chains may share an end point, so only the entry holding this id is erased.
  auto drop = [id](std::unordered_multimap<uint32_t, size_t>& map, Point key) {
    const auto [first, last] = map.equal_range(key_of(key));
    for (auto it = first; it != last; ++it) {
      if (it->second == id) {
        map.erase(it);
        return;
      }
    }
  };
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
  size_t id, from = 0;
  // SIZE_MAX excludes no chain, as the run has no id yet.
  const long before = find(by_end_, points.front(), SIZE_MAX);
  if (before >= 0) {
    id = static_cast<size_t>(before);
    unlist(id);
    Chain& c = chains_[id];
    from = c.points.size();
    // The run's first point is already the chain's last, so it is not added twice.
    c.points.insert(c.points.end(), points.begin() + 1, points.end());
    c.goes_on = full;
  } else {
    // An id is an index into chains_, so finished chains stay as empty entries until take_open
    // clears them all.
    id = chains_.size();
    chains_.push_back(Chain{points, full, true});
  }
  bool left = close_at_start(chains_[id].points, from, closed_);
  // A chain that came first in the file may be the rest of this one.
  while (left && chains_[id].goes_on) {
    const long after = find(by_start_, chains_[id].points.back(), id);
    if (after < 0) break;
    Chain& rest = chains_[static_cast<size_t>(after)];
    unlist(static_cast<size_t>(after));
    Chain& c = chains_[id];
    from = c.points.size();
    c.points.insert(c.points.end(), rest.points.begin() + 1, rest.points.end());
    c.goes_on = rest.goes_on;
    rest.alive = false;
    rest.points = Outline();
    left = close_at_start(c.points, from, closed_);
  }
  Chain& c = chains_[id];
  // Only the closing point remains, so nothing can continue this chain.
  if (!left) {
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
  chains_.clear();
  by_start_.clear();
  by_end_.clear();
  pending_ = 0;
  return out;
}

}  // namespace mox
