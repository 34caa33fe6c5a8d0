// run_abort.h - the one way a run ends early.
//
// Whatever ends a run before its end (a fatal error, a command-line error,
// the help text, an empty prompt line) throws RunAbort; main prints its
// message, the help text when asked, removes the run's temporary files and
// exits with its status.
#pragma once

#include <string>

namespace mox {

struct RunAbort {
  std::string message;  // printed on the error stream as it stands
  int status = 255;
  bool show_help = false;
};

// Exit statuses of a run.
constexpr int kStatusOk = 0;
constexpr int kStatusUsage = 1;
constexpr int kStatusFatal = 255;

// The fatal messages that several writers share.
inline constexpr const char* kDiskFullMessage = "\n\n *** Error: Disk FULL ***\n";
inline constexpr const char* kTempFileMessage =
    " *** Error: Unable to create temporary file ***\n";

[[noreturn]] inline void abort_fatal(std::string message) {
  throw RunAbort{std::move(message), kStatusFatal, false};
}
[[noreturn]] inline void abort_usage(std::string message) {
  throw RunAbort{std::move(message), kStatusUsage, true};
}

}  // namespace mox
