// file_io.h - buffered plot input, byte sinks for the outputs, temporary files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace mox {

// A file read in large blocks; small reads are served from its buffer.
class InputFile {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // Opens a regular file for reading; false if it cannot be read as one.
  bool open(const std::string& name);
  void close();
  // False for a pipe or a device: it can be read only once, from its start.
  bool is_regular() const { return regular_; }
  const std::string& name() const { return name_; }

  // Copies up to n bytes; fewer only at the end of the file.  A read error
  // ends the run (it is never mistaken for the end of the plot).
  size_t read(uint8_t* dst, size_t n) {
    if (n <= static_cast<size_t>(end_ - pos_)) {
      // One move for a unit: a byte loop here stalls the word loads after it.
      std::memcpy(dst, buf_.data() + pos_, n);
      pos_ += static_cast<ptrdiff_t>(n);
      return n;
    }
    return read_slow(dst, n);
  }
  void seek(int64_t offset);
  int64_t length() const;
  // The whole of a regular file mapped for reading, until close(); null
  // when it cannot be mapped (then it is read).
  const uint8_t* map();
  // The bytes mapped: the file's length when map() succeeded.
  int64_t mapped_length() const { return static_cast<int64_t>(map_bytes_); }
  // Lets go of the mapped pages within [offset, offset + bytes), so a pass
  // over a large file holds only the part it works on; they are read again
  // if touched later.
  void release_mapped(int64_t offset, int64_t bytes);

 private:
  size_t read_slow(uint8_t* dst, size_t n);
  size_t read_fd(uint8_t* dst, size_t n);
  bool fill();

  int fd_ = -1;
  bool regular_ = false;
  std::string name_;
  std::vector<uint8_t> buf_;
  ptrdiff_t pos_ = 0;
  ptrdiff_t end_ = 0;
  void* map_ = nullptr;
  size_t map_bytes_ = 0;
};

// Where an output's bytes go.  A sink may keep bytes in a buffer of its
// own, so that the small writes of a pass (a kadr at a time) are one copy
// each and the file gets whole buffers; what does not fit goes to drain().
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  void write(const uint8_t* bytes, size_t count) {
    // A large piece goes to drain() as it is, without a copy.
    if (count <= capacity_ - used_ && count < capacity_ / 2) {
      uint8_t* to = buffer_.data() + used_;
      used_ += count;
      if (count <= kShortCopy && count % 4 == 0) {
        // Most kadrs are a few units long: moved a unit at a time, inline.
        for (size_t i = 0; i < count; i += 4) std::memcpy(to + i, bytes + i, 4);
      } else if (count != 0) {
        std::memcpy(to, bytes, count);
      }
      return;
    }
    write_past_buffer(bytes, count);
  }
  // Bytes written in place: room for n of them (a few kilobytes at most),
  // then commit(end) takes what was written before end.
  uint8_t* room(size_t n) {
    if (buffer_.size() - used_ < n) make_room(n);
    return buffer_.data() + used_;
  }
  void commit(const uint8_t* end) {
    used_ = static_cast<size_t>(end - buffer_.data());
    if (used_ > capacity_) flush_buffer();  // a sink that keeps nothing
  }

 protected:
  explicit ByteSink(size_t buffer_bytes) : buffer_(buffer_bytes), capacity_(buffer_bytes) {}
  // Takes bytes beyond the buffer, in order; a short write ends the run
  // with Disk FULL.
  virtual void drain(const uint8_t* bytes, size_t count) = 0;
  // Drains what the buffer holds.
  void flush_buffer();

 private:
  void write_past_buffer(const uint8_t* bytes, size_t count);
  void make_room(size_t n);

  static constexpr size_t kShortCopy = 32;

  std::vector<uint8_t> buffer_;
  size_t capacity_;  // the bytes kept before they are drained
  size_t used_ = 0;
};

// Collects the bytes in memory (tests, and the table of a later step); it
// keeps no buffer, so `data` always holds everything written.
class MemorySink : public ByteSink {
 public:
  MemorySink() : ByteSink(0) {}
  std::vector<uint8_t> data;

