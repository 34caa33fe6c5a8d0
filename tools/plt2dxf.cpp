// plt2dxf.cpp - converts plot files into DXF drawings in millimetres:
//   plt2dxf [options] INPUT...
#include "converters/dxf/command.h"

int main(int argc, char** argv) {
  mox::DxfCommand command;
  return mox::run_converter(mox::dxf_tool(command), argc, argv);
}
