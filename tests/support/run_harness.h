// run_harness.h - runs the plot processor in-process in a scratch directory
// and captures its console.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"
#include "platform/file_layer.h"

namespace mox::test {

struct RunResult {
  int status = -1;
  std::string out;  // standard output: dump listing, polyline reports
  std::string err;  // error stream: banner, messages, progress
};

// A fresh directory that becomes the current one while the object lives,
// so a run's relative names and temporary files stay inside it.
class ScratchDir {
 public:
  ScratchDir();
  ~ScratchDir();
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  const std::string& path() const { return path_; }
  void write(const std::string& name, const std::vector<uint8_t>& bytes) const;
  void write_text(const std::string& name, std::string_view text) const;
  // Assembles a plot from its text form into the named file.
  void write_plot(const std::string& name, std::string_view plot_text) const;
  std::vector<uint8_t> read(const std::string& name) const;
  bool exists(const std::string& name) const;
  // Names in the directory, sorted (to see that no temporary file stayed).
  std::vector<std::string> entries() const;

 private:
  std::string path_;
  std::string previous_;
};

// Runs with the given words and typed input, its files written through
// `files`.
RunResult run_mox(const std::vector<std::string>& args, std::string_view typed = "",
                  FileLayer& files = system_files());

// Bytes of a plot written in the text form.
std::vector<uint8_t> plot_bytes(std::string_view plot_text);

// The banner line every run prints first.
extern const char* const kBannerText;

}  // namespace mox::test

namespace mox::test {

// A console on memory streams, for driving a Run directly.
class CapturedConsole {
 public:
  CapturedConsole();
  ~CapturedConsole();
  CapturedConsole(const CapturedConsole&) = delete;
  CapturedConsole& operator=(const CapturedConsole&) = delete;

  Console& console() { return console_; }
  std::string out();  // what was printed so far
  std::string err();

 private:
  char* out_buf_ = nullptr;
  char* err_buf_ = nullptr;
  size_t out_len_ = 0;
  size_t err_len_ = 0;
  Console console_;
};

}  // namespace mox::test
