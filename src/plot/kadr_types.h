// kadr_types.h - type words and names of the kadrs of a plot file.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mox {

namespace kadr {
constexpr uint16_t WINDOW = 0x804E;
constexpr uint16_t ARC_3 = 0x807A;
constexpr uint16_t PVOID = 0x807E;
constexpr uint16_t CVOID = 0x807F;
constexpr uint16_t EOPOLY = 0x8080;
constexpr uint16_t FLSH = 0x8095;
constexpr uint16_t TEXT = 0x80A2;
constexpr uint16_t POLY = 0x80A3;
constexpr uint16_t ARC = 0x80A4;
constexpr uint16_t CIRC = 0x80A5;
constexpr uint16_t FREC = 0x80A6;
constexpr uint16_t RECT = 0x80A7;
constexpr uint16_t LINE = 0x80A8;
constexpr uint16_t COLOR = 0x80A9;
}  // namespace kadr

// A unit whose first word lies in this range begins a new kadr.
constexpr uint16_t kFirstHeaderWord = 0x8001;
constexpr uint16_t kLastHeaderWord = 0x82FF;
constexpr bool is_header_word(uint16_t w) {
  return w >= kFirstHeaderWord && w <= kLastHeaderWord;
}

// Bytes in one unit of a plot file: two words.
constexpr int kUnitBytes = 4;

// The listing name of a known kadr type ("LINE"), or empty for another word.
std::string_view kadr_name(uint16_t type);
// The type word of a listing name, if it is one.
std::optional<uint16_t> kadr_type_by_name(std::string_view name);

}  // namespace mox
