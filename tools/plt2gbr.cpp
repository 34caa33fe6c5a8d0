// plt2gbr.cpp - writes plot files as Gerber files, one per colour:
//   plt2gbr [options] INPUT...
#include "converters/gerber/command.h"

int main(int argc, char** argv) {
  mox::GerberCommand command;
  return mox::run_converter(mox::gerber_tool(command), argc, argv);
}
