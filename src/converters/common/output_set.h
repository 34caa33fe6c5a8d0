// common/output_set.h - the files a converter writes for one input, put in
// place together.
//
// Each output named by a path is written to a temporary file beside it
// (created exclusively), flushed to the disk, and renamed over its name
// only when every output of the input is complete; until then, and after
// any failure, the old files stay as they were.  With several outputs the
// old files are first moved aside under temporary names, and put back when
// one of the renames fails, so the set is replaced whole or not at all.
// A device or a pipe is written directly; "-" is standard output.
//
// Before anything is written, an output is refused when it is one of the
// run's inputs (by name, or as the same file through another link), when
// it is an existing plot file while the output is not a plot, or when an
// earlier output of the run went to the same file.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace mox {

// A file as the system knows it: device and inode.
struct FileIdentity {
  uint64_t device = 0, inode = 0;
  bool operator<(const FileIdentity& o) const {
    return device != o.device ? device < o.device : inode < o.inode;
  }
  bool operator==(const FileIdentity& o) const = default;
};
// The identity of an existing file (links followed); false when none.
bool identity_of(const std::string& name, FileIdentity& id);

// Whether the file begins as a plot file: its first unit a kadr of a known
// type, and every kadr framed in its first block of a known type.
bool looks_like_plot(const std::string& path);

// The inputs and the outputs already written in one run of a converter.
struct RunFiles {
  std::set<FileIdentity> inputs;
  std::set<std::string> outputs;  // where each output went, made absolute
};

// The rename of one file over another; a seam for the tests of the
// put-back, which make the n-th rename fail.
class Renamer {
 public:
  virtual ~Renamer() = default;
  virtual bool rename(const std::string& from, const std::string& to);
};

// One old file replaced by a new one.
struct Replacement {
  std::string temp;    // the new file, complete
  std::string target;  // where it goes
  std::string aside;   // filled in: where the old file waits, empty when it had none
};
// Puts every new file in place, or none: the old files go aside under
// fresh temporary names first, then the new ones are renamed in; when a
// rename fails, what was moved is moved back.  False with `failed` naming
// the target whose rename failed and errno set.
bool replace_together(std::vector<Replacement>& set, Renamer& renamer, std::string& failed);

class OutputSet {
 public:
  // `tool` for the messages ("plt2svg: name: reason"); `output_is_plot`
  // when the outputs are plot files themselves (pltasm).
  OutputSet(const char* tool, RunFiles& files, bool output_is_plot, Renamer& renamer);
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Why `name` may not be an output, or empty when it may.
  std::string refusal(const std::string& name) const;
  // The stream of a new output ("-": standard output); nullptr after the
  // reason was reported.
  std::ostream* open(const std::string& name);
  // Writes out, flushes and closes every output, then puts them in place;
  // false after the reason was reported (the old files then whole).
  bool commit();
  // Removes every temporary file (also done when the set dies uncommitted).
  void discard();

 private:
  struct Output;
  void report(const std::string& name, const std::string& message) const;

  const char* tool_;
  RunFiles& files_;
  bool output_is_plot_;
  Renamer& renamer_;
  std::vector<std::unique_ptr<Output>> outputs_;
};

}  // namespace mox
