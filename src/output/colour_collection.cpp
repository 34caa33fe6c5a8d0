// colour_collection.cpp - one pass over the input per colour.
//
// Each pass copies the runs of one colour; `start` remembers the first run
// of a colour still to be collected, and `end` shrinks to the last place
// where the collected colour resumed, so later passes skip a tail that
// holds only colours already copied.  A COLOR kadr's payload units share
// the fate of its header: copied with it, or left out with it.
#include "output/colour_collection.h"

#include <bitset>
#include <cstdint>

#include "driver/run.h"
#include "driver/run_abort.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

class Collector {
 public:
  Collector(Run& run, InputFile& input, ByteSink& out) : run_(run), input_(input), out_(out) {}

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
    int current = -1;  // colour being collected in this pass, none yet
    bool copying = true;
    Payload payload = Payload::None;
    uint8_t unit[kUnitBytes];
    while (pos + kUnitBytes <= limit && input_.read(unit, kUnitBytes) == kUnitBytes) {
      uint16_t type = load_u16(unit);
      bool header = is_header_word(type) || pos == 0;
      if (!header) {
        if (payload == Payload::Copied || (payload == Payload::None && copying))
          out_.write(unit, kUnitBytes);
      } else if (type == kadr::COLOR) {
        int colour = unit[3];  // the colour number, whatever the low byte
        if (current < 0) {
          if (!collected_[colour]) {
            collected_[colour] = true;
            current = colour;
            copying = true;
            run_.console.message(" %d", colour);
            out_.write(unit, kUnitBytes);
            payload = Payload::Copied;
          } else {
            copying = false;
            payload = Payload::LeftOut;
          }
        } else if (colour == current) {
          if (!copying && pos > end) end = pos;
          copying = true;
          payload = Payload::LeftOut;  // the colour goes on; its COLOR kadr is not repeated
        } else {
          if (copying && pos < start) start = pos;
          copying = false;
          payload = Payload::LeftOut;
        }
      } else {
        payload = Payload::None;
        if (copying) out_.write(unit, kUnitBytes);
      }
      pos += kUnitBytes;
    }
    if (!copying) end = limit;
  }

  Run& run_;
  InputFile& input_;
  ByteSink& out_;
  std::bitset<256> collected_;
};

}  // namespace

void collect_colours(Run& run, InputFile& input, const std::string& dir, TempFile& sorted) {
  if (!sorted.create(dir, ".srt")) abort_fatal(kTempFileMessage);
  run.console.message("  Color collection ");
  {
    FileSink out(sorted.take_fd());
    Collector(run, input, out).run_passes();
    out.close();
  }
  input.close();
  if (!input.open(sorted.path())) abort_fatal(kTempFileMessage);
  run.console.message(" completed\n");
}

}  // namespace mox
