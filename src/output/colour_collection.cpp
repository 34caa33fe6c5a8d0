// colour_collection.cpp - the kadrs of each colour, gathered in one pass.
//
// The pass notes, for every colour in the order it first appears, the runs
// of the input that belong to it: its first COLOR kadr and every kadr
// under it wherever the colour goes on.  A later COLOR kadr of a colour
// already seen is left out with its payload units; the kadrs before the
// first COLOR kadr lead the copy.  Then the runs are copied colour after
// colour.  A short last unit is not part of the plot.
#include "output/colour_collection.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "base/run_abort.h"
#include "base/word16.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// Bytes of the input that go to the copy together.
struct Span {
  int64_t at;
  int64_t bytes;
};

class Collector {
 public:
  Collector(Console& console, InputFile& input) : console_(console), input_(input) {
    colours_.reserve(256);  // every colour number once: current_ stays put
  }

  void scan() {
    const int64_t length = input_.length() / kUnitBytes * kUnitBytes;
    const uint8_t* mapped = input_.map();
    std::vector<uint8_t> block(mapped ? 0 : kBlockBytes);
    if (!mapped) input_.seek(0);
    for (int64_t from = 0; from < length;) {
      const uint8_t* units;
      int64_t count;
      if (mapped) {
        units = mapped + from;
        count = std::min(kMappedStretch, length - from);
      } else {
        const size_t want = static_cast<size_t>(std::min<int64_t>(kBlockBytes, length - from));
        count = static_cast<int64_t>(input_.read(block.data(), want) / kUnitBytes * kUnitBytes);
        units = block.data();
        if (count == 0) break;  // the file ended early
      }
      take_units(units, count, from);
      input_.release_mapped(from, count);
      from += count;
    }
  }

  void copy(ByteSink& out) {
    const uint8_t* mapped = input_.map();
    std::vector<uint8_t> block(mapped ? 0 : kBlockBytes);
    auto copy_spans = [&](const std::vector<Span>& spans) {
      int64_t released = 0;  // the pages before it are let go
      for (const Span& s : spans) {
        if (mapped) {
          out.write(mapped + s.at, static_cast<size_t>(s.bytes));
          if (s.at - released >= kMappedStretch) {
            input_.release_mapped(released, s.at - released);
            released = s.at;
          }
          continue;
        }
        input_.seek(s.at);
        for (int64_t done = 0; done < s.bytes;) {
          const size_t want = static_cast<size_t>(std::min<int64_t>(kBlockBytes, s.bytes - done));
          const size_t got = input_.read(block.data(), want);
          if (got == 0) return;  // the file ended early
          out.write(block.data(), got);
          done += static_cast<int64_t>(got);
        }
      }
    };
    copy_spans(lead_);
    for (const std::vector<Span>& spans : colours_) {
      copy_spans(spans);
      input_.release_mapped(0, input_.length());
    }
  }

 private:
  // Settles `count` bytes of units that lie at pos in the input.  Between
  // the units that change where units go (a COLOR kadr; any header after
  // a left-out COLOR kadr; the input's first unit), the units go together.
  void take_units(const uint8_t* units, int64_t count, int64_t pos) {
    int64_t at = 0;
    if (pos == 0 && count > 0) {
      take_unit(units, pos);
      at = kUnitBytes;
    }
    while (at < count) {
      int64_t end = at;
      if (kept_) {
        while (end < count && load_u16(units + end) != kadr::COLOR) end += kUnitBytes;
        if (end > at) keep(pos + at, end - at);
      } else {
        while (end < count && !is_header_word(load_u16(units + end))) end += kUnitBytes;
      }
      if (end < count) {
        take_unit(units + end, pos + end);
        end += kUnitBytes;
      }
      at = end;
    }
  }

  // Adds the bytes at pos to the runs of the current colour.
  void keep(int64_t pos, int64_t bytes) {
    if (!current_->empty() && current_->back().at + current_->back().bytes == pos)
      current_->back().bytes += bytes;
    else
      current_->push_back(Span{pos, bytes});
  }

  // Settles the unit at pos: to the runs of the colour it is under, or left
  // out (a repeated COLOR kadr and its payload).
  void take_unit(const uint8_t* unit, int64_t pos) {
    const uint16_t type = load_u16(unit);
    const bool header = is_header_word(type) || pos == 0;
    if (header) {
      kept_ = true;
      if (type == kadr::COLOR) {
        const int colour = unit[3];  // the colour number, whatever the low byte
        if (slot_[colour] == 0) {
          colours_.emplace_back();
          slot_[colour] = static_cast<uint16_t>(colours_.size());
          console_.message(" %d", colour);
        } else {
          kept_ = false;  // the colour goes on; its COLOR kadr is not repeated
        }
        current_ = &colours_[slot_[colour] - 1];
      }
    }
    if (kept_) keep(pos, kUnitBytes);
  }

  static constexpr size_t kBlockBytes = size_t{1} << 18;
  // Of a mapped input, the bytes a pass holds at a time.
  static constexpr int64_t kMappedStretch = int64_t{1} << 22;

  Console& console_;
  InputFile& input_;
  std::vector<Span> lead_;                 // before the first COLOR kadr
  std::vector<std::vector<Span>> colours_;  // in the order the colours first appear
  std::array<uint16_t, 256> slot_{};        // 1 + index into colours_, 0 before its first
  std::vector<Span>* current_ = &lead_;
  bool kept_ = true;  // the units under the last header are copied
};

}  // namespace

void collect_colours(Console& console, InputFile& input, const std::string& dir, TempFile& sorted) {
  if (!sorted.create(dir, ".srt")) abort_fatal(kTempFileMessage);
  console.message("  Color collection ");
  {
    FileSink out(sorted.take_fd(), sorted.files());
    Collector collector(console, input);
    collector.scan();
    collector.copy(out);
    out.close();
  }
  input.close();
  if (!input.open(sorted.path())) abort_fatal(kTempFileMessage);
  console.message(" completed\n");
}

}  // namespace mox
