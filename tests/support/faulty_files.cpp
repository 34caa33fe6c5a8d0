// faulty_files.cpp - a file layer that fails one operation of a run.
#include "support/faulty_files.h"

#include <cerrno>

namespace mox::test {

// Passes file operations on to FileLayer but makes the one whose running number equals fail_at_
// report an error. Writes, closes, fsyncs and renames share that count through fails, and every
// operation ends in notify, which runs the after_each hook if one is set.
const char* op_name(Op op) {
  switch (op) {
    case Op::Write: return "write";
    case Op::Close: return "close";
    case Op::Fsync: return "fsync";
    case Op::Rename: return "rename";
    case Op::Create: return "create";
  }
  return "?";
}

// The step is recorded before the comparison, so steps_ includes the one that fails.
bool FaultyFiles::fails(Op op, const std::string& target) {
  steps_.push_back({op, target});
  ++counted_;
  return counted_ == fail_at_;
}

void FaultyFiles::notify(Op op) {
  ++every_;
  if (after_each) after_each(every_, op);
}

ssize_t FaultyFiles::write(int fd, const void* bytes, size_t count) {
  ssize_t result;
  // After a short write every later write fails here, without being counted or recorded.
  if (disk_full_) {
    errno = ENOSPC;
    result = -1;
  } else if (fails(Op::Write, "")) {
    // Half the bytes are really written and their number returned; a write of one byte cannot be
    // halved and fails with ENOSPC.
    if (fault_ == Fault::Short && count > 1) {
      disk_full_ = true;
      result = FileLayer::write(fd, bytes, count / 2);
    } else {
      errno = fault_ == Fault::IoError ? EIO : ENOSPC;
      result = -1;
    }
  } else {
    result = FileLayer::write(fd, bytes, count);
  }
  notify(Op::Write);
  return result;
}

int FaultyFiles::close(int fd) {
  // The descriptor is closed whatever is reported, as the system does.
  const int closed = FileLayer::close(fd);
  int result = closed;
  if (fails(Op::Close, "")) {
    errno = fault_ == Fault::IoError ? EIO : ENOSPC;
    result = -1;
  }
  notify(Op::Close);
  return result;
}

int FaultyFiles::fsync(int fd) {
  int result;
  if (fails(Op::Fsync, "")) {
    errno = fault_ == Fault::IoError ? EIO : ENOSPC;
    result = -1;
  } else {
    result = FileLayer::fsync(fd);
  }
  notify(Op::Fsync);
  return result;
}

int FaultyFiles::rename(const char* from, const char* to) {
  int result;
  if (fails(Op::Rename, to)) {
    errno = fault_ == Fault::IoError ? EIO : ENOSPC;
    result = -1;
  } else {
    result = FileLayer::rename(from, to);
  }
  notify(Op::Rename);
  return result;
}

int FaultyFiles::create_exclusive(const char* path) {
  // Creation is announced but not counted, so it cannot be the failing step.
  const int fd = FileLayer::create_exclusive(path);
  notify(Op::Create);
  return fd;
}

}  // namespace mox::test
