// file_layer.cpp - the operating system's file operations for the outputs.
#include "platform/file_layer.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>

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

int FileLayer::preallocate(int fd, off_t count) {
#if defined(__linux__)
  // Never the disk's last room: other files of the run (and of others)
  // may need it more than this one's speed does.
  struct statvfs disk {};
  if (::fstatvfs(fd, &disk) != 0) return -1;
  const unsigned long long free_bytes =
      static_cast<unsigned long long>(disk.f_bavail) * disk.f_frsize;
  if (count < 0 || free_bytes / 4 < static_cast<unsigned long long>(count)) {
    errno = ENOSPC;
    return -1;
  }
  return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, count);
#else
  (void)fd, (void)count;
  return -1;
#endif
}

int FileLayer::truncate(int fd, off_t length) { return ::ftruncate(fd, length); }

int FileLayer::rename(const char* from, const char* to) { return ::rename(from, to); }

int FileLayer::create_exclusive(const char* path) {
  return ::open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
}

FileLayer& system_files() {
  static FileLayer layer;  // no state: every call goes straight to the system
  return layer;
}

}  // namespace mox
