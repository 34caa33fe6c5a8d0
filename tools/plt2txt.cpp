// plt2txt.cpp - prints plot files as plot text, or their summaries:
//   plt2txt [--summary|--json] INPUT...
#include "converters/text/commands.h"

int main(int argc, char** argv) {
  mox::TextCommand command;
  return mox::run_converter(mox::plot_text_tool(command), argc, argv);
}
