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

}  // namespace mox
