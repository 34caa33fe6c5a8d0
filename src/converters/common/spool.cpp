// common/spool.cpp - memory first, an unnamed temporary file beyond the limit.
#include "converters/common/spool.h"

#include <sys/types.h>

namespace mox {

MarkupSpool::~MarkupSpool() {
  if (file_) std::fclose(file_);
}

// When no temporary file can be made the markup simply stays in memory.
void MarkupSpool::spill() {
  file_ = std::tmpfile();
  if (!file_) {
    memory_limit_ = SIZE_MAX;
    return;
  }
  if (std::fwrite(memory_.data(), 1, memory_.size(), file_) != memory_.size()) failed_ = true;
  std::string().swap(memory_);
}

void MarkupSpool::append(std::string_view text) {
  size_ += text.size();
  if (file_) {
    if (std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
    return;
  }
  memory_.append(text);
  if (memory_.size() > memory_limit_) spill();
}

bool MarkupSpool::copy(uint64_t begin, uint64_t end, std::ostream& out) const {
  if (end <= begin) return !failed_;
  if (!file_) {
    out.write(memory_.data() + begin, static_cast<std::streamsize>(end - begin));
    return true;
  }
  if (failed_ || std::fflush(file_) != 0 ||
      fseeko(file_, static_cast<off_t>(begin), SEEK_SET) != 0)
    return false;
  if (chunk_.empty()) chunk_.resize(1 << 16);
  std::vector<char>& chunk = chunk_;
  uint64_t left = end - begin;
  while (left > 0) {
    const size_t want = left < chunk.size() ? static_cast<size_t>(left) : chunk.size();
    const size_t got = std::fread(chunk.data(), 1, want, file_);
    if (got == 0) return false;
    out.write(chunk.data(), static_cast<std::streamsize>(got));
    left -= got;
  }
  // Appends go on at the end of the file.
  return fseeko(file_, 0, SEEK_END) == 0;
}

}  // namespace mox
