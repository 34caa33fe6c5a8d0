// plt2svg.cpp - draws a plot file as an SVG picture:
//   plt2svg [options] IN.plt [OUT.svg], "-" naming standard input or output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/run_abort.h"
#include "converters/svg/command.h"
#include "converters/svg/picture.h"
#include "converters/common/tool_command.h"
#include "platform/file_io.h"
#include "platform/interrupt_cleanup.h"

namespace {

void report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "plt2svg: %s: %s\n", file.c_str(), message.c_str());
}

bool copy_input(mox::TempFile& copy) {
  std::string error;
  if (mox::copy_standard_input(copy, error)) return true;
  report("standard input", error);
  return false;
}

// Prints the help or version text: status 0, or 1 if standard output fails.
int print_text(const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  report("standard output", std::strerror(errno));
  return 1;
}

// A failed write leaves no half-written picture behind; only a regular
// file of that name is removed, never a device, a pipe or a link it names.
bool write_picture(mox::SvgPicture& picture, const std::string& name) {
  if (name == "-") {
    const bool whole = picture.write(std::cout);
    std::cout.flush();
    if (!std::cout || !whole) report("standard output", "write failed");
    return std::cout && whole;
  }
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) {
    report(name, std::strerror(errno));
    return false;
  }
  const bool whole = picture.write(out);
  out.close();
  if (out && whole) return true;
  report(name, out ? "the picture could not be completed" : "write failed");
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(name, ec)))
    std::filesystem::remove(name, ec);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  // The picture's spool and a copy of standard input are removed when a
  // signal ends the run.
  mox::install_interrupt_cleanup();
  std::vector<std::string> words(argv + 1, argv + argc);
  mox::SvgCommand command;
  std::string error;
  if (!mox::parse_svg_command(words, command, error)) {
    std::fprintf(stderr, "plt2svg: %s\n%s", error.c_str(), mox::kSvgUsage);
    return 1;
  }
  if (command.help) return print_text(mox::kSvgUsage);
  if (command.version) return print_text(mox::kSvgVersion);
  const std::string input_name = mox::shown_input(command.input);
  try {
    mox::TempFile copy;
    if (command.input == "-" && !copy_input(copy)) return 1;
    const std::string& path = command.input == "-" ? copy.path() : command.input;
    mox::InputFile input;
    errno = 0;
    if (!input.open(path)) {
      report(input_name, mox::open_failure(path));
      return 1;
    }
    mox::SvgPicture picture(command.options);
    picture.draw_plot(input);
    const mox::SvgReport& r = picture.report();
    if (!r.is_plot()) {
      report(input_name, "not a plot file (no kadr of a known type)");
      return 1;
    }
    for (const std::string& line : mox::svg_warnings(r)) report(input_name, line);
    return write_picture(picture, command.output) ? 0 : 1;
  } catch (const mox::RunAbort& abort) {
    // A read error of the input, reported by the file layer.
    std::fputs(abort.message.c_str(), stderr);
    return 1;
  }
}
