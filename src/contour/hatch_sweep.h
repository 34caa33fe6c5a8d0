// hatch_sweep.h - the hatch lines swept over the store's segments.
//
// Each hatch line lies one or more units on from the one before, measured
// across the lines by its offset (y - x for rising lines, y + x for falling
// ones; the sweep position is the offset taken so that it grows).  A
// segment can meet only the lines whose offsets lie within its own range,
// so each line walks only the segments whose range holds it, in store
// order, and meets them as a walk over every segment would: the same
// crossings in the same order.
//
// Most lines of a board cannot be paired and are moved on by one unit:
// they pass through a vertex, where two crossings are one point, or they
// meet an odd number of segments.  Both are found without walking the
// line's segments: the segments that end on the line are looked at, and
// the segments that surely cross it are counted, not met.  A line that
// surely crosses two segments of the same ends in the same order (an
// outline that runs round over itself, as an ARC of many turns does)
// crosses them at one point: such lines are told by ranges too.
#pragma once

#include <cstdint>
#include <vector>

#include "base/point.h"
#include "contour/contour_store.h"
#include "contour/hatch_line.h"

namespace mox {

class HatchSweep {
 public:
  // The segments of the store's entries, for rising or falling lines.  The
  // store must stay as it is while the sweep is used.
  HatchSweep(const ContourStore& store, bool rising);

  // True when the line surely cannot be paired: two of its crossings are
  // one point, or it has an odd number of them.  False says nothing.  The
  // lines must be asked for in the order of the sweep.
  bool surely_unpaired(const hatching::HatchLine& line);

  // The crossings of the line with the segments, in store order.  An
  // entry whose box the line passes by is stepped over.  The lines must be
  // asked for in the order of the sweep.
  void collect(const hatching::HatchLine& line, std::vector<Point>& crossings);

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
  // A sweep position and a segment.
  struct Event {
    int32_t at;
    int32_t segment;
  };

  // Segments kept in store order while the sweep passes through their
  // ranges: each is taken in when the sweep reaches its first position and
  // let go after its last.
  class ActiveSet {
   public:
    void add(int32_t segment, int32_t first) { by_first_.push_back({first, segment}); }
    void ready();
    // The segments whose ranges hold `at`, in store order, each handed to
    // take(segment).
    template <typename Take>
    void walk(int32_t at, const std::vector<Segment>& segments, Take&& take);

   private:
    std::vector<Event> by_first_;  // by the first position of the range
    size_t next_ = 0;              // in by_first_: the first not yet taken in
    std::vector<int32_t> active_;  // in store order
    std::vector<int32_t> incoming_;
    std::vector<int32_t> merged_;
  };

  void add_segment(Point p, Point q, int32_t entry);
  int32_t at_of(const hatching::HatchLine& line) const {
    return rising_ ? -line.offset : line.offset;
  }
  int32_t position_of(Point v) const;
  // Appends the segment's crossing with the line to `out` when there is
  // one (the entry's box tested first, as the walk does); true if so.
  bool crossing(const hatching::HatchLine& line, int32_t segment, std::vector<Point>& out);
  void find_sure_twice();
  bool crosses_twice_sure(int32_t at);
  bool two_at_one_point(const hatching::HatchLine& line, int32_t at);
  bool odd_crossings(const hatching::HatchLine& line, int32_t at);

  bool rising_;
  std::vector<Bounds> entries_;    // header bounds of each entry
  std::vector<Segment> segments_;  // in store order
  ActiveSet all_;                  // every segment, for collecting
  // The segments that end on a line, by the position of the line through
  // each end.
  std::vector<Event> ends_;
  size_t next_end_ = 0;
  // Sure segments: those that cross every line from the first to the last
  // position of their own range, counted by those positions; their lines
  // one position outside the range may or may not cross them.
  std::vector<int32_t> sure_firsts_;
  std::vector<int32_t> sure_lasts_;
  size_t sure_started_ = 0;
  size_t sure_ended_ = 0;
  std::vector<Event> sure_edges_;  // one position before and after each range
  // Ranges of sure segments that stand twice or more, ends in the same
  // order: every line within one crosses two segments at one point.
  std::vector<int32_t> twice_firsts_;
  std::vector<int32_t> twice_lasts_;
  size_t twice_started_ = 0;
  size_t twice_ended_ = 0;
  std::vector<int32_t> sure_ids_;  // the sure segments, until their ranges are found
  size_t next_edge_ = 0;
  ActiveSet unsure_;                 // the other segments, met one by one
  std::vector<int32_t> on_line_;     // segments ending on the current line
  std::vector<Point> points_;        // their crossings
};

}  // namespace mox
