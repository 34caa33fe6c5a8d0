// fuzz_input.h - what the fuzz targets share: a private scratch folder, the
// fuzzer's bytes as a plot file, a quiet console.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/console.h"
#include "platform/file_layer.h"

namespace mox::fuzz {

// A folder of the fuzzing process's own (in /dev/shm when there is one,
// so the runs' files never touch a disk), made the current one once.
inline void enter_scratch_folder() {
  static bool entered = false;
  if (entered) return;
  entered = true;
  char shm[] = "/dev/shm/mox-fuzz-XXXXXX";
  char tmp[] = "/tmp/mox-fuzz-XXXXXX";
  const char* dir = mkdtemp(shm);
  if (!dir) dir = mkdtemp(tmp);
  if (!dir || chdir(dir) != 0) std::abort();
}

// Writes the bytes to `name` in the scratch folder.
inline void write_file(const std::string& name, const uint8_t* data, size_t size) {
  enter_scratch_folder();
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) std::abort();
  if (size != 0 && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// A console on /dev/null: what a run prints is not looked at, only that it
// runs clean.
class QuietConsole {
 public:
  QuietConsole() : null_(std::fopen("/dev/null", "w+")), console_(null_, null_, null_) {}
  ~QuietConsole() { std::fclose(null_); }
  Console& console() { return console_; }

 private:
  FILE* null_;
  Console console_;
};

// The system's file layer without the syncs: a fuzz run needs no disk.
class UnsyncedFiles : public FileLayer {
 public:
  int fsync(int) override { return 0; }
};

}  // namespace mox::fuzz
