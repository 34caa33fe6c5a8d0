// hatch_sweep.cpp - the sweep of the hatch lines over the store's
// segments: the range of lines each segment can meet, the sure segments
// counted by their ranges, the segments ending on a line, and the walk of
// the segments a line may meet, in store order.
#include "contour/hatch_sweep.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <iterator>
#include <utility>

namespace mox {

using namespace hatching;

namespace {

bool by_position(const auto& a, const auto& b) { return a.at < b.at; }

}  // namespace

void HatchSweep::ActiveSet::ready() {
  std::sort(by_first_.begin(), by_first_.end(),
            [](const Event& a, const Event& b) { return a.at < b.at; });
}

template <typename Take>
void HatchSweep::ActiveSet::walk(int32_t at, const std::vector<Segment>& segments, Take&& take) {
  incoming_.clear();
  while (next_ < by_first_.size() && by_first_[next_].at <= at)
    incoming_.push_back(by_first_[next_++].segment);
  if (!incoming_.empty()) {
    std::sort(incoming_.begin(), incoming_.end());
    merged_.clear();
    std::merge(active_.begin(), active_.end(), incoming_.begin(), incoming_.end(),
               std::back_inserter(merged_));
    std::swap(active_, merged_);
  }
  size_t kept = 0;
  for (const int32_t id : active_) {
    if (segments[static_cast<size_t>(id)].last < at) continue;  // the sweep only goes on
    active_[kept++] = id;
    take(id);
  }
  active_.resize(kept);
}

HatchSweep::HatchSweep(const ContourStore& store, bool rising) : rising_(rising) {
  for (size_t at = 0; at < store.cursor;) {
    const ConstEntry e = entry_at(store, at);
    at += e.words();
    const auto entry = static_cast<int32_t>(entries_.size());
    entries_.push_back({e.x_min(), e.x_max(), e.y_min(), e.y_max()});
    const int16_t* xs = e.xs();
    const int16_t* ys = e.ys();
    for (int32_t k = 0; k + 1 < e.points(); ++k)
      add_segment({xs[k], ys[k]}, {xs[k + 1], ys[k + 1]}, entry);
  }
  find_sure_twice();
  all_.ready();
  unsure_.ready();
  std::sort(ends_.begin(), ends_.end(), by_position<Event, Event>);
  std::sort(sure_edges_.begin(), sure_edges_.end(), by_position<Event, Event>);
  std::sort(sure_firsts_.begin(), sure_firsts_.end());
  std::sort(sure_lasts_.begin(), sure_lasts_.end());
}

int32_t HatchSweep::position_of(Point v) const {
  return rising_ ? int32_t{v.x} - v.y : int32_t{v.y} + v.x;
}

// The range of lines that may meet p-q.  The line's stretch near the
// segment is empty, and no crossing is made, unless the offset lies within
// 2 of the range the segment's box gives.  Where no difference of the
// crossing wraps (the segment shorter than 32766 units each way and off the
// lowest row, where a negation would wrap), the crossing is the true
// meeting point of the two lines rounded in x and in y apart, inside the
// segment's box: then the offset lies within 1 of the segment's own range
// (a meeting point beyond an end lies less than a unit off the box in x and
// in y), and the range is narrowed to that, which matters for segments that
// run along the lines.
//
// Such a segment is sure when it does not run along the lines, lies inside
// its entry's box and off the edges of the range: every line through it,
// from end to end, then crosses it at the rounded meeting point (the line
// reaches 10 units beyond the box of all entries, and its stretch near the
// segment holds the meeting point), so it is counted, not met.
void HatchSweep::add_segment(Point p, Point q, int32_t entry) {
  const auto id = static_cast<int32_t>(segments_.size());
  const int32_t x_lo = std::min(p.x, q.x), x_hi = std::max(p.x, q.x);
  const int32_t y_lo = std::min(p.y, q.y), y_hi = std::max(p.y, q.y);
  const bool unwrapped = x_hi - x_lo <= 32765 && y_hi - y_lo <= 32765 && y_lo > kLowest;
  // In sweep positions: rising lines come with falling offsets.
  const int32_t at_p = position_of(p), at_q = position_of(q);
  int32_t first = std::min(at_p, at_q);
  int32_t last = std::max(at_p, at_q);
  if (!unwrapped) {
    first = rising_ ? x_lo - y_hi : y_lo + x_lo;
    last = rising_ ? x_hi - y_lo : y_hi + x_hi;
  }
  segments_.push_back({p, q, entry, first - 2, last + 2});
  all_.add(id, first - 2);
  ends_.push_back({at_p, id});
  ends_.push_back({at_q, id});

  const Bounds& e = entries_[static_cast<size_t>(entry)];
  const bool sure = unwrapped && at_p != at_q && x_lo > kLowest && x_hi < kHighest &&
                    y_hi < kHighest && x_lo >= e.x_min && x_hi <= e.x_max && y_lo >= e.y_min &&
                    y_hi <= e.y_max;
  if (sure) {
    sure_firsts_.push_back(first);
    sure_lasts_.push_back(last);
    sure_edges_.push_back({first - 1, id});
    sure_edges_.push_back({last + 1, id});
    sure_ids_.push_back(id);
  } else {
    unsure_.add(id, first - 2);
  }
}

// The crossing of a line with a segment depends on the line and the
// segment's two ends in their order alone, and a sure segment is crossed by
// every line of its range (inside its entry's box, so the entry is near):
// two sure segments of the same ends give every such line two crossings at
// one point.
void HatchSweep::find_sure_twice() {
  const auto key = [this](int32_t id) {
    const Segment& s = segments_[static_cast<size_t>(id)];
    return std::array<int16_t, 4>{s.p.x, s.p.y, s.q.x, s.q.y};
  };
  std::sort(sure_ids_.begin(), sure_ids_.end(),
            [&](int32_t a, int32_t b) { return key(a) < key(b); });
  for (size_t i = 0; i + 1 < sure_ids_.size();) {
    size_t j = i + 1;
    while (j < sure_ids_.size() && key(sure_ids_[j]) == key(sure_ids_[i])) ++j;
    if (j - i >= 2) {
      const Segment& s = segments_[static_cast<size_t>(sure_ids_[i])];
      // The sure range: the stored one widened by 2 on each side.
      twice_firsts_.push_back(s.first + 2);
      twice_lasts_.push_back(s.last - 2);
    }
    i = j;
  }
  std::vector<int32_t>().swap(sure_ids_);
  std::sort(twice_firsts_.begin(), twice_firsts_.end());
  std::sort(twice_lasts_.begin(), twice_lasts_.end());
}

bool HatchSweep::crosses_twice_sure(int32_t at) {
  while (twice_started_ < twice_firsts_.size() && twice_firsts_[twice_started_] <= at)
    ++twice_started_;
  while (twice_ended_ < twice_lasts_.size() && twice_lasts_[twice_ended_] < at) ++twice_ended_;
  return twice_started_ > twice_ended_;
}

bool HatchSweep::crossing(const HatchLine& line, int32_t segment, std::vector<Point>& out) {
  const Segment& s = segments_[static_cast<size_t>(segment)];
  const Bounds& e = entries_[static_cast<size_t>(s.entry)];
  if (stretch_near(line, e.x_min, e.x_max, e.y_min, e.y_max).empty()) return false;
  const size_t before = out.size();
  add_crossing(line, s.p, s.q, out);
  return out.size() != before;
}

// The crossings of the segments that end on the line (a segment with both
// ends on it runs along it and is looked at once): two of them at one
// point are two crossings of the whole line at one point.
bool HatchSweep::two_at_one_point(const HatchLine& line, int32_t at) {
  while (next_end_ < ends_.size() && ends_[next_end_].at < at) ++next_end_;
  on_line_.clear();
  for (size_t i = next_end_; i < ends_.size() && ends_[i].at == at; ++i)
    on_line_.push_back(ends_[i].segment);
  if (on_line_.size() < 2) return false;
  std::sort(on_line_.begin(), on_line_.end());
  on_line_.erase(std::unique(on_line_.begin(), on_line_.end()), on_line_.end());
  points_.clear();
  for (const int32_t id : on_line_) crossing(line, id, points_);
  std::sort(points_.begin(), points_.end(),
            [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
  return std::adjacent_find(points_.begin(), points_.end()) != points_.end();
}

// The number of crossings of the whole line: the sure segments whose range
// holds it, those one position outside theirs that cross it, and every
// other segment that may meet it and does.
bool HatchSweep::odd_crossings(const HatchLine& line, int32_t at) {
  while (sure_started_ < sure_firsts_.size() && sure_firsts_[sure_started_] <= at) ++sure_started_;
  while (sure_ended_ < sure_lasts_.size() && sure_lasts_[sure_ended_] < at) ++sure_ended_;
  int64_t count = static_cast<int64_t>(sure_started_) - static_cast<int64_t>(sure_ended_);
  while (next_edge_ < sure_edges_.size() && sure_edges_[next_edge_].at < at) ++next_edge_;
  points_.clear();
  for (size_t i = next_edge_; i < sure_edges_.size() && sure_edges_[i].at == at; ++i)
    count += crossing(line, sure_edges_[i].segment, points_) ? 1 : 0;
  unsure_.walk(at, segments_, [&](int32_t id) { count += crossing(line, id, points_) ? 1 : 0; });
  return count % 2 != 0;
}

bool HatchSweep::surely_unpaired(const HatchLine& line) {
  const int32_t at = at_of(line);
  return crosses_twice_sure(at) || two_at_one_point(line, at) || odd_crossings(line, at);
}

void HatchSweep::collect(const HatchLine& line, std::vector<Point>& crossings) {
  const int32_t at = at_of(line);
  crossings.clear();
  int32_t entry = -1;
  bool entry_near = false;
  all_.walk(at, segments_, [&](int32_t id) {
    const Segment& s = segments_[static_cast<size_t>(id)];
    if (s.entry != entry) {
      entry = s.entry;
      const Bounds& b = entries_[static_cast<size_t>(entry)];
      entry_near = !stretch_near(line, b.x_min, b.x_max, b.y_min, b.y_max).empty();
    }
    if (entry_near) add_crossing(line, s.p, s.q, crossings);
  });
}

}  // namespace mox
