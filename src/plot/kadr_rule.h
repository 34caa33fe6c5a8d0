// kadr_rule.h - the length rule and payload walk of each kadr type.
//
// The one table of what a kadr of each type must hold: the processor tests
// every kadr read against it, and the picture tool draws exactly what the
// processor would keep.
#pragma once

#include <cstdint>

#include "plot/kadr_types.h"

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

//                                           minimum  step        coords  reversed
inline constexpr KadrRule kArc3Rule   {6,       6,          6,      false};
inline constexpr KadrRule kPvoidRule  {6,       2,          2,      true};
inline constexpr KadrRule kCvoidRule  {4,       4,          3,      false};
inline constexpr KadrRule kEopolyRule {0,       kWholeKadr, 0,      false};
inline constexpr KadrRule kFlshRule   {2,       2,          2,      false};
inline constexpr KadrRule kTextRule   {4,       kWholeKadr, 2,      false};
inline constexpr KadrRule kPolyRule   {6,       2,          2,      true};
inline constexpr KadrRule kArcRule    {6,       6,          3,      false};
inline constexpr KadrRule kCircRule   {6,       6,          3,      false};
inline constexpr KadrRule kFrecRule   {4,       4,          4,      false};
inline constexpr KadrRule kRectRule   {4,       4,          4,      false};
inline constexpr KadrRule kLineRule   {4,       2,          2,      false};
inline constexpr KadrRule kColorRule  {0,       kWholeKadr, 0,      false};

// The rule of a type word; none for WINDOW (it defines the window and is
// never tested against it) and for a type that is not known.
constexpr const KadrRule* find_kadr_rule(uint16_t type) {
  switch (type) {
    case kadr::ARC_3: return &kArc3Rule;
    case kadr::PVOID: return &kPvoidRule;
    case kadr::CVOID: return &kCvoidRule;
    case kadr::EOPOLY: return &kEopolyRule;
    case kadr::FLSH: return &kFlshRule;
    case kadr::TEXT: return &kTextRule;
    case kadr::POLY: return &kPolyRule;
    case kadr::ARC: return &kArcRule;
    case kadr::CIRC: return &kCircRule;
    case kadr::FREC: return &kFrecRule;
    case kadr::RECT: return &kRectRule;
    case kadr::LINE: return &kLineRule;
    case kadr::COLOR: return &kColorRule;
    default: return nullptr;
  }
}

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
