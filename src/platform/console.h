// console.h - the run's three console streams and its printf-style output.
//
// Messages and progress go to the error stream, the dump listing and the
// polyline reports to standard output; the prompt line is read from the
// input stream.  A test hands in memory streams to watch a run in-process.
//
// When both streams go to one file (a log of `mox10 ... > log 2>&1`) the
// texts must stand there in the order they were printed, whatever buffering
// each stream has: a stream is flushed before the other one is written.
#pragma once

#include <cstdio>
#include <string>

namespace mox {

struct Console {
  explicit Console(FILE* out_ = stdout, FILE* err_ = stderr, FILE* in_ = stdin)
      : out(out_), err(err_), in(in_) {}

  FILE* out;
  FILE* err;
  FILE* in;

  void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Text already formatted, to standard output as print() would put it.
  void write(const char* text, size_t length);
  // Reads one line without its line end; false at the end of the input.
  bool read_line(std::string& line);
  // Writes out what either stream still holds.
  void flush();
  // False once anything printed on standard output could not be written.
  bool listing_written();

 private:
  void switch_to(FILE* stream);
  FILE* last_ = nullptr;  // the stream written last
};

}  // namespace mox
