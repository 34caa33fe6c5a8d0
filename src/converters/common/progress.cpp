// common/progress.cpp - the progress line of a long conversion.
#include "converters/common/progress.h"

#include <unistd.h>

#include <cstdio>

namespace mox {

// A single terminal line is redrawn in place while a long read runs. at() lets every 4096th call
// through to tick(), which stays silent for the first second and then prints at most every 200 ms;
// say() has no such interval. Both set printed_, so done() wipes the line only if there is one.
Progress::Progress(const char* tool, const std::string& name, int64_t total)
    : shown_(isatty(STDERR_FILENO) == 1),
      prefix_(std::string(tool) + ": " + name + ": "),
      total_(total),
      start_(std::chrono::steady_clock::now()),
      last_(start_) {}

void Progress::tick(int64_t position) {
  const auto now = std::chrono::steady_clock::now();
  if (now - start_ < std::chrono::seconds(1) || now - last_ < std::chrono::milliseconds(200))
    return;
  last_ = now;
  // Position 50 of 200 shows 25%; without a total, 5242880 bytes show as 5 MB.
  if (total_ > 0)
    std::fprintf(stderr, "\r%sread %d%%\033[K", prefix_.c_str(),
                 static_cast<int>(100 * position / total_));
  else
    std::fprintf(stderr, "\r%sread %lld MB\033[K", prefix_.c_str(),
                 static_cast<long long>(position >> 20));
  std::fflush(stderr);
  printed_ = true;
}

void Progress::say(const std::string& what) {
  if (!shown_ || std::chrono::steady_clock::now() - start_ < std::chrono::seconds(1)) return;
  std::fprintf(stderr, "\r%s%s\033[K", prefix_.c_str(), what.c_str());
  std::fflush(stderr);
  printed_ = true;
}

void Progress::done() {
  if (!printed_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  printed_ = false;
}

}  // namespace mox
