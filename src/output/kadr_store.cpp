// kadr_store.cpp - the records of the sort queue's kadr copies.
#include "output/kadr_store.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/word16.h"

namespace mox {
namespace {

// A record's length: one word, or an escape word and two more for a kadr
// of 65535 bytes or more.
constexpr size_t length_bytes(size_t bytes) { return bytes < 0xFFFF ? 2 : 6; }

void put_length(uint8_t* p, size_t bytes) {
  if (bytes < 0xFFFF) {
    store_u16(p, static_cast<uint16_t>(bytes));
    return;
  }
  store_u16(p, 0xFFFF);
  store_u16(p + 2, static_cast<uint16_t>(bytes));
  store_u16(p + 4, static_cast<uint16_t>(bytes >> 16));
}

size_t get_length(const uint8_t* p) {
  const uint16_t first = load_u16(p);
  if (first != 0xFFFF) return first;
  return load_u16(p + 2) | (static_cast<size_t>(load_u16(p + 4)) << 16);
}

}  // namespace

KadrStore::~KadrStore() { std::free(data_); }

void KadrStore::grow(size_t needed) {
  size_t capacity = capacity_ < 4096 ? 4096 : capacity_;
  while (capacity < needed) capacity *= 2;
  void* data = std::realloc(data_, capacity);
  if (!data) throw std::bad_alloc();
  data_ = static_cast<uint8_t*>(data);
  capacity_ = capacity;
}

uint32_t KadrStore::add(const uint8_t* kadr, size_t bytes, uint32_t limit) {
  const size_t record = length_bytes(bytes) + bytes;  // even: kadrs are whole words
  if (size_ / 2 >= limit || (size_ + record) / 2 > limit) throw std::bad_alloc();
  if (size_ + record > capacity_) grow(size_ + record);
  const auto at = static_cast<uint32_t>(size_ / 2);
  put_length(data_ + size_, bytes);
  std::memcpy(data_ + size_ + length_bytes(bytes), kadr, bytes);
  size_ += record;
  return at;
}

const uint8_t* KadrStore::kadr(uint32_t at, size_t& bytes) const {
  const uint8_t* p = record(at);
  bytes = get_length(p);
  return p + length_bytes(bytes);
}

}  // namespace mox
