// kadr.h - the kadr layout, the KadrBuffer and the views handlers work on.
//
// A kadr is a type word, an attribute word (low byte t, high byte w) and
// payload words.  A KadrBuffer holds kadrs one after another: the reader's
// holds the kadrs read from the plot file, the run's the kadrs that
// handlers generate, stacked like their nested calls.  A buffer grows when
// a kadr needs more room, so handlers address kadrs by their offset
// (KadrView), never by a pointer that a growth could leave dangling.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "base/point.h"
#include "base/word16.h"

namespace mox {

// The longest payload, in words, that a kadr of the plot file may have.
constexpr int32_t kMaxPayloadWords = 32767;

class KadrBuffer {
 public:
  KadrBuffer() : bytes_(8192) {}

  // Makes the buffer at least `end` bytes long, keeping its contents.
  void reserve(size_t end) {
    if (end > bytes_.size()) bytes_.resize(std::max(end, 2 * bytes_.size()));
  }
  size_t size() const { return bytes_.size(); }
  uint8_t* data() { return bytes_.data(); }
  const uint8_t* data() const { return bytes_.data(); }

  uint16_t u16(size_t at) const { return load_u16(&bytes_[at]); }
  int16_t s16(size_t at) const { return load_s16(&bytes_[at]); }
  void put(size_t at, uint16_t v) { store_u16(&bytes_[at], v); }

 private:
  std::vector<uint8_t> bytes_;
};

// A point's two words stored at once: a later reader that takes the point
// as one 4-byte unit (the DXB items) then finds it whole, where two 2-byte
// stores would make that load wait for both.
inline void store_point(uint8_t* p, int16_t x, int16_t y) {
  if constexpr (std::endian::native == std::endian::little) {
    const uint32_t v = uint32_t{static_cast<uint16_t>(x)} | uint32_t{static_cast<uint16_t>(y)} << 16;
    std::memcpy(p, &v, sizeof v);
  } else {
    store_s16(p, x);
    store_s16(p + 2, y);
  }
}

// Points stored as little-endian x, y words, read in place.
struct PointWords {
  const uint8_t* bytes;
  int32_t count;
  Point operator[](int32_t i) const {
    const uint8_t* p = bytes + 4 * static_cast<size_t>(i);
    return Point{load_s16(p), load_s16(p + 2)};
  }
};

// One kadr in the KadrBuffer: its offset and its payload length in words.
class KadrView {
 public:
  KadrView(KadrBuffer& buf, size_t at, int32_t payload_length)
      : buf_(&buf), at_(static_cast<uint32_t>(at)), n_(payload_length) {}

  size_t at() const { return at_; }
  int32_t payload_length() const { return n_; }
  int32_t point_count() const { return n_ / 2; }
  // Bytes of the whole kadr, header included.
  size_t byte_length() const { return 2 * static_cast<size_t>(n_) + 4; }
  // Valid until the buffer next grows: hand it on at once.
  const uint8_t* bytes() const { return buf_->data() + at_; }
  uint8_t* bytes() { return buf_->data() + at_; }
  // The points of the payload, for a reader that takes them as plain data.
  PointWords points() const { return PointWords{bytes() + 4, point_count()}; }

  uint16_t type() const { return buf_->u16(at_); }
  uint16_t attr() const { return buf_->u16(at_ + 2); }
  uint8_t t() const { return static_cast<uint8_t>(attr()); }
  uint8_t w() const { return static_cast<uint8_t>(attr() >> 8); }
  void set_attr(uint16_t v) { buf_->put(at_ + 2, v); }

  int16_t word(int32_t i) const { return buf_->s16(word_at(i)); }
  uint16_t uword(int32_t i) const { return buf_->u16(word_at(i)); }
  void set_word(int32_t i, int16_t v) { buf_->put(word_at(i), static_cast<uint16_t>(v)); }

  // Point i: payload words 2i and 2i + 1.
  Point point(int32_t i) const { return {word(2 * i), word(2 * i + 1)}; }
  void set_point(int32_t i, Point p) {
    set_word(2 * i, p.x);
    set_word(2 * i + 1, p.y);
  }
  // The ends of the polyline; (0, 0) for a kadr without points.
  Point first_point() const { return point_count() ? point(0) : Point{0, 0}; }
  Point last_point() const { return point_count() ? point(point_count() - 1) : Point{0, 0}; }

 private:
  size_t word_at(int32_t i) const { return at_ + 4 + 2 * static_cast<size_t>(i); }

  // Sixteen bytes, so a view is handed to a handler in two registers.
  KadrBuffer* buf_;
  uint32_t at_;  // a buffer never reaches 4 GiB: it holds a few kadrs
  int32_t n_;
};

// Builds a generated kadr at the write cursor of the OutKadrBuffer,
// growing the buffer as needed; the cursor itself is not moved.
class KadrBuilder {
 public:
  KadrBuilder(KadrBuffer& buf, size_t at) : buf_(&buf), at_(at) { buf.reserve(at + 4); }

  void header(uint16_t type, uint16_t attr) {
    buf_->put(at_, type);
    buf_->put(at_ + 2, attr);
    n_ = 0;
  }
  void push(int16_t w) {
    size_t pos = at_ + 4 + 2 * static_cast<size_t>(n_);
    buf_->reserve(pos + 2);
    buf_->put(pos, static_cast<uint16_t>(w));
    ++n_;
  }
  void push(Point p) { push_point(p.x, p.y); }
  // Both words of a point, the room for them made once.
  void push_point(int16_t x, int16_t y) {
    const size_t pos = at_ + 4 + 2 * static_cast<size_t>(n_);
    buf_->reserve(pos + 4);
    store_point(buf_->data() + pos, x, y);
    n_ += 2;
  }
  // Room for `words` payload words from the start of the payload, written
  // in place; set_payload_length then says how many were written.  The
  // pointer is good until the buffer next grows.
  uint8_t* payload_room(int64_t words) {
    buf_->reserve(at_ + 4 + 2 * static_cast<size_t>(words));
    return buf_->data() + at_ + 4;
  }
  void set_payload_length(int32_t words) { n_ = words; }
  // Drops the payload, keeping the header for the next group.
  void clear_payload() { n_ = 0; }
  int32_t payload_length() const { return n_; }
  KadrView view() const { return KadrView(*buf_, at_, n_); }

 private:
  KadrBuffer* buf_;
  size_t at_;
  int32_t n_ = 0;
};

}  // namespace mox
