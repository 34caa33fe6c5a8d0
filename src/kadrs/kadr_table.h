// kadr_table.h - what the dispatcher knows of each kadr type.
#pragma once

#include <array>
#include <cstdint>

#include "kadrs/handlers.h"
#include "plot/kadr_rule.h"

namespace mox {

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

}  // namespace mox
