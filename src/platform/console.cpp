// console.cpp - printf-style output to the run's streams, line input.
#include "platform/console.h"

#include <unistd.h>

#include <cstdarg>
#include <cstring>

namespace mox {

namespace {
// A listing leaves in pieces of about this size.
constexpr size_t kBlockBytes = size_t{1} << 20;
}  // namespace

void Console::switch_to(FILE* stream) {
  if (last_ == stream) return;
  if (last_ == out) push_block();
  if (last_ != nullptr) std::fflush(last_);
  last_ = stream;
}

void Console::grow_room(size_t n) {
  switch_to(out);
  if (block_.empty()) {
    // A terminal shows each piece as it is printed.
    const int fd = fileno(out);
    limit_ = fd >= 0 && isatty(fd) ? 0 : kBlockBytes;
    block_.resize(kBlockBytes + 4096);
  }
  if (block_.size() - used_ >= n) return;
  push_block();
  if (block_.size() < n) block_.resize(n);
}

void Console::push_block() {
  if (used_ != 0) fwrite_unlocked(block_.data(), 1, used_, out);
  used_ = 0;
}

void Console::flush() {
  push_block();
  std::fflush(out);
  std::fflush(err);
}

bool Console::listing_written() {
  push_block();
  return std::fflush(out) == 0 && !std::ferror(out);
}

void Console::print(const char* fmt, ...) {
  switch_to(out);
  char* to = out_room(256);
  auto room = static_cast<size_t>(room_end() - to);
  va_list ap;
  va_start(ap, fmt);
  va_list again;
  va_copy(again, ap);
  const int n = std::vsnprintf(to, room, fmt, ap);
  va_end(ap);
  if (n >= 0 && static_cast<size_t>(n) >= room) {
    // Longer than the room left: formatted again into room made for it.
    to = out_room(static_cast<size_t>(n) + 1);
    std::vsnprintf(to, static_cast<size_t>(n) + 1, fmt, again);
  }
  va_end(again);
  if (n > 0) out_commit(to + n);
}

void Console::write(const char* text, size_t length) {
  switch_to(out);
  if (length > kBlockBytes / 2) {
    push_block();
    fwrite_unlocked(text, 1, length, out);
    return;
  }
  char* to = out_room(length);
  std::memcpy(to, text, length);
  out_commit(to + length);
}

void Console::message(const char* fmt, ...) {
  push_block();  // also when both are one stream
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
