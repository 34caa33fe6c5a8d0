// console.cpp - printf-style output to the run's streams, line input.
#include "platform/console.h"

#include <cstdarg>
#include <cstring>

namespace mox {

void Console::switch_to(FILE* stream) {
  if (last_ != stream && last_ != nullptr) std::fflush(last_);
  last_ = stream;
}

void Console::flush() {
  std::fflush(out);
  std::fflush(err);
}

bool Console::listing_written() { return std::fflush(out) == 0 && !std::ferror(out); }

void Console::print(const char* fmt, ...) {
  switch_to(out);
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(out, fmt, ap);
  va_end(ap);
}

void Console::write(const char* text, size_t length) {
  switch_to(out);
  fwrite_unlocked(text, 1, length, out);
}

void Console::message(const char* fmt, ...) {
  switch_to(err);
  // A text without a conversion (the sort's progress, at every barrier)
  // is the same bytes without the formatter.
  if (!std::strchr(fmt, '%')) {
    std::fputs(fmt, err);
    return;
  }
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(err, fmt, ap);
  va_end(ap);
}

bool Console::read_line(std::string& line) {
  flush();  // the prompt must be on the screen before the wait
  line.clear();
  int c;
  bool any = false;
  while ((c = std::fgetc(in)) != EOF) {
    any = true;
    if (c == '\n') break;
    line.push_back(static_cast<char>(c));
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return any;
}

}  // namespace mox
