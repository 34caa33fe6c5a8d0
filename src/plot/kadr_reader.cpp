// kadr_reader.cpp - the framing of a plot file into kadrs.
//
// A kadr ends where the next unit whose first word is a type word begins,
// or at the end of the file; the first unit always begins a kadr, and a
// short last unit is not part of the plot.  The scan for the next type
// word runs over the block in the buffer; only a kadr that straddles the
// end of the block is moved to the front before the next block is read.
#include "plot/kadr_reader.h"

#include <cstring>

namespace mox {

namespace {

// Bytes read from the file at a time.
constexpr size_t kBlockBytes = size_t{1} << 18;

// A kadr up to this size is kept whole while the next block is read; the
// further units of a longer one are dropped, so memory stays bounded.
constexpr size_t kStoredKadrBytes = 4 + 2 * static_cast<size_t>(kMaxPayloadWords + 1);

}  // namespace

KadrReader::KadrReader() { buf_.reserve(kStoredKadrBytes + 2 * kUnitBytes + kBlockBytes); }

void KadrReader::restart(InputFile& input) {
  input_ = &input;
  begin_ = end_ = 0;
  base_ = 0;
  dropped_ = 0;
  input_ended_ = false;
  ended_ = false;
  read_any_byte_ = false;
  mark_end();
}

// The sentinel: the first word behind the units read is a type word.
void KadrReader::mark_end() { buf_.put(end_, kFirstHeaderWord); }

// The first unit at or after `at` that begins a kadr, or the end of the
// units read.
size_t KadrReader::first_header_from(size_t at) const {
  const uint8_t* b = buf_.data();
  while (!is_header_word(load_u16(b + at))) at += kUnitBytes;
  return at;
}

// Moves the kadr begun at `start` to the front (keeping only its header
// when it has grown too long) and reads the next block behind it; `start`
// and `scan` follow the move.  False when the file has no more units.
bool KadrReader::read_more(size_t& start, size_t& scan) {
  uint8_t* b = buf_.data();
  if (scan - start > kStoredKadrBytes) {
    dropped_ += scan - start - kUnitBytes;
    std::memmove(b, b + start, kUnitBytes);
    base_ += static_cast<int64_t>(scan - kUnitBytes);
    end_ = kUnitBytes;
    scan = kUnitBytes;
  } else {
    std::memmove(b, b + start, end_ - start);
    base_ += static_cast<int64_t>(start);
    end_ -= start;
    scan -= start;
  }
  start = 0;
  size_t got = 0;
  if (!input_ended_) {
    // Whole units only, and room for the sentinel behind them.
    const size_t want = (buf_.size() - end_ - kUnitBytes) / kUnitBytes * kUnitBytes;
    got = input_->read(b + end_, want);
    read_any_byte_ = read_any_byte_ || got > 0;
    if (got < want) {
      input_ended_ = true;
      got -= got % kUnitBytes;  // a short last unit is not part of the plot
    }
    end_ += got;
  }
  mark_end();
  return got > 0;
}

bool KadrReader::next_across_blocks(KadrFrame& frame) {
  if (ended_) return false;
  size_t start = begin_;
  size_t scan = start;
  if (start == end_) {
    read_more(start, scan);
    if (start == end_) {
      ended_ = true;  // no further whole unit
      return false;
    }
  }
  frame.position = base_ + static_cast<int64_t>(start);
  dropped_ = 0;
  scan = start + kUnitBytes;  // the first unit begins the kadr, whatever it holds
  for (;;) {
    scan = first_header_from(scan);
    if (scan < end_) break;
    if (!read_more(start, scan)) {
      ended_ = true;  // the kadr runs to the last whole unit of the file
      break;
    }
  }
  frame.at = start;
  frame.payload_words = (scan - start - kUnitBytes + dropped_) / 2;
  begin_ = scan;
  return true;
}

}  // namespace mox
