// file_layer.cpp - the operating system's file operations for the outputs.
#include "platform/file_layer.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace mox {

ssize_t FileLayer::write(int fd, const void* bytes, size_t count) { return ::write(fd, bytes, count); }

int FileLayer::close(int fd) { return ::close(fd); }

int FileLayer::fsync(int fd) { return ::fsync(fd); }

int FileLayer::start_writeback(int fd, off_t offset, off_t count) {
#if defined(__linux__)
  return ::sync_file_range(fd, offset, count, SYNC_FILE_RANGE_WRITE);
#else
  (void)fd, (void)offset, (void)count;
  return 0;
#endif
}

int FileLayer::rename(const char* from, const char* to) { return ::rename(from, to); }

int FileLayer::create_exclusive(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

FileLayer& system_files() {
  static FileLayer layer;  // no state: every call goes straight to the system
  return layer;
}

}  // namespace mox
