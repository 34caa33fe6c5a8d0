// dxf/outlines.h - hairline LINE kadrs joined into runs, and the closed runs
// sorted into filled areas and their holes.
//
// The contour engine writes each outline as LINE kadrs of width 0, at most
// 101 points each, every kadr starting where the one before it ended and
// the last point equal to the first.  The runs of one colour are joined
// back: a run that comes back to its start is an outline, closed there (what
// follows is a run of its own), one that does not stays a line.  The solid
// outlines of a colour are filled together by the non-zero rule.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/point.h"
#include "converters/copper/outline_fill.h"

namespace mox {

struct HairlineRun {
  std::vector<Point> points;  // closed runs end with their first point again
  bool dashed = false;
  bool closed() const { return points.size() >= 3 && points.front() == points.back(); }
};

struct JoinedRuns {
  std::vector<HairlineRun> open;
  std::vector<HairlineRun> closed;
  std::vector<FilledIsland> fills;  // the area the solid closed runs enclose
};

class HairlineRuns {
 public:
  // One hairline kadr's points, at least one.
  void add(std::vector<Point> points, bool dashed);
  bool empty() const { return runs_.empty(); }
  // Joins the runs added since the last call, in the order of the plot
  // where it can: a kadr continues the run before it when it starts at its
  // end, else the first kadr that does; then fills the outlines.
  JoinedRuns finish(bool fill);

 private:
  std::vector<HairlineRun> runs_;
};

}  // namespace mox
