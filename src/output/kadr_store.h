// kadr_store.h - the kadr copies of the sort queue, each behind its length
// and the way to its exit point, one after another in one block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/point.h"

namespace mox {

class KadrStore {
 public:
  KadrStore() = default;
  ~KadrStore();
  KadrStore(const KadrStore&) = delete;
  KadrStore& operator=(const KadrStore&) = delete;

  // Copies a kadr of `bytes` bytes in, with its exit point; returns where
  // its record starts, in 2-byte units.  Throws std::bad_alloc when there
  // is no room, or when the record would start at or beyond `limit` units;
  // the store is then as it was.
  uint32_t add(const uint8_t* kadr, size_t bytes, Point entry, Point exit, uint32_t limit);

  // The record that starts at `at`: its first byte, its kadr, and the exit
  // point of a kadr queued with entry point `entry`.
  const uint8_t* record(uint32_t at) const { return data_ + 2 * static_cast<size_t>(at); }
  const uint8_t* kadr(uint32_t at, size_t& bytes) const;
  Point exit(uint32_t at, Point entry) const;

  void clear() { size_ = 0; }

 private:
  void grow(size_t needed);

  // Grown with realloc, which the system can do by remapping pages rather
  // than copying, so a large queue never holds its kadrs twice.
  uint8_t* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace mox
