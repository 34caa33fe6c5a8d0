// kadr_table.cpp - the handler of each kadr type, found by its type word.
#include "kadrs/kadr_table.h"

#include <array>

#include "plot/kadr_types.h"

namespace mox {

namespace {

struct Entry {
  uint16_t type;
  KadrHandler handler;
};

constexpr std::array<Entry, 14> kHandlers{{
    {kadr::WINDOW, window_handler}, {kadr::ARC_3, arc_3_handler},
    {kadr::PVOID, pvoid_handler},   {kadr::CVOID, cvoid_handler},
    {kadr::EOPOLY, eopoly_handler}, {kadr::FLSH, flsh_handler},
    {kadr::TEXT, text_handler},     {kadr::POLY, poly_handler},
    {kadr::ARC, arc_handler},       {kadr::CIRC, circ_handler},
    {kadr::FREC, frec_handler},     {kadr::RECT, rect_handler},
    {kadr::LINE, line_handler},     {kadr::COLOR, color_handler},
}};

constexpr std::array<KadrTypeInfo, detail::kTypeRange> make_index() {
  std::array<KadrTypeInfo, detail::kTypeRange> index{};
  for (const Entry& e : kHandlers)
    index[e.type - kFirstHeaderWord] = KadrTypeInfo{find_kadr_rule(e.type), e.handler};
  return index;
}

}  // namespace

constexpr std::array<KadrTypeInfo, detail::kTypeRange> detail::kTypeIndex = make_index();

}  // namespace mox
