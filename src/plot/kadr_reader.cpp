// kadr_reader.cpp - the framing of a plot file into kadrs.
//
// A kadr ends where the next unit whose first word is a type word begins,
// or at the end of the file; the first unit always begins a kadr.  Units
// come from a buffered file, never a system call per unit.
#include "plot/kadr_reader.h"

#include <cstring>

#include "plot/kadr_types.h"

namespace mox {

namespace {
// Beyond this many bytes a kadr is too long to handle; its further units
// are read over the same slot, so memory stays bounded.
constexpr size_t kStoredKadrBytes = 4 + 2 * static_cast<size_t>(kMaxPayloadWords + 1);
}  // namespace

void KadrReader::restart(InputFile& input) {
  input_ = &input;
  state_ = State::Fresh;
  read_position_ = 0;
  file_position_ = 0;
  kadr_position_ = 0;
}

uint64_t KadrReader::read_kadr(KadrBuffer& buf) {
  if (state_ == State::Ended) return 0;
  if (state_ == State::Reading) {
    // The header read ahead by the previous call starts this kadr.
    uint8_t* b = buf.data();
    std::memcpy(b, b + read_position_, kUnitBytes);
    read_position_ = kUnitBytes;
    kadr_position_ = file_position_ - kUnitBytes;
  } else {
    read_position_ = 0;
    kadr_position_ = file_position_;
  }
  uint64_t units = read_position_ / kUnitBytes;
  for (;;) {
    buf.reserve(read_position_ + kUnitBytes);
    uint8_t* unit = buf.data() + read_position_;
    size_t got = input_->read(unit, kUnitBytes);
    file_position_ += static_cast<int64_t>(got);
    if (got < static_cast<size_t>(kUnitBytes)) {
      state_ = State::Ended;  // a short last unit is not part of the plot
      return 2 * units;
    }
    if (units != 0 && is_header_word(load_u16(unit))) {
      state_ = State::Reading;
      return 2 * units;
    }
    ++units;
    if (read_position_ + kUnitBytes < kStoredKadrBytes) read_position_ += kUnitBytes;
  }
}

}  // namespace mox
