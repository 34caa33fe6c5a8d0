// console.h - the run's three console streams and its printf-style output.
//
// Messages and progress go to the error stream, the dump listing and the
// polyline reports to standard output; the prompt line is read from the
// input stream.  A test hands in memory streams to watch a run in-process.
//
// When both streams go to one file (a log of `mox10 ... > log 2>&1`) the
// texts must stand there in the order they were printed, whatever buffering
// each stream has: a stream is flushed before the other one is written.
//
// Text for standard output is gathered in a block of the console's own and
// handed to the stream in large pieces (a listing is hundreds of megabytes
// of short entries); on a terminal each piece goes at once.  flush() (the
// end of every run) hands on what the block holds.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace mox {

struct Console {
  explicit Console(FILE* out_ = stdout, FILE* err_ = stderr, FILE* in_ = stdin)
      : out(out_), err(err_), in(in_) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  FILE* out;
  FILE* err;
  FILE* in;

  void print(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  void message(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  // Text already formatted, to standard output as print() would put it.
  void write(const char* text, size_t length);
  // Text for standard output built in place: room for at least n bytes,
  // up to room_end(); out_commit(end) keeps what was written before end.
  char* out_room(size_t n) {
    if (last_ != out || block_.size() - used_ <= n) grow_room(n);
    return block_.data() + used_;
  }
  char* room_end() { return block_.data() + block_.size(); }
  void out_commit(const char* end) {
    used_ = static_cast<size_t>(end - block_.data());
    if (used_ > limit_) push_block();
  }
  // Reads one line without its line end; false at the end of the input.
  bool read_line(std::string& line);
  // Writes out what either stream still holds.
  void flush();
  // False once anything printed on standard output could not be written.
  bool listing_written();

 private:
  void switch_to(FILE* stream);
  void grow_room(size_t n);
  // Hands the block's text to the stream.
  void push_block();

  FILE* last_ = nullptr;  // the stream written last
  std::vector<char> block_;
  size_t used_ = 0;
  size_t limit_ = 0;  // the text held before it is handed on
};

}  // namespace mox
