// plt2txt.cpp - prints a plot file as plot text: plt2txt IN.plt [OUT.txt],
// "-" naming standard input or standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "converters/text/plot_text.h"
#include "converters/common/tool_command.h"

namespace {

constexpr const char* kUsageLine = "usage: plt2txt IN.plt [OUT.txt]\n";
constexpr const char* kHelp =
    "usage: plt2txt IN.plt [OUT.txt]\n"
    "  Prints a plot file as plot text (docs/plot-text.md), one kadr a line;\n"
    "  pltasm assembles it back into the same bytes.  Without OUT, or with\n"
    "  \"-\", the text goes to standard output; \"-\" as IN reads standard input.\n"
    "options:\n"
    "  -h, --help  print this text\n"
    "  --version   print the version\n";
constexpr const char* kVersion = "plt2txt (mox10 tools) 1.0\n";

void report(const std::string& file, const char* message) {
  std::fprintf(stderr, "plt2txt: %s: %s\n", file.c_str(), message);
}

}  // namespace

int main(int argc, char** argv) {
  mox::ToolCommand command;
  std::string error;
  if (!mox::parse_tool_command(argc, argv, 1, 2, command, error)) {
    std::fprintf(stderr, "plt2txt: %s\n%s", error.c_str(), kUsageLine);
    return 1;
  }
  if (command.help) return mox::print_tool_text("plt2txt", kHelp);
  if (command.version) return mox::print_tool_text("plt2txt", kVersion);
  const std::string& in = command.names[0];
  const std::string out = command.names.size() == 2 ? command.names[1] : "-";
  std::vector<uint8_t> bytes;
  if (!mox::read_whole_file(in, bytes)) {
    report(mox::shown_input(in), std::strerror(errno));
    return 1;
  }
  const std::string text = mox::disassemble_plot(bytes);
  if (!mox::write_whole_file(out, text.data(), text.size())) {
    report(mox::shown_output(out), std::strerror(errno));
    return 1;
  }
  return 0;
}
