// fuzz_dispatch.cpp - a whole run of the plot processor on any bytes, in
// every mode: the first byte chooses the options, the rest is the plot.
#include <dirent.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "fuzz_input.h"
#include "platform/file_io.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"

namespace {

const std::vector<std::vector<std::string>> kModes = {
    {"out.plt"},                    // plot output
    {"out.plt", "-Q"},              // pen-travel sort
    {"out.dxb", "-A"},              // DXB
    {"out.plt", "-J"},              // outlines
    {"out.plt", "-K", "-Z"},        // hiding and hatching
    {"out.plt", "-N"},              // numbering and the coordinate table
    {"out.pcp", "-F"},              // PCB database
    {"out.plt", "-D"},              // listing
    {"out.plt", "-DD"},             // listing of generated kadrs too
    {"out.plt", "-J", "-V"},        // outlines in converted units
    {"out.pcp", "-K", "-Z15x", "-N", "-F", "-M"},
    {"out.plt", "-R", "-S2", "-T100"},
};

// What a run may replace: its output and the coordinate table beside it.
const char* const kOutputs[] = {"out.plt", "out.dxb", "out.pcp", "out.cot"};

// Each output's inode and change time (zeros when absent): a run that
// fails leaves every one of them as it was.
struct Mark {
  ino_t inode;
  time_t seconds;
  long nanoseconds;
  bool operator==(const Mark&) const = default;
};

std::vector<Mark> output_marks() {
  std::vector<Mark> marks;
  for (const char* name : kOutputs) {
    struct stat st {};
    if (stat(name, &st) != 0) st = {};
    marks.push_back({st.st_ino, st.st_ctim.tv_sec, st.st_ctim.tv_nsec});
  }
  return marks;
}

// Whether a temporary file of a run is still in the scratch folder.
bool temp_file_left() {
  DIR* dir = opendir(".");
  if (!dir) return false;
  bool left = false;
  while (const dirent* e = readdir(dir))
    if (std::strncmp(e->d_name, ".plod-", 6) == 0) left = true;
  closedir(dir);
  return left;
}

// Whether a written plot reads back as the kadrs it was written as: one
// after another from its first byte to its last, each of a known type (a
// payload word that frames as a header would split a kadr in two, the
// second of a type no one knows).
bool reads_back(const char* name) {
  mox::InputFile input;
  if (!input.open(name)) return false;
  mox::KadrReader reader;
  reader.restart(input);
  mox::KadrFrame frame;
  int64_t next = 0;
  while (reader.next(frame)) {
    if (frame.position != next || mox::kadr_name(reader.header_word(frame, 0)).empty()) return false;
    next += static_cast<int64_t>(frame.byte_length());
  }
  return next == input.length();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::vector<std::string>& mode = kModes[data[0] % kModes.size()];
  mox::fuzz::write_file("in.plt", data + 1, size - 1);
  std::vector<std::string> args{"in.plt"};
  args.insert(args.end(), mode.begin(), mode.end());
  const std::vector<Mark> before = output_marks();
  mox::fuzz::QuietConsole quiet;
  mox::fuzz::UnsyncedFiles files;
  const int status = mox::run_mox10(args, quiet.console(), files);
  // A run ends as a success or a fatal error, never anything else; it
  // leaves no temporary file, a plot it writes reads back as written, and
  // a failed run replaces no output.
  if (status != 0 && status != 255) __builtin_trap();
  if (temp_file_left()) __builtin_trap();
  if (status == 0 && mode[0] == "out.plt" && !reads_back("out.plt")) __builtin_trap();
  if (status != 0 && before != output_marks()) __builtin_trap();
  return 0;
}
