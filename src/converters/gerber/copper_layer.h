// gerber/copper_layer.h - one colour's painted copper as Gerber: each
// island a dark region, its holes clear regions drawn right after it (so
// they clear nothing but the island's own holes), islands inside holes
// after those, then the kept flashes as D03 of their apertures.
#pragma once

#include <cstdint>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/copper/colour_copper.h"
#include "converters/copper/copper_plot.h"
#include "converters/gerber/writer.h"

namespace mox {

// `unit_nm`: the length of a plot unit.  Flashes name their table's
// apertures (`fallback` for the numbers it lacks), with D codes equal to
// the aperture numbers from 10 on.
void write_copper(GerberWriter& writer, const std::vector<CopperRegion>& regions,
                  const std::vector<KeptFlash>& flashes, const ApertureTable& table,
                  const Aperture* fallback, int64_t unit_nm);

}  // namespace mox
