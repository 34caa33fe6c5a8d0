// colour_collection.cpp - one pass over the input per colour.
//
// Each pass copies the runs of one colour; `start` remembers the first run
// of a colour still to be collected, and `end` shrinks to the last place
// where the collected colour resumed, so later passes skip a tail that
// holds only colours already copied.  A COLOR kadr's payload units share
// the fate of its header: copied with it, or left out with it.
#include "output/colour_collection.h"

#include <algorithm>
#include <bitset>
#include <cstdint>
#include <vector>

#include "base/run_abort.h"
#include "base/word16.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

class Collector {
 public:
  Collector(Console& console, InputFile& input, ByteSink& out) : console_(console), input_(input), out_(out) {}

  void run_passes() {
    int64_t start = 0;
    int64_t end = input_.length();
    while (start < end) one_pass(start, end);
  }

 private:
  // Where the units of a COLOR kadr's payload go.
  enum class Payload { None, Copied, LeftOut };

  void one_pass(int64_t& start, int64_t& end) {
    int64_t pos = start;
    input_.seek(start);
    const int64_t limit = end;
    start = INT64_MAX;
    end = 0;
    current_ = -1;
    copying_ = true;
    payload_ = Payload::None;
    // The input is scanned a block at a time; the units copied from a block
    // leave in runs, one write per run.
    while (limit - pos >= kUnitBytes) {
      const int64_t whole_units = (limit - pos) / kUnitBytes * kUnitBytes;
      const size_t want = static_cast<size_t>(std::min<int64_t>(kBlockBytes, whole_units));
      const size_t got = input_.read(block_.data(), want) / kUnitBytes * kUnitBytes;
      size_t run_from = 0;
      for (size_t at = 0; at < got; at += kUnitBytes, pos += kUnitBytes) {
        if (!take_unit(block_.data() + at, pos, start, end)) {
          if (at > run_from) out_.write(block_.data() + run_from, at - run_from);
          run_from = at + kUnitBytes;
        }
      }
      if (got > run_from) out_.write(block_.data() + run_from, got - run_from);
      if (got < want) break;  // the file ended early
    }
    if (!copying_) end = limit;
  }

  // Settles one unit at pos and says whether it is copied.
  bool take_unit(const uint8_t* unit, int64_t pos, int64_t& start, int64_t& end) {
    const uint16_t type = load_u16(unit);
    const bool header = is_header_word(type) || pos == 0;
    if (!header) return payload_ == Payload::Copied || (payload_ == Payload::None && copying_);
    if (type != kadr::COLOR) {
      payload_ = Payload::None;
      return copying_;
    }
    const int colour = unit[3];  // the colour number, whatever the low byte
    if (current_ < 0) {
      if (collected_[colour]) {
        copying_ = false;
        payload_ = Payload::LeftOut;
        return false;
      }
      collected_[colour] = true;
      current_ = colour;
      copying_ = true;
      console_.message(" %d", colour);
      payload_ = Payload::Copied;
      return true;
    }
    if (colour == current_) {
      if (!copying_ && pos > end) end = pos;
      copying_ = true;
      payload_ = Payload::LeftOut;  // the colour goes on; its COLOR kadr is not repeated
      return false;
    }
    if (copying_ && pos < start) start = pos;
    copying_ = false;
    payload_ = Payload::LeftOut;
    return false;
  }

  static constexpr size_t kBlockBytes = size_t{1} << 16;

  Console& console_;
  InputFile& input_;
  ByteSink& out_;
  std::bitset<256> collected_;
  std::vector<uint8_t> block_ = std::vector<uint8_t>(kBlockBytes);
  // State of the pass under way.
  int current_ = -1;  // colour being collected, none yet
  bool copying_ = true;
  Payload payload_ = Payload::None;
};

}  // namespace

void collect_colours(Console& console, InputFile& input, const std::string& dir, TempFile& sorted) {
  if (!sorted.create(dir, ".srt")) abort_fatal(kTempFileMessage);
  console.message("  Color collection ");
  {
    FileSink out(sorted.take_fd(), sorted.files());
    Collector(console, input, out).run_passes();
    out.close();
  }
  input.close();
  if (!input.open(sorted.path())) abort_fatal(kTempFileMessage);
  console.message(" completed\n");
}

}  // namespace mox
