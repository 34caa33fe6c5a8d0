// dxf/outlines.cpp - joining hairline runs and nesting outlines, in exact
// integer arithmetic on the plot's own coordinates.
#include "converters/dxf/outlines.h"

#include <algorithm>
#include <optional>
#include <unordered_map>

#include "converters/common/outline_chains.h"

namespace mox {

namespace {

// The cast through uint16_t keeps the sign bits of a negative y out of the x half: (1, -1) gives
// 0x0001FFFF. Two points share a key only if they agree in the low 16 bits of both coordinates.
uint32_t key(Point p) {
  return (static_cast<uint32_t>(static_cast<uint16_t>(p.x)) << 16) | static_cast<uint16_t>(p.y);
}

// Runs that start at one point, the used ones skipped from the front.
struct Starts {
  std::vector<size_t> runs;
  // Every run before this index is used. Since a used run never becomes free again, it only moves
  // forward and later lookups need not rescan the front.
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

  // Gives the index of an unused run of the same dash style that starts at end, or n when there is
  // none. The run right after the last one is tried first, so plot order wins where several runs
  // start at one point.
  auto take_next = [&](Point end, bool dashed, size_t last) -> size_t {
    if (last + 1 < n && !used[last + 1] && runs_[last + 1].dashed == dashed &&
        !runs_[last + 1].closed() && runs_[last + 1].points.front() == end)
      return last + 1;
    auto it = starts.find(key(end));
    if (it == starts.end()) return n;
    Starts& s = it->second;
    while (s.next < s.runs.size() && used[s.runs[s.next]]) ++s.next;
    // The search goes on without moving next, because an unused run of the other dash style passed
    // over here must stay available to its own chains.
    for (size_t k = s.next; k < s.runs.size(); ++k)
      if (!used[s.runs[k]] && runs_[s.runs[k]].dashed == dashed) return s.runs[k];
    return n;
  };

  // A chain begins at a run that continues no other, so that runs a
  // pen-travel sort has put out of order still join from the first; then
  // at the runs left (outlines whose every run continues another).
  std::unordered_map<uint32_t, std::vector<size_t>> ends;
  for (size_t i = 0; i < n; ++i)
    if (!runs_[i].closed() && runs_[i].points.size() >= 2)
      ends[key(runs_[i].points.back())].push_back(i);
  // The test j != i keeps a run from counting as its own predecessor.
  auto continues_another = [&](size_t i) {
    const auto it = ends.find(key(runs_[i].points.front()));
    if (it == ends.end()) return false;
    for (size_t j : it->second)
      if (j != i && runs_[j].dashed == runs_[i].dashed) return true;
    return false;
  };
  struct Joined {
    size_t first;
    std::vector<HairlineRun> closed;
    std::optional<HairlineRun> open;
  };
  std::vector<Joined> chains;
  auto join_from = [&](size_t i) {
    // Marked before the points are moved out below, as the searches check this flag before they
    // read a run's points.
    used[i] = true;
    Joined joined{i, {}, {}};
    HairlineRun chain = std::move(runs_[i]);
    if (chain.points.size() < 2) {  // a dot
      joined.open = std::move(chain);
      chains.push_back(std::move(joined));
      return;
    }
    // from is the index where the newly added points begin: 0 for the first run, then the chain's
    // length before each append.
    size_t last = i, from = 0;
    bool left = true;
    while (true) {
      std::vector<Outline> loops;
      left = close_at_start(chain.points, from, loops);
      for (Outline& loop : loops) joined.closed.push_back({std::move(loop), chain.dashed});
      if (!left) break;
      const size_t j = take_next(chain.points.back(), chain.dashed, last);
      if (j == n) break;
      used[j] = true;
      const std::vector<Point>& more = runs_[j].points;
      from = chain.points.size();
      // The first point of the new run equals the chain's last and is skipped, or the vertex would
      // be doubled: A B C and C D become A B C D.
      chain.points.insert(chain.points.end(), more.begin() + 1, more.end());
      last = j;
    }
    if (left) joined.open = std::move(chain);
    chains.push_back(std::move(joined));
  };
  for (size_t i = 0; i < n; ++i)
    if (!used[i] && (runs_[i].closed() || !continues_another(i))) join_from(i);
  for (size_t i = 0; i < n; ++i)
    if (!used[i]) join_from(i);
  // The two passes above create chains out of plot order; sorting by the index of their first run
  // restores it.
  std::sort(chains.begin(), chains.end(),
            [](const Joined& a, const Joined& b) { return a.first < b.first; });
  for (Joined& j : chains) {
    for (HairlineRun& run : j.closed) out.closed.push_back(std::move(run));
    if (j.open) out.open.push_back(std::move(*j.open));
  }
  runs_.clear();
  if (!fill) return out;
  // Dashed outlines stay in out.closed but take no part in the fill.
  std::vector<Outline> solid;
  for (const HairlineRun& run : out.closed)
    if (!run.dashed) solid.push_back(run.points);
  out.fills = fill_outlines(solid);
  return out;
}

}  // namespace mox
