// kadr_table.h - what the dispatcher knows of each kadr type.
#pragma once

#include <cstdint>

#include "kadrs/handlers.h"
#include "plot/kadr_rule.h"

namespace mox {

struct KadrTypeInfo {
  uint16_t type;
  const KadrRule* rule;  // none for WINDOW: it is never tested
  KadrHandler handler;
};

// The entry of a type word, or none for a type that is not known.
const KadrTypeInfo* find_kadr_type(uint16_t type);

}  // namespace mox
