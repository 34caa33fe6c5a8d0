// kadr_reader.h - brings one kadr at a time from the plot input into the
// KadrBuffer, reading ahead the header unit of the next.
#pragma once

#include <cstdint>

#include "plot/kadr.h"
#include "platform/file_io.h"

namespace mox {

class KadrReader {
 public:
  // Restart: the next read_kadr begins afresh on `input`.
  void restart(InputFile& input);

  // Reads the next kadr to offset 0 of buf and returns its length in words,
  // header included; 0 when there is no further kadr.  A kadr longer than
  // the data model allows is counted but stored only in part: its length
  // tells the caller to skip it.
  uint64_t read_kadr(KadrBuffer& buf);

  // Byte offset in the file being read at which the current kadr begins.
  int64_t kadr_position() const { return kadr_position_; }

 private:
  enum class State { Fresh, Reading, Ended };

  InputFile* input_ = nullptr;
  State state_ = State::Ended;
  size_t read_position_ = 0;  // bytes into the buffer
  int64_t file_position_ = 0;  // bytes of the file consumed
  int64_t kadr_position_ = 0;
};

}  // namespace mox
