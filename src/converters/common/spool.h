// common/spool.h - the markup of a picture while the plot is read: held in
// memory up to a limit, then moved to an unnamed temporary file, so a huge
// plot renders in bounded memory.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace mox {

class MarkupSpool {
 public:
  explicit MarkupSpool(size_t memory_limit) : memory_limit_(memory_limit) {}
  ~MarkupSpool();
  MarkupSpool(const MarkupSpool&) = delete;
  MarkupSpool& operator=(const MarkupSpool&) = delete;

  void append(std::string_view text);
  // Bytes appended so far: the position of the next append.
  uint64_t size() const { return size_; }
  // Copies bytes [begin, end) to out; false if the temporary file failed.
  bool copy(uint64_t begin, uint64_t end, std::ostream& out) const;
  // True once the markup went to the temporary file.

 private:
  void spill();

  size_t memory_limit_;
  std::string memory_;
  std::FILE* file_ = nullptr;
  uint64_t size_ = 0;
  bool failed_ = false;
  mutable std::vector<char> chunk_;  // read buffer of copy
};

}  // namespace mox
