// kadr_rule.h - the length rule and payload walk of a kadr type.
#pragma once

#include <cstdint>

namespace mox {

struct KadrRule {
  int16_t minimum;        // smallest payload length, in words
  int16_t step;           // words per step of the walk; kWholeKadr: one step
  int16_t coord_words;    // leading words of a step that are points (odd last: a length)
  bool reversed_by_mirror;  // polygon outlines keep their sense under -M
};

// A step longer than any kadr: the walk makes one step and any payload
// length from the minimum up is accepted.
constexpr int16_t kWholeKadr = 30000;

// True when a payload of n words has the rule's length: at least the
// minimum, and whole steps unless the kadr is walked whole.
constexpr bool fits_rule(const KadrRule& rule, int32_t n) {
  return n >= rule.minimum && (rule.step == kWholeKadr || n % rule.step == 0);
}

// The walk of a payload of n words that fits the rule, one step at a time:
// on_point(i) for each point (x at word i, y at word i + 1) in order, and
// on_length(i) for an odd last coordinate word of a step.  The walk stops
// at the first point for which on_point returns false, and then returns
// false itself.  Words of a step beyond its coordinates are not visited.
template <typename OnPoint, typename OnLength>
bool walk_rule(const KadrRule& rule, int32_t n, OnPoint&& on_point, OnLength&& on_length) {
  const bool whole = rule.step == kWholeKadr;
  const int32_t step = whole ? n : rule.step;
  for (int32_t s = 0; s < n; s += step) {
    int32_t c = 0;
    for (; c + 1 < rule.coord_words; c += 2)
      if (!on_point(s + c)) return false;
    if (c < rule.coord_words) on_length(s + c);
    if (whole) break;
  }
  return true;
}

}  // namespace mox
