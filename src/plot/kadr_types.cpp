// kadr_types.cpp - names of the known kadr types.
#include "plot/kadr_types.h"

#include <array>
#include <utility>

namespace mox {

namespace {
constexpr std::array<std::pair<uint16_t, std::string_view>, 14> kNames{{
    {kadr::WINDOW, "WINDOW"}, {kadr::ARC_3, "ARC_3"}, {kadr::PVOID, "PVOID"},
    {kadr::CVOID, "CVOID"},   {kadr::EOPOLY, "EOPOLY"}, {kadr::FLSH, "FLSH"},
    {kadr::TEXT, "TEXT"},     {kadr::POLY, "POLY"},   {kadr::ARC, "ARC"},
    {kadr::CIRC, "CIRC"},     {kadr::FREC, "FREC"},   {kadr::RECT, "RECT"},
    {kadr::LINE, "LINE"},     {kadr::COLOR, "COLOR"},
}};
}  // namespace

std::string_view kadr_name(uint16_t type) {
  for (const auto& [word, name] : kNames)
    if (word == type) return name;
  return {};
}

std::optional<uint16_t> kadr_type_by_name(std::string_view name) {
  for (const auto& [word, n] : kNames)
    if (n == name) return word;
  return std::nullopt;
}

}  // namespace mox
