// pltasm.cpp - writes the plot file of a plot text: pltasm IN.txt OUT.plt,
// "-" naming standard input or standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "converters/text/plot_text.h"
#include "converters/common/tool_command.h"

namespace {

constexpr const char* kUsageLine = "usage: pltasm IN.txt OUT.plt\n";
constexpr const char* kHelp =
    "usage: pltasm IN.txt OUT.plt\n"
    "  Assembles a plot text (docs/plot-text.md) into a plot file.\n"
    "  \"-\" as IN reads standard input, as OUT writes standard output.\n"
    "options:\n"
    "  -h, --help  print this text\n"
    "  --version   print the version\n";
constexpr const char* kVersion = "pltasm (mox10 tools) 1.0\n";

void report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "pltasm: %s: %s\n", file.c_str(), message.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  mox::ToolCommand command;
  std::string error;
  if (!mox::parse_tool_command(argc, argv, 2, 2, command, error)) {
    std::fprintf(stderr, "pltasm: %s\n%s", error.c_str(), kUsageLine);
    return 1;
  }
  if (command.help) return mox::print_tool_text("pltasm", kHelp);
  if (command.version) return mox::print_tool_text("pltasm", kVersion);
  const std::string& in = command.names[0];
  const std::string& out = command.names[1];
  std::vector<uint8_t> text;
  if (!mox::read_whole_file(in, text)) {
    report(mox::shown_input(in), std::strerror(errno));
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = mox::assemble_plot(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
  } catch (const mox::PlotTextError& e) {
    report(mox::shown_input(in), e.what());
    return 1;
  }
  if (!mox::write_whole_file(out, bytes.data(), bytes.size())) {
    report(mox::shown_output(out), std::strerror(errno));
    return 1;
  }
  return 0;
}
