// mapped_kadrs.h - frames a plot that lies mapped in memory, where it lies.
//
// The framing is the reader's: a kadr ends where the next unit whose first
// word is a type word begins, or at the last whole unit of the file; the
// first unit always begins a kadr, and a short last unit is not part of
// the plot.  Nothing is copied: a frame's `at` is its offset in the plot,
// and a kadr too long for the data model is framed whole like any other
// (its caller reads only its header unit).
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/word16.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"

namespace mox {

class MappedKadrs {
 public:
  MappedKadrs(const uint8_t* plot, uint64_t bytes);

  // Frames the next kadr; false when the plot has ended.
  bool next(KadrFrame& frame) {
    const size_t start = begin_;
    size_t at;
    if (start < last_) {
      // A type word begins the unit at last_: the scan needs no bound.
      at = start + kUnitBytes;
      while (!is_header_word(load_u16(plot_ + at))) at += kUnitBytes;
    } else if (start < end_) {
      at = end_;  // the last kadr runs to the last whole unit
    } else {
      return false;
    }
    frame.at = start;
    frame.payload_words = (at - start - kUnitBytes) / 2;
    frame.position = static_cast<int64_t>(start);
    begin_ = at;
    return true;
  }

  const uint8_t* kadr(const KadrFrame& frame) const { return plot_ + frame.at; }

  // Where the next kadr begins, and the way on from a later kadr's start
  // (a run framed elsewhere).
  size_t position() const { return begin_; }
  void resume_at(size_t at) { begin_ = at; }

 private:
  const uint8_t* plot_;
  size_t end_;         // end of the whole units
  size_t last_ = 0;    // the last unit after the first that begins a kadr; 0 for none
  size_t begin_ = 0;   // first byte not yet framed
};

}  // namespace mox
