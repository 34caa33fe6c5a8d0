// unchanged_kadrs.h - runs of kadrs of a mapped plot that a plain pass
// writes exactly as they lie.
//
// In a pass that moves no point, most kadrs are written as read once they
// pass their length rule and the window test.  Such a kadr needs no look
// at its points one by one: a kadr none of whose payload units, read as a
// point, lies outside the window has every point inside, whatever its
// type.  So the plot is looked at 64 units at a time, two masks at once:
// the units that begin a kadr, and the units outside the window.  A run
// ends at the first kadr that needs more (a handler, a unit outside, a
// length off its rule, too long); that kadr is settled the ordinary way.
// Where none of the 64 units lies outside, a kadr's type and length are
// tested by one lookup: a word of bits per type, one for each short length
// it passes with.
// The framing is the reader's, as in mapped_kadrs.h.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "plot/kadr_types.h"
#include "plot/window.h"

namespace mox {

// What a run may do with a kadr of a type once it is kept.
enum class RunEffect : uint8_t {
  Stop,        // the kadr ends the run (it needs its handler)
  Pass,        // written as read
  Colour,      // written as read; its colour is the run's colour from here
  PolygonEnd,  // an EOPOLY: written as read unless the polygon it ends was dropped
};

// The length rule of a type as a run tests it.
struct RunRule {
  RunEffect effect = RunEffect::Stop;
  uint8_t step_units = 1;  // payload units per step of the rule (1, 2 or 3); 0: the kadr is one step
  int32_t minimum = 0;     // payload words, at least
  int32_t maximum = 0;     // payload words, at most
};

// The rule of every type word, for one pass.
using RunRules = std::array<RunRule, kLastHeaderWord - kFirstHeaderWord + 1>;

// A run of kadrs passed: [from, end) of the plot, `kadrs` of them, and the
// colour of the last COLOR kadr among them (-1: none).
struct UnchangedRun {
  size_t end = 0;
  uint64_t kadrs = 0;
  int colour = -1;
};

class UnchangedKadrs {
 public:
  // plot: the mapped plot, `bytes` long; whole units only are framed.
  UnchangedKadrs(const uint8_t* plot, uint64_t bytes, const RunRules& rules);

  // The run from the kadr at `from` (a kadr starts there), looking no
  // further than `limit`: it ends where a kadr must be settled the ordinary
  // way, or at the start of the kadr whose end is not yet seen.  `end_dropped`
  // says that the next EOPOLY ends a dropped polygon.
  UnchangedRun run_from(size_t from, size_t limit, const Window& window, bool end_dropped);

 private:
  void load_chunk(size_t base, const Window& window);

  // A RunRule in payload units, as the run tests it.
  struct Rule {
    uint32_t fewest_units = 0;
    uint32_t units_span = 0;  // units - fewest_units at most
    uint8_t odd_units = 0;    // 1: a step is two units
    bool thirds = false;      // a step is three units
    RunEffect effect = RunEffect::Stop;
  };

  // Whether a kadr of `units` payload units keeps the rule.
  static bool rule_allows(const Rule& rule, uint32_t units) {
    // Every part is cheap; the branch on their sum is nearly always taken
    // the same way.
    const bool whole_steps = (units & rule.odd_units) == 0 && (!rule.thirds || units % 3 == 0);
    return whole_steps & (units - rule.fewest_units <= rule.units_span);
  }

  static constexpr size_t kTypeCount = kLastHeaderWord - kFirstHeaderWord + 1;
  // Kadrs of this many payload units or more are looked at one by one.
  static constexpr size_t kLongUnits = 62;
  // In a type's word of short lengths: the bit that says it is COLOR's.
  static constexpr uint64_t kColourBit = uint64_t{1} << 63;

  const uint8_t* plot_;
  size_t whole_;
  std::array<Rule, kTypeCount> rules_;
  // Of each type, bit u set when a kadr of u payload units passes, for u
  // below kLongUnits (bit kLongUnits never), and kColourBit for COLOR's.
  std::array<uint64_t, kTypeCount> short_lengths_{};
  // The 64 units from chunk_ (a multiple of 256 bytes) as last looked at.
  size_t chunk_ = SIZE_MAX;
  Window chunk_window_{};
  uint64_t headers_ = 0;
  uint64_t outside_ = 0;
  // The window's low corner four times, then its high corner.
  alignas(16) int16_t bounds_[16] = {};
  bool bounds_set_ = false;
};

}  // namespace mox
