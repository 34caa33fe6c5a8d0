// plt2svg.cpp - draws a plot file as an SVG picture:
//   plt2svg [options] IN.plt [OUT.svg]
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "base/run_abort.h"
#include "devtools/svg_command.h"
#include "devtools/svg_picture.h"
#include "platform/file_io.h"

namespace {

void report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "plt2svg: %s: %s\n", file.c_str(), message.c_str());
}

std::string open_failure(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) return "is a directory";
  return errno ? std::strerror(errno) : "cannot be read";
}

// A failed write leaves no half-written picture behind.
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
  std::remove(name.c_str());
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  mox::SvgCommand command;
  std::string error;
  if (!mox::parse_svg_command(words, command, error)) {
    std::fprintf(stderr, "plt2svg: %s\n%s", error.c_str(), mox::kSvgUsage);
    return 1;
  }
  if (command.help) {
    std::fputs(mox::kSvgUsage, stdout);
    return 0;
  }
  try {
    mox::InputFile input;
    errno = 0;
    if (!input.open(command.input)) {
      report(command.input, open_failure(command.input));
      return 1;
    }
    mox::SvgPicture picture(command.options);
    picture.draw_plot(input);
    const mox::SvgReport& r = picture.report();
    if (!r.is_plot()) {
      report(command.input, "not a plot file (no kadr of a known type)");
      return 1;
    }
    for (const std::string& line : mox::svg_warnings(r)) report(command.input, line);
    return write_picture(picture, command.output) ? 0 : 1;
  } catch (const mox::RunAbort& abort) {
    // A read error of the input, reported by the file layer.
    std::fputs(abort.message.c_str(), stderr);
    return 1;
  }
}
