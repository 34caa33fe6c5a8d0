// console.h - the run's three console streams and its printf-style output.
//
// Messages and progress go to the error stream, the dump listing and the
// polyline reports to standard output; the prompt line is read from the
// input stream.  A test hands in memory streams to watch a run in-process.
#pragma once

#include <cstdio>
#include <string>

namespace mox {

struct Console {
  FILE* out = stdout;
  FILE* err = stderr;
  FILE* in = stdin;

  void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Reads one line without its line end; false at the end of the input.
  bool read_line(std::string& line);
};

}  // namespace mox
