// dxf/shapes.h - the curved outlines of a DXF drawing as bulged polyline
// paths: arcs, circles and the shapes of apertures, in nanometres.
#pragma once

#include <cstdint>

#include "converters/common/aperture_table.h"
#include "converters/dxf/writer.h"

namespace mox {

// The circle about (cx, cy): two half circles, closed.
DxfPath circle_path(int64_t cx, int64_t cy, int64_t r);

// The arc counter-clockwise from `start_deg` through `sweep_deg` (above 0;
// 360 or more is the whole circle, closed), in pieces of at most a half
// circle.
DxfPath arc_path(int64_t cx, int64_t cy, int64_t r, double start_deg, double sweep_deg);

// The outline of an aperture about the origin at orientation 0, one plot
// unit being `unit_nm` nanometres; empty when its sizes come to nothing.
DxfPath aperture_path(const Aperture& a, int64_t unit_nm);

// Twice the signed area of a closed path of straight edges (bulges are not
// counted), in square nanometres as a double: the sign is the sense.
double twice_area(const DxfPath& path);

}  // namespace mox
