// kadr_store.cpp - the records of the sort queue's kadr copies.
//
// A record is a head word, the exit point when the kadr does not tell it,
// and the kadr.  The head word's two low bits say where the exit point is:
// at the entry point (a flash, a hairline drawn back), at the kadr's last
// point (a wide line), or written out; its other bits the kadr's length in
// words, or an escape followed by two words of the length in bytes for a
// kadr too long for them.  Most kadrs thus cost one word beyond
// themselves, and the sort's node needs no room for the exit.
#include "output/kadr_store.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "base/word16.h"

namespace mox {
namespace {

enum ExitKind : uint16_t { kAtEntry = 0, kAtLastPoint = 1, kWrittenOut = 2 };

constexpr uint16_t kLengthEscape = 0x3FFF;

constexpr bool fits_head(size_t bytes) { return bytes / 2 < kLengthEscape; }
constexpr size_t length_bytes(size_t bytes) { return fits_head(bytes) ? 2 : 6; }

Point load_point(const uint8_t* p) {
  return {load_s16(p), load_s16(p + 2)};
}

ExitKind exit_kind(const uint8_t* kadr, size_t bytes, Point entry, Point exit) {
  if (exit == entry) return kAtEntry;
  if (bytes >= 8 && load_point(kadr + bytes - 4) == exit) return kAtLastPoint;
  return kWrittenOut;
}

void put_head(uint8_t* p, size_t bytes, ExitKind kind) {
  if (fits_head(bytes)) {
    store_u16(p, static_cast<uint16_t>((bytes / 2) << 2 | kind));
    return;
  }
  store_u16(p, static_cast<uint16_t>(kLengthEscape << 2 | kind));
  store_u16(p + 2, static_cast<uint16_t>(bytes));
  store_u16(p + 4, static_cast<uint16_t>(bytes >> 16));
}

size_t get_length(const uint8_t* p) {
  const uint16_t words = load_u16(p) >> 2;
  if (words != kLengthEscape) return 2 * size_t{words};
  return load_u16(p + 2) | (static_cast<size_t>(load_u16(p + 4)) << 16);
}

ExitKind get_kind(const uint8_t* p) { return static_cast<ExitKind>(load_u16(p) & 3); }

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

uint32_t KadrStore::add(const uint8_t* kadr, size_t bytes, Point entry, Point exit, uint32_t limit) {
  const ExitKind kind = exit_kind(kadr, bytes, entry, exit);
  const size_t head = length_bytes(bytes) + (kind == kWrittenOut ? 4 : 0);
  const size_t record = head + bytes;  // even: kadrs are whole words
  if (size_ / 2 >= limit || (size_ + record) / 2 > limit) throw std::bad_alloc();
  if (size_ + record > capacity_) grow(size_ + record);
  const auto at = static_cast<uint32_t>(size_ / 2);
  uint8_t* p = data_ + size_;
  put_head(p, bytes, kind);
  if (kind == kWrittenOut) {
    store_u16(p + length_bytes(bytes), static_cast<uint16_t>(exit.x));
    store_u16(p + length_bytes(bytes) + 2, static_cast<uint16_t>(exit.y));
  }
  std::memcpy(p + head, kadr, bytes);
  size_ += record;
  return at;
}

const uint8_t* KadrStore::kadr(uint32_t at, size_t& bytes) const {
  const uint8_t* p = record(at);
  bytes = get_length(p);
  return p + length_bytes(bytes) + (get_kind(p) == kWrittenOut ? 4 : 0);
}

Point KadrStore::exit(uint32_t at, Point entry) const {
  const uint8_t* p = record(at);
  switch (get_kind(p)) {
    case kAtEntry: return entry;
    case kWrittenOut: return load_point(p + length_bytes(get_length(p)));
    default: {
      size_t bytes = 0;
      const uint8_t* k = kadr(at, bytes);
      return load_point(k + bytes - 4);
    }
  }
}

}  // namespace mox