 protected:
  void drain(const uint8_t* bytes, size_t count) override {
    data.insert(data.end(), bytes, bytes + count);
  }
};

// A buffered sink on an open file descriptor that it owns, written
// through `files`.
class FileSink : public ByteSink {
 public:
  explicit FileSink(int fd, FileLayer& files = system_files());
  ~FileSink() override;
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  // Writes what is buffered and closes the file; with Sync::Durable the
  // bytes reach the disk first (fsync), so a file renamed over an output
  // is never found empty after a power cut.  A failure is Disk FULL.
  enum class Sync { None, Durable };
  void close(Sync sync = Sync::None);
  // For a file closed with Sync::Durable: its bytes start on their way to
  // the disk while the pass goes on, a few megabytes at a time, so the
  // fsync at the end waits for little more than the last of them.
  void write_back_early() { write_back_early_ = true; }

 protected:
  void drain(const uint8_t* bytes, size_t count) override;

 private:
  int fd_;
  FileLayer& files_;
  bool write_back_early_ = false;
  uint64_t written_ = 0;      // bytes drained into the file
  uint64_t written_back_ = 0;  // of them, those whose writing has been started
};

// A temporary file created exclusively, under a unique name, in a given
// directory, with the permissions of a new file (0666 less the umask).  It
// is removed when the object dies, unless it was renamed into place.
class TempFile {
 public:
  explicit TempFile(FileLayer& files = system_files()) : files_(files) {}
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  // Creates dir/.plod-XXXXXX<suffix>; false if no such file can be made.
  // No signal comes between the file's creation and its registration for
  // removal.
  bool create(const std::string& dir, const std::string& suffix);
  // The layer its writes, its fsync and its rename go through.
  FileLayer& files() const { return files_; }
  // Hands the open descriptor over (to a FileSink); the name stays ours.
  int take_fd();
  const std::string& path() const { return path_; }
  // Atomically replaces target by this file; false if the rename fails.
  bool rename_to(const std::string& target);
  void remove();

 private:
  void forget_name();

  FileLayer& files_;
  std::string path_;
  int fd_ = -1;
  int watch_slot_ = -1;  // in the table of files removed on a signal
};

// One finished temporary file and the file it is to replace.
struct FinishedOutput {
  TempFile* temp;
  std::string target;  // the file replaced (a link's target, resolved)
  std::string name;    // as the user named it, for the message
};

// Puts the finished temporary files in place of their targets, in the
// order given, all or none: the old files are kept under hard links until
// every rename (and the fsync of each directory after it) has succeeded,
// and are put back when one fails.  Signals are held meanwhile.  A failure
// ends the run with "Unable to replace" and the failed file's name.
void replace_outputs(FileLayer& files, const std::vector<FinishedOutput>& list);

// The directory part of a file name, "." when it has none.
std::string directory_of(const std::string& name);

// Where an output named by the user goes.  A regular file (or a name that
// does not exist yet) is written to a temporary file beside it and replaced
// by one rename; a symbolic link is followed to the file it names, which is
// replaced there (or created, for a dangling link) while the link stays; a
// device, FIFO or socket is written directly and never replaced; a
// directory cannot be an output.
//
// A name whose final target is a pipe, a socket or a terminal is written
// directly, also when that target has no name of its own (/dev/stdout,
// /proc/self/fd/1 of a pipe): such a name leads to a descriptor of this
// process, which is then duplicated rather than opened.
struct OutputTarget {
  enum class Kind { File, Direct, Unusable };
  Kind kind = Kind::File;
  std::string path;  // the file to replace or create, or the node to write
  int fd = -1;       // Direct: this process's descriptor the name leads to
};
OutputTarget resolve_output(const std::string& name);

// Opens a device or FIFO for writing, or connects to a socket, or
// duplicates the descriptor the name leads to; -1 when it cannot be written.
int open_direct(const OutputTarget& target);
int open_direct(const std::string& path);

// Where intermediate files go when the output is written directly:
// $TMPDIR, else /tmp.
std::string temporary_directory();

}  // namespace mox
