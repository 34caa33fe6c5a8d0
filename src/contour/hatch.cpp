// hatch.cpp - hatching: the box of all entries, the hatch lines across it
// at the spacing of the step, the crossings of each line with the store's
// segments, their exchange sort along the line, and the pairs written as
// LINE kadrs; a line that cannot be paired is moved one unit and retried.
#include "contour/hatch.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <utility>
#include <vector>

#include "base/point.h"
#include "base/word16.h"
#include "contour/contour_engine.h"
#include "contour/hatch_line.h"

namespace mox {

namespace {

using namespace hatching;

// The hatch colours: the database's hatch layer with -F, else colour 2.
constexpr uint8_t kHatchColour = 2;
constexpr uint8_t kDatabaseHatchColour = 17;

// The hatch lines sweep over the store's segments in one direction: each
// line lies one or more units on from the one before, measured across the
// lines by its offset (y - x for rising lines, y + x for falling ones; the
// sweep position is the offset taken so that it grows).  A segment can meet
// only the lines whose offsets lie within its own range, so each line walks
// only the segments whose range holds it, in store order, and meets them as
// a walk over every segment would: the same crossings in the same order.
class Sweep {
 public:
  Sweep(const ContourStore& store, bool rising) : rising_(rising) {
    for (size_t at = 0; at < store.cursor;) {
      const ConstEntry e = entry_at(store, at);
      at += e.words();
      const auto entry = static_cast<int32_t>(entries_.size());
      entries_.push_back({e.x_min(), e.x_max(), e.y_min(), e.y_max()});
      const int16_t* xs = e.xs();
      const int16_t* ys = e.ys();
      for (int32_t k = 0; k + 1 < e.points(); ++k) {
        if (k > 0) add_joint({xs[k], ys[k]});
        add_segment({xs[k], ys[k]}, {xs[k + 1], ys[k + 1]}, entry);
      }
    }
    std::sort(joints_.begin(), joints_.end(),
              [](const Joint& a, const Joint& b) { return a.at < b.at; });
    by_first_.resize(segments_.size());
    for (size_t i = 0; i < by_first_.size(); ++i) by_first_[i] = static_cast<int32_t>(i);
    std::sort(by_first_.begin(), by_first_.end(), [this](int32_t a, int32_t b) {
      return segments_[static_cast<size_t>(a)].first < segments_[static_cast<size_t>(b)].first;
    });
  }

  // True when the line surely cannot be paired: it passes through a
  // vertex where both segments that meet there cross it at that vertex, so
  // two of its crossings are one point.  Asked before the crossings of the
  // line are collected, or instead of it; the lines in the order of the
  // sweep.  Lines that pass through vertices are the most of those moved
  // by one unit on a board, and this spares walking their segments.
  bool surely_unpaired(const HatchLine& line) {
    const int32_t at = rising_ ? -line.offset : line.offset;
    while (next_joint_ < joints_.size() && joints_[next_joint_].at < at) ++next_joint_;
    for (size_t j = next_joint_; j < joints_.size() && joints_[j].at == at; ++j) {
      const Segment& a = segments_[static_cast<size_t>(joints_[j].segment) - 1];
      const Segment& b = segments_[static_cast<size_t>(joints_[j].segment)];
      const Bounds& e = entries_[static_cast<size_t>(a.entry)];
      if (stretch_near(line, e.x_min, e.x_max, e.y_min, e.y_max).empty()) continue;
      pair_.clear();
      add_crossing(line, a.p, a.q, pair_);
      if (pair_.size() != 1) continue;
      add_crossing(line, b.p, b.q, pair_);
      if (pair_.size() == 2 && pair_[0] == pair_[1]) return true;
    }
    return false;
  }

