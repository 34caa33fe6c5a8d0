// word16.h - the 16-bit word arithmetic of plot files.
//
// Plot coordinates are signed 16-bit words whose sums and differences wrap
// modulo 65536; products are formed in 32 bits and divisions truncate toward
// zero.  These helpers make each width visible where a formula uses it.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace mox {

// Keep the low 16 bits of a value, read as signed.
constexpr int16_t wrap16(int32_t v) {
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(v)));
}

// Keep the low 16 bits of a value, read as unsigned.
constexpr uint16_t uwrap16(uint32_t v) { return static_cast<uint16_t>(v); }

// 16-bit wrapping sum and difference of signed words.
constexpr int16_t add16(int16_t a, int16_t b) { return wrap16(int32_t{a} + b); }
constexpr int16_t sub16(int16_t a, int16_t b) { return wrap16(int32_t{a} - b); }

// Truncating division in 32 bits (C++ division already truncates toward zero;
// the name says the formula relies on it).
constexpr int32_t div_trunc(int32_t a, int32_t b) { return a / b; }

// Little-endian words in a byte buffer, whatever the host order.  On a
// little-endian host a word is moved as it stands, in one load or store.
inline uint16_t load_u16(const uint8_t* p) {
  if constexpr (std::endian::native == std::endian::little) {
    uint16_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
  } else {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
  }
}
inline int16_t load_s16(const uint8_t* p) {
  return static_cast<int16_t>(load_u16(p));
}
inline void store_u16(uint8_t* p, uint16_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, sizeof v);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
  }
}
inline void store_s16(uint8_t* p, int16_t v) {
  store_u16(p, static_cast<uint16_t>(v));
}

}  // namespace mox
