// faulty_files.h - a file layer that fails one operation of a run.
//
// The operations that can fail as a disk fails (write, close, fsync,
// rename) are counted from 1 in the order the run makes them; the chosen
// one fails as asked.  A layer that fails none records the whole sequence,
// so a test can walk every step of a run.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/file_layer.h"

namespace mox::test {

enum class Op { Write, Close, Fsync, Rename, Create };
const char* op_name(Op op);

class FaultyFiles : public FileLayer {
 public:
  enum class Fault {
    Short,    // a write takes half its bytes, and the disk is full from then on
    NoSpace,  // ENOSPC
    IoError,  // EIO
  };

  // Fails the operation numbered `fail_at` (0: none) with `fault`.
  explicit FaultyFiles(uint64_t fail_at = 0, Fault fault = Fault::NoSpace)
      : fail_at_(fail_at), fault_(fault) {}

  struct Step {
    Op op;
    std::string target;  // a rename's new name; the created file's name
  };
  // Every counted operation so far (creations are not among them).
  const std::vector<Step>& steps() const { return steps_; }
  uint64_t counted() const { return counted_; }

  // Called at every operation, counted or not, after it is made (a test
  // raises a signal here); `index` counts every operation from 1.
  std::function<void(uint64_t index, Op op)> after_each;

  ssize_t write(int fd, const void* bytes, size_t count) override;
  int close(int fd) override;
  int fsync(int fd) override;
  int rename(const char* from, const char* to) override;
  int create_exclusive(const char* path) override;

 private:
  // True when this counted operation is the one to fail.
  bool fails(Op op, const std::string& target);
  void notify(Op op);

  uint64_t fail_at_;
  Fault fault_;
  uint64_t counted_ = 0;
  uint64_t every_ = 0;
  bool disk_full_ = false;
  std::vector<Step> steps_;
};

}  // namespace mox::test