  // The crossings of the line with the segments, in store order.  An
  // entry whose box the line passes by is stepped over.  The lines must be
  // asked for in the order of the sweep.
  void collect(const HatchLine& line, std::vector<Point>& crossings) {
    const int32_t at = rising_ ? -line.offset : line.offset;
    admit_up_to(at);
    crossings.clear();
    size_t kept = 0;
    int32_t entry = -1;
    bool entry_near = false;
    for (const int32_t id : active_) {
      const Segment& seg = segments_[static_cast<size_t>(id)];
      if (seg.last < at) continue;  // passed for good: the sweep only goes on
      active_[kept++] = id;
      if (seg.entry != entry) {
        entry = seg.entry;
        const Bounds& b = entries_[static_cast<size_t>(entry)];
        entry_near = !stretch_near(line, b.x_min, b.x_max, b.y_min, b.y_max).empty();
      }
      if (entry_near) add_crossing(line, seg.p, seg.q, crossings);
    }
    active_.resize(kept);
  }

 private:
  struct Bounds {
    int16_t x_min, x_max, y_min, y_max;
  };
  struct Segment {
    Point p, q;
    int32_t entry;  // number of its entry in store order
    int32_t first;  // the sweep positions of the lines that may meet it
    int32_t last;
  };
  struct Joint {
    int32_t at;       // sweep position of the line through the vertex
    int32_t segment;  // the segment that begins there; the one before ends there
  };

  // The offsets of the lines that may meet p-q.  The line's stretch near
  // the segment is empty, and no crossing is made, unless the offset lies
  // within 2 of the range the segment's box gives.  Where no difference of
  // the crossing wraps, the crossing is the true meeting point of the two
  // lines rounded in x and in y apart, inside the segment's box: then the
  // offset lies within 1 of the segment's own range of offsets (a meeting
  // point beyond an end lies less than a unit off the box in x and in y),
  // and the range is narrowed to that, which matters for segments that run
  // along the hatch lines.
  void add_segment(Point p, Point q, int32_t entry) {
    const int32_t x_lo = std::min(p.x, q.x), x_hi = std::max(p.x, q.x);
    const int32_t y_lo = std::min(p.y, q.y), y_hi = std::max(p.y, q.y);
    const bool unwrapped = x_hi - x_lo <= 32765 && y_hi - y_lo <= 32765 && y_lo > kLowest;
    int32_t lo = 0;
    int32_t hi = 0;
    if (rising_) {
      const int32_t up = int32_t{p.y} - p.x, uq = int32_t{q.y} - q.x;
      lo = unwrapped ? std::min(up, uq) : y_lo - x_hi;
      hi = unwrapped ? std::max(up, uq) : y_hi - x_lo;
    } else {
      const int32_t up = int32_t{p.y} + p.x, uq = int32_t{q.y} + q.x;
      lo = unwrapped ? std::min(up, uq) : y_lo + x_lo;
      hi = unwrapped ? std::max(up, uq) : y_hi + x_hi;
    }
    lo -= 2;
    hi += 2;
    // Rising lines come with falling offsets.
    if (rising_) segments_.push_back({p, q, entry, -hi, -lo});
    else segments_.push_back({p, q, entry, lo, hi});
  }

  // The vertex between the segment about to be added and the one before
  // it, by the sweep position of the line through it.
  void add_joint(Point v) {
    const int32_t offset = rising_ ? int32_t{v.y} - v.x : int32_t{v.y} + v.x;
    joints_.push_back({rising_ ? -offset : offset, static_cast<int32_t>(segments_.size())});
  }

  // Takes in every segment whose range begins at or before `at`, keeping
  // the active ones in store order.
  void admit_up_to(int32_t at) {
    incoming_.clear();
    while (next_ < by_first_.size() &&
           segments_[static_cast<size_t>(by_first_[next_])].first <= at)
      incoming_.push_back(by_first_[next_++]);
    if (incoming_.empty()) return;
    std::sort(incoming_.begin(), incoming_.end());
    merged_.clear();
    std::merge(active_.begin(), active_.end(), incoming_.begin(), incoming_.end(),
               std::back_inserter(merged_));
    std::swap(active_, merged_);
  }

