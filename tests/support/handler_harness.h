// handler_harness.h - hands kadrs written in the text form straight to a
// handler, in a run set up as the passes set it up, and gives back what was
// written, listed and said.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kadrs/handlers.h"
#include "run/run.h"
#include "support/run_harness.h"

namespace mox::test {

class HandlerHarness {
 public:
  // A run with these options (no file names), settled and prepared as the
  // run sequence does it; what it writes is kept in memory.
  explicit HandlerHarness(const std::vector<std::string>& options = {});
  HandlerHarness(const HandlerHarness&) = delete;
  HandlerHarness& operator=(const HandlerHarness&) = delete;

  // Hands one kadr, as if it had just been read, to a handler in the given
  // output mode (by default the mode of the run's main pass).
  void handle(const std::string& kadr_text, KadrHandler handler);
  void handle(const std::string& kadr_text, KadrHandler handler, OutputMode mode);

  // What the handlers wrote, the sort queue emptied first.
  std::vector<uint8_t> written_bytes();
  std::string written();   // in the text form
  std::string listing();   // standard output: dump entries, reports
  std::string messages();  // the error stream

  // For a test's own handler, which may look at the run.
  const Run& run() const { return run_; }

 private:
  CapturedConsole console_;
  Run run_;
  MemorySink sink_;
  KadrBuffer read_;  // the kadr handed on, where a read kadr would lie
};

}  // namespace mox::test
