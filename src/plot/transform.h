// transform.h - window test and coordinate transforms of the kadrs read.
#pragma once

#include <cstdint>

#include "plot/kadr.h"
#include "plot/kadr_rule.h"

namespace mox {

struct Run;

// Applies a length rule and the window test to the current kadr; an
// accepted kadr has its points mirrored, rotated and converted in place.
bool check_kadr(Run& run, const KadrRule& rule, KadrView k);

// The -V conversion of one coordinate or length word; unchanged without -V.
int16_t convert_units(const Run& run, int16_t v);

}  // namespace mox
