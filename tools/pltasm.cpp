// pltasm.cpp - assembles plot texts into plot files: pltasm INPUT...
#include "converters/text/commands.h"

int main(int argc, char** argv) { return mox::run_converter(mox::assembler_tool(), argc, argv); }
