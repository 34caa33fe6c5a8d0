// file_layer.h - the file operations through which a run's outputs reach
// the disk.
//
// Every write, close, fsync and rename of an output file, and the exclusive
// creation of its temporary file, goes through one FileLayer that the run
// is given.  The system's own layer calls the operating system; a test
// passes a layer of its own that fails an operation of its choosing, so a
// full disk or an I/O error can be met at every step of a run.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace mox {

class FileLayer {
 public:
  virtual ~FileLayer() = default;
  // As write(2): the bytes written, or -1 with errno.
  virtual ssize_t write(int fd, const void* bytes, size_t count);
  // As close(2), fsync(2) and rename(2): 0, or -1 with errno.
  virtual int close(int fd);
  virtual int fsync(int fd);
  virtual int rename(const char* from, const char* to);
  // Starts writing the bytes [offset, offset + count) of a file to the disk
  // without waiting (sync_file_range): a later fsync then waits only for
  // what is still on its way.  A hint: 0, or -1 with errno, and nothing is
  // lost when it fails.
  virtual int start_writeback(int fd, off_t offset, off_t count);
  // A new file, never an existing one or a link (O_EXCL), write-only, with
  // the permissions of a new file; the descriptor, or -1 with errno.
  virtual int create_exclusive(const char* path);
};

// The layer of the operating system; it holds no state.
FileLayer& system_files();

}  // namespace mox