  bool rising_;
  std::vector<Bounds> entries_;  // header bounds of each entry
  std::vector<Segment> segments_;  // in store order
  std::vector<int32_t> by_first_;  // segment numbers by the first line that may meet them
  size_t next_ = 0;                // in by_first_: the first segment not yet taken in
  std::vector<int32_t> active_;    // segments the current line may meet, in store order
  std::vector<int32_t> incoming_;
  std::vector<int32_t> merged_;
  std::vector<Joint> joints_;  // inner vertices of the entries, by sweep position
  size_t next_joint_ = 0;      // in joints_: the first not behind the sweep
  std::vector<Point> pair_;    // the crossings at one vertex
};

// Below this many crossings the exchange sort is as quick as any.
constexpr size_t kFewCrossings = 16;

// Sorts the crossings by x, each position against every later one, a
// later one of smaller x swapped in.  False, with the sort left
// unfinished, at the first two crossings that are one point: the line
// passes through a vertex there and cannot be paired.
//
// Every pair of equal points meets in that sort (when the first of them
// is put in its place, the other is still among those it is compared
// with), so it fails exactly when two crossings are one point.  When it
// does not fail and no two crossings share an x, it leaves them sorted by
// x, as any sort does; only crossings of one x and different y are left
// in an order of its own, and those lines are sorted its way.
bool sort_along_line(std::vector<Point>& crossings, std::vector<Point>& scratch) {
  const size_t n = crossings.size();
  if (n > kFewCrossings) {
    scratch.assign(crossings.begin(), crossings.end());
    std::sort(scratch.begin(), scratch.end(),
              [](Point a, Point b) { return a.x != b.x ? a.x < b.x : a.y < b.y; });
    bool shared_x = false;
    for (size_t i = 0; i + 1 < n; ++i) {
      if (scratch[i] == scratch[i + 1]) return false;
      if (scratch[i].x == scratch[i + 1].x) shared_x = true;
    }
    if (!shared_x) {
      std::swap(crossings, scratch);
      return true;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = i + 1; j < n; ++j) {
      if (crossings[j] == crossings[i]) return false;
      if (crossings[j].x < crossings[i].x) std::swap(crossings[i], crossings[j]);
    }
  }
  return true;
}

// The first and second crossing, the third and fourth, and so on, each
// pair a LINE kadr: the hatch inside the outlines, by the even-odd rule.
void draw_pairs(const std::vector<Point>& crossings, uint16_t attribute, ContourSink& sink) {
  for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
    const int16_t x[2] = {crossings[i].x, crossings[i + 1].x};
    const int16_t y[2] = {crossings[i].y, crossings[i + 1].y};
    sink.write_line(x, y, 2, attribute);
  }
}

// Hatches along one line; false when its crossings cannot be paired (an
// odd number of them, or two at one point), and then nothing is drawn.
bool hatch_along(Sweep& sweep, const HatchLine& line, uint16_t attribute, ContourSink& sink,
                 std::vector<Point>& crossings, std::vector<Point>& scratch) {
  if (sweep.surely_unpaired(line)) return false;
  sweep.collect(line, crossings);
  if (crossings.size() % 2 != 0) return false;
  if (!sort_along_line(crossings, scratch)) return false;
  draw_pairs(crossings, attribute, sink);
  return true;
}

}  // namespace

void hatch_contours(const ContourStore& store, const HatchSettings& settings, Console& console,
                    ContourSink& sink, std::vector<Point>& crossings) {
  if (settings.step == 0) return;  // no spacing: there is no hatching to do
  console.message("\r  Hatching     ");
  sink.write_colour(settings.pcb_output ? kDatabaseHatchColour : kHatchColour);

  const Box box = overall_box(store);
  const bool rising = settings.step > 0;
  const int32_t spacing = line_spacing(settings.step);
  // The first rising line passes through the box's corner (x_min, y_max),
  // the first falling one through (x_min, y_min).
  int32_t c = box.x_min - (box.y_max - box.y_min) - kOverreach;
  int32_t d = box.x_min + kOverreach;
  Sweep sweep(store, rising);
  std::vector<Point> scratch;
  int32_t attempt = 1;
  while (c < box.x_max) {
    console.message("\b\b\b\b%4d", static_cast<int>(attempt));
    const HatchLine line = hatch_line(c, d, box, rising);
    // A line that cannot be paired is moved one unit and collected again.
    const int32_t move =
        hatch_along(sweep, line, settings.attribute, sink, crossings, scratch) ? spacing : 1;
    c += move;
    d += move;
    ++attempt;
  }
  console.message("\r               \r");
}

}  // namespace mox
