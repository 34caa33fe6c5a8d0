// common/progress.h - how far a converter has read its input, shown on
// standard error when that is a terminal and the job has run a second.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

namespace mox {

class Progress {
 public:
  Progress() = default;  // shows nothing
  Progress(const char* tool, const std::string& name, int64_t total);
  ~Progress() { done(); }
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // The byte offset reached; cheap enough to call for every kadr.
  void at(int64_t position) {
    if (!shown_ || (++calls_ & 4095) != 0) return;
    tick(position);
  }
  // A phase without a fraction, e.g. "writing".
  void say(const std::string& what);
  // Clears the line.
  void done();

 private:
  void tick(int64_t position);

  bool shown_ = false;  // standard error is a terminal
  bool printed_ = false;
  uint64_t calls_ = 0;
  std::string prefix_;
  int64_t total_ = 0;
  std::chrono::steady_clock::time_point start_, last_;
};

}  // namespace mox
