// dxf/outlines.h - hairline LINE kadrs joined into runs, and the closed runs
// sorted into filled areas and their holes.
//
// The contour engine writes each outline as LINE kadrs of width 0, at most
// 101 points each, every kadr starting where the one before it ended and
// the last point equal to the first.  The runs of one colour are joined
// back: a run that closes is an outline, one that does not stays a line.
// Outlines of one colour do not cross.  A hole lies inside its outline and
// runs the other way round; an outline inside another of the same sense,
// or inside a hole, is an area of its own.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/point.h"
#include "converters/common/outline_geometry.h"

namespace mox {

struct HairlineRun {
  std::vector<Point> points;  // closed runs end with their first point again
  bool dashed = false;
  bool closed() const { return points.size() >= 3 && points.front() == points.back(); }
};

// An area to fill: an outline and the holes directly inside it, as indices
// into the closed runs.
struct FillGroup {
  size_t outer = 0;
  std::vector<size_t> holes;
};

struct JoinedRuns {
  std::vector<HairlineRun> open;
  std::vector<HairlineRun> closed;
  std::vector<FillGroup> fills;  // only solid closed runs that enclose an area
};

class HairlineRuns {
 public:
  // One hairline kadr's points, at least one.
  void add(std::vector<Point> points, bool dashed);
  bool empty() const { return runs_.empty(); }
  // Joins the runs added since the last call, in the order of the plot
  // where it can: a kadr continues the run before it when it starts at its
  // end, else the first kadr that does; then sorts the outlines.
  JoinedRuns finish(bool fill);

 private:
  std::vector<HairlineRun> runs_;
};

}  // namespace mox
