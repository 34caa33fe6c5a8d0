// kadr_reader.h - frames the plot input into kadrs.
//
// The input is read in large blocks into the reader's own buffer; a kadr is
// handed out where it lies in that buffer, so the kadrs of a plain pass are
// never copied on the way in.
#pragma once

#include <cstdint>

#include "platform/file_io.h"
#include "plot/kadr.h"
#include "plot/kadr_types.h"

namespace mox {

// One kadr of the plot file, as the reader found it.
struct KadrFrame {
  size_t at = 0;               // its header unit, in the reader's buffer
  uint64_t payload_words = 0;  // the words behind the header unit
  int64_t position = 0;        // byte offset in the file where it begins

  // Longer than the data model allows: only its header unit is to be read.
  bool too_long() const { return payload_words > static_cast<uint64_t>(kMaxPayloadWords); }
  uint64_t byte_length() const { return 2 * payload_words + 4; }
};

class KadrReader {
 public:
  KadrReader();

  // The next call of next() begins afresh on `input`, at its current place.
  void restart(InputFile& input);

  // Frames the next kadr; false when the plot has ended.  The kadr stays in
  // place, and may be changed there, until the next call.
  bool next(KadrFrame& frame) { return next_in_block(frame) || next_across_blocks(frame); }

  // The common case of next(): the kadr and the header after it lie in the
  // block, and nothing read so far moves.  False when the next kadr needs
  // the next block (or the plot has ended): next_across_blocks() then frames
  // it, and moves what the buffer holds.
  bool next_in_block(KadrFrame& frame) {
    // A header word stands behind the last unit read, so the scan needs no
    // bound of its own.
    const size_t start = begin_;
    if (start + kUnitBytes < end_) {
      const uint8_t* b = buf_.data();
      size_t at = start + kUnitBytes;
      while (!is_header_word(load_u16(b + at))) at += kUnitBytes;
      if (at < end_) {
        frame.at = start;
        frame.payload_words = (at - start - kUnitBytes) / 2;
        frame.position = base_ + static_cast<int64_t>(start);
        begin_ = at;
        return true;
      }
    }
    return false;
  }
  bool next_across_blocks(KadrFrame& frame);

  // The kadr of a frame that is not too long.
  KadrView view(const KadrFrame& frame) {
    return KadrView(buf_, frame.at, static_cast<int32_t>(frame.payload_words));
  }
  uint16_t header_word(const KadrFrame& frame, int i) const {
    return buf_.u16(frame.at + 2 * static_cast<size_t>(i));
  }
  // Whether the input held any byte since the restart, a short last unit
  // included: an input of a few bytes is not an empty plot.
  bool read_any_byte() const { return read_any_byte_; }

 private:
  size_t first_header_from(size_t at) const;
  bool read_more(size_t& start, size_t& scan);
  void mark_end();

  InputFile* input_ = nullptr;
  KadrBuffer buf_;
  size_t begin_ = 0;         // first byte not yet framed
  size_t end_ = 0;           // end of the whole units read
  int64_t base_ = 0;         // file offset of the buffer's first byte
  uint64_t dropped_ = 0;     // payload bytes of an over-long kadr not kept
  bool input_ended_ = true;
  bool ended_ = true;
  bool read_any_byte_ = false;
};

}  // namespace mox
