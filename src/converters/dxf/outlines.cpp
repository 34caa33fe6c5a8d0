// dxf/outlines.cpp - joining hairline runs and nesting outlines, in exact
// integer arithmetic on the plot's own coordinates.
#include "converters/dxf/outlines.h"

#include <algorithm>
#include <numeric>
#include <unordered_map>

namespace mox {

namespace {

uint32_t key(Point p) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(p.x)) << 16) | static_cast<uint16_t>(p.y);
}

// Runs that start at one point, the used ones skipped from the front.
struct Starts {
  std::vector<size_t> runs;
  size_t next = 0;
};

}  // namespace

void HairlineRuns::add(std::vector<Point> points, bool dashed) {
  runs_.push_back({std::move(points), dashed});
}

JoinedRuns HairlineRuns::finish(bool fill) {
  JoinedRuns out;
  const size_t n = runs_.size();
  std::vector<bool> used(n, false);
  std::unordered_map<uint32_t, Starts> starts;
  for (size_t i = 0; i < n; ++i)
    if (!runs_[i].closed()) starts[key(runs_[i].points.front())].runs.push_back(i);

  auto take_next = [&](Point end, bool dashed, size_t last) -> size_t {
    if (last + 1 < n && !used[last + 1] && runs_[last + 1].dashed == dashed &&
        !runs_[last + 1].closed() && runs_[last + 1].points.front() == end)
      return last + 1;
    auto it = starts.find(key(end));
    if (it == starts.end()) return n;
    Starts& s = it->second;
    while (s.next < s.runs.size() && used[s.runs[s.next]]) ++s.next;
    for (size_t k = s.next; k < s.runs.size(); ++k)
      if (!used[s.runs[k]] && runs_[s.runs[k]].dashed == dashed) return s.runs[k];
    return n;
  };

  for (size_t i = 0; i < n; ++i) {
    if (used[i]) continue;
    used[i] = true;
    HairlineRun chain = std::move(runs_[i]);
    size_t last = i;
    while (!chain.closed()) {
      const size_t j = take_next(chain.points.back(), chain.dashed, last);
      if (j == n) break;
      used[j] = true;
      const std::vector<Point>& more = runs_[j].points;
      chain.points.insert(chain.points.end(), more.begin() + 1, more.end());
      last = j;
    }
    (chain.closed() ? out.closed : out.open).push_back(std::move(chain));
  }
  runs_.clear();
  if (!fill) return out;

  // Largest first: an outline's container is the smallest earlier one that
  // holds it.  Inside a filled outline, one of the opposite sense is its
  // hole; one of the same sense, or one inside a hole, is filled itself.
  std::vector<size_t> order;
  std::vector<int64_t> area(out.closed.size());
  std::vector<OutlineBox> boxes(out.closed.size());
  for (size_t i = 0; i < out.closed.size(); ++i) {
    if (out.closed[i].dashed) continue;
    area[i] = twice_signed_area(out.closed[i].points);
    if (area[i] == 0) continue;
    boxes[i] = box_of(out.closed[i].points);
    order.push_back(i);
  }
  auto size = [&](size_t i) { return area[i] < 0 ? -area[i] : area[i]; };
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return size(a) > size(b); });
  constexpr size_t kNone = SIZE_MAX;
  std::vector<size_t> group_of(out.closed.size(), kNone);  // kNone for a hole
  for (size_t k = 0; k < order.size(); ++k) {
    const size_t i = order[k];
    size_t container = kNone;
    for (size_t m = k; m-- > 0;) {
      const size_t j = order[m];
      if (size(j) <= size(i) || !boxes[j].holds(boxes[i])) continue;
      if (!contains(out.closed[j].points, out.closed[i].points)) continue;
      container = j;
      break;
    }
    if (container != kNone && group_of[container] != kNone &&
        (area[container] < 0) != (area[i] < 0)) {
      out.fills[group_of[container]].holes.push_back(i);
    } else {
      group_of[i] = out.fills.size();
      out.fills.push_back({i, {}});
    }
  }
  return out;
}

}  // namespace mox
