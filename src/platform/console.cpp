// console.cpp - printf-style output to the run's streams, line input.
#include "platform/console.h"

#include <cstdarg>

namespace mox {

void Console::print(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(out, fmt, ap);
  va_end(ap);
}

void Console::message(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  std::vfprintf(err, fmt, ap);
  va_end(ap);
}

bool Console::read_line(std::string& line) {
  std::fflush(err);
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
