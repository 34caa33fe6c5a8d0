// moved_kadrs.h - runs of kadrs of a mapped plot whose points a pass
// mirrors or rotates, moved four units at a time.
//
// Under -M and -R every payload unit of a kadr made of points changes the
// same way: its words swapped (rotation) and taken from the window's
// centre lines (a circle's radius, its unit after the centre, stays).  A
// run of such kadrs (found as unchanged_kadrs.h finds
// them, on the points as read) is copied out and moved whole; the type
// units stay as they are, a turned flash gets its turned attribute and a
// polygon outline its points reversed.  A moved unit whose first word
// would read as a type word makes the run fail: its kadrs then go the
// ordinary way, one by one.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "plot/kadr_types.h"
#include "plot/transform.h"

namespace mox {

// What a moved kadr needs besides its points.
enum class MovedFix : uint8_t {
  None,
  ReversePoints,  // the points in reverse order (a polygon outline, mirrored)
  FirstUnitOnly,  // each step a point and then words that stay (a circle's radius)
};

// Of every type word: its fix, and for FirstUnitOnly the units of a step;
// and the type of the kadrs whose attribute turns as the plot turns (a
// flash under -R), 0 for none.
struct MovedFixes {
  std::array<MovedFix, kLastHeaderWord - kFirstHeaderWord + 1> fix{};
  std::array<uint8_t, kLastHeaderWord - kFirstHeaderWord + 1> step_units{};
  uint16_t turned_type = 0;
  bool walked = false;  // some type has a fix: the run's kadrs are walked
};

// Writes the `bytes` bytes of whole kadrs at `from` to `to`, each payload
// unit mirrored and rotated as `t` says (no unit conversion), each kadr
// fixed as `fixes` says for its type.  False when a moved unit would read
// back as the start of a kadr; `to` then holds nothing of use.
bool move_run(const Transform& t, const MovedFixes& fixes, const uint8_t* from, size_t bytes,
              uint8_t* to);

}  // namespace mox
