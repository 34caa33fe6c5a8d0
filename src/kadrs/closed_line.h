// closed_line.h - a polygon outline as a closed LINE kadr.
#pragma once

#include "plot/kadr.h"

namespace mox {

struct Run;

// Builds, at the write cursor, a LINE kadr of attribute word 0 through the
// polygon's vertices and back to the first, and hands it to the LINE handler.
void emit_closed_line(Run& run, const KadrView& polygon);

}  // namespace mox
