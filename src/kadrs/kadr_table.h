// kadr_table.h - what the dispatcher knows of each kadr type.
#pragma once

#include <array>
#include <cstdint>

#include "kadrs/handlers.h"
#include "plot/kadr_rule.h"

namespace mox {

struct Run;

struct KadrTypeInfo {
  const KadrRule* rule = nullptr;  // none for WINDOW: it is never tested
  KadrHandler handler = nullptr;
};

namespace detail {
// Type words are looked up through an index over the header range, so the
// dispatch of a kadr is one array access.
constexpr int kTypeRange = kLastHeaderWord - kFirstHeaderWord + 1;
extern const std::array<KadrTypeInfo, kTypeRange> kTypeIndex;
}  // namespace detail

// The entry of a type word, or none for a type that is not known.
inline const KadrTypeInfo* find_kadr_type(uint16_t type) {
  if (!is_header_word(type)) return nullptr;
  const KadrTypeInfo& info = detail::kTypeIndex[type - kFirstHeaderWord];
  return info.handler ? &info : nullptr;
}

// How a plain pass (plot output, no sort, no listing beyond -D) may treat a
// kadr of a type once it has passed its check (and, at -D, been listed):
// where its handler would only write it as read, the dispatcher writes it
// itself, in runs of whole kadrs.
enum class PlainPass : uint8_t {
  Handler,      // the handler is needed
  AsRead,       // written as it stands after the check
  TurnedFlash,  // a FLSH kadr under -R: its orientation turned, then written
  Colour,       // a COLOR kadr: its colour recorded, then written as read
  Polygon,      // a POLY kadr of at most kShortPolygonWords: written as read;
                // dropped, it takes the next EOPOLY with it
  PolygonEnd,   // an EOPOLY kadr: written as read unless its polygon was dropped
  FilledRect,   // a FREC kadr: each rectangle written as a POLY kadr and its EOPOLY
};

// The longest POLY kadr, in payload words, that is written without the
// report of a long polygon.
constexpr int32_t kShortPolygonWords = 200;

// The treatment of a type word in this run; Handler outside a plain pass.
PlainPass plain_pass(const Run& run, uint16_t type);

}  // namespace mox
