// plt2svg.cpp - draws plot files as SVG pictures: plt2svg [options] INPUT...
#include "converters/svg/command.h"

int main(int argc, char** argv) {
  mox::SvgOptions options;
  return mox::run_converter(mox::svg_tool(options), argc, argv);
}
