// table_apertures.h - the tools' aperture table as the copper's flash
// shapes, at a plot unit's length.
#pragma once

#include "converters/common/aperture_table.h"
#include "converters/copper/flash_shape.h"

namespace mox {

// Every number of the table, and every other number as `fallback` when
// there is one (--default-aperture), in plot units of `mm_per_unit`.
CopperApertures copper_apertures(const ApertureTable& table, const Aperture* fallback,
                                 double mm_per_unit);

}  // namespace mox
