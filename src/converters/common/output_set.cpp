// common/output_set.cpp - a converter's outputs, refused, written beside
// their names and put in place together.
#include "converters/common/output_set.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <streambuf>

#include "converters/common/converter_command.h"
#include "platform/file_io.h"
#include "plot/kadr_types.h"

namespace mox {

// Outputs are checked, written to temporary files and swapped for the old files as one set. open()
// asks refusal(), picks a descriptor and hands out a stream over an FdBuffer. Write errors stay in
// that buffer until commit() looks at them, and it flushes, syncs and closes every output before
// replace_together renames the first file. A failure on the way ends in discard(), which the
// destructor also calls.
bool identity_of(const std::string& name, FileIdentity& id) {
  struct stat st {};
  if (::stat(name.c_str(), &st) != 0) return false;
  id.device = static_cast<uint64_t>(st.st_dev);
  id.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool looks_like_plot(const std::string& path) {
  // O_NONBLOCK keeps the open from waiting for a writer on a pipe, and O_NOCTTY keeps a terminal
  // from becoming the controlling one.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return false;
  uint8_t block[65536];
  ssize_t got;
  do got = ::read(fd, block, sizeof block);
  while (got < 0 && errno == EINTR);
  ::close(fd);
  if (got < kUnitBytes) return false;
  // The division drops an incomplete unit at the end of the block.
  const size_t units = static_cast<size_t>(got) / kUnitBytes;
  for (size_t u = 0; u < units; ++u) {
    // The low byte comes first: bytes 23 81 (hex) give the word 8123.
    const uint16_t word = static_cast<uint16_t>(block[4 * u] | block[4 * u + 1] << 8);
    // The first unit must be a header; later units that are not headers are passed over.
    if (u == 0 && !is_header_word(word)) return false;
    if (is_header_word(word) && kadr_name(word).empty()) return false;
  }
  return true;
}

bool Renamer::rename(const std::string& from, const std::string& to) {
  return ::rename(from.c_str(), to.c_str()) == 0;
}

namespace {

bool exists_as_link_or_file(const std::string& path) {
  struct stat st {};
  // lstat does not follow links, so a dangling link also counts as existing and is moved aside.
  return ::lstat(path.c_str(), &st) == 0;
}

// The signals that end a run wait while files are moved aside and back, so
// no moment leaves an old file under its temporary name only.
class SignalsHeld {
 public:
  SignalsHeld() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT}) sigaddset(&set, s);
    sigprocmask(SIG_BLOCK, &set, &old_);
  }
  // Restoring the old mask lets a signal that arrived meanwhile take effect now, after the files
  // are settled.
  ~SignalsHeld() { sigprocmask(SIG_SETMASK, &old_, nullptr); }

 private:
  sigset_t old_;
};

// A rename is sure to survive a crash only once its directory is synced. Failure here is ignored,
// since the files are already in place.
void sync_directory(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Buffered writes to a descriptor that keep the first error.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  int error() const { return error_; }

 protected:
  int overflow(int c) override {
    // Emptying the buffer first makes room for the one character stored below.
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    // Blocks over 32768 bytes, half the buffer, skip the copy. What is already buffered must go
    // out first to keep the bytes in order.
    if (n > static_cast<std::streamsize>(buffer_.size()) / 2) {
      if (sync() != 0) return 0;
      write_all(s, static_cast<size_t>(n));
      return error_ == 0 ? n : 0;
    }
    return std::streambuf::xsputn(s, n);
  }
  int sync() override {
    write_all(pbase(), static_cast<size_t>(pptr() - pbase()));
    // The buffer is emptied even after an error; error_ then stops all further writing, and each
    // later sync fails too.
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0 ? 0 : -1;
  }

 private:
  void write_all(const char* at, size_t count) {
    const char* end = at + count;
    while (at < end && error_ == 0) {
      const ssize_t n = ::write(fd_, at, static_cast<size_t>(end - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // A write that returns 0 sets no errno, so a full disk is reported instead of looping
        // forever.
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      at += n;
    }
  }

  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

}  // namespace

bool replace_together(std::vector<Replacement>& set, Renamer& renamer, std::string& failed) {
  SignalsHeld held;
  std::vector<std::unique_ptr<TempFile>> asides(set.size());
  size_t moved_aside = 0, moved_in = 0;
  bool ok = true;
  // Holds the errno of the first failure, because the renames that put files back may change it.
  int saved = 0;
  // The old files step aside.
  for (; ok && moved_aside < set.size(); ++moved_aside) {
    Replacement& r = set[moved_aside];
    r.aside.clear();
    if (!exists_as_link_or_file(r.target)) continue;
    auto aside = std::make_unique<TempFile>();
    errno = 0;
    if (!aside->create(directory_of(r.target), ".old")) {
      ok = false;
    } else {
      ::close(aside->take_fd());
      // The freshly created file reserves the name, and the rename replaces it with the old file.
      if (renamer.rename(r.target, aside->path())) {
        // Set only after the rename worked, so a filled aside tells the put-back that there is an
        // old file to restore.
        r.aside = aside->path();
      } else {
        ok = false;
      }
    }
    asides[moved_aside] = std::move(aside);
    if (!ok) {
      saved = errno;
      failed = r.target;
      break;
    }
  }
  // The new ones come in.
  for (; ok && moved_in < set.size(); ++moved_in) {
    if (!renamer.rename(set[moved_in].temp, set[moved_in].target)) {
      saved = errno;
      failed = set[moved_in].target;
      ok = false;
      break;
    }
  }
  if (ok) return true;  // the asides, the old files, go with their TempFiles
  // Put back what moved: the new files out, the old ones in again.
  for (size_t i = 0; i < moved_in; ++i)
    if (set[i].aside.empty()) ::unlink(set[i].target.c_str());
  // If the step-aside loop failed, moved_aside is the index of the failing entry, whose aside is
  // empty and is skipped. A target with an old file needs no unlink above, since this rename
  // overwrites the new file.
  for (size_t i = 0; i < set.size() && i <= moved_aside; ++i) {
    if (set[i].aside.empty()) continue;
    if (renamer.rename(set[i].aside, set[i].target)) continue;
    // Nowhere to put it back: the old file stays under its temporary name.
    std::fprintf(stderr, "%s: the old file is kept as %s\n", set[i].target.c_str(),
                 set[i].aside.c_str());
    (void)asides[i].release();
  }
  errno = saved;
  return false;
}

struct OutputSet::Output {
  std::string name;    // as given
  std::string target;  // the file replaced, links followed
  // Null for standard output and for targets written directly; these take no part in the renames.
  std::unique_ptr<TempFile> temp;
  int fd = -1;
  // False for standard output, which must stay open for the rest of the process.
  bool own_fd = false;
  std::unique_ptr<FdBuffer> buffer;
  // Declared after buffer so that it is destroyed first, as it points to it.
  std::unique_ptr<std::ostream> stream;
};

OutputSet::OutputSet(const char* tool, RunFiles& files, bool output_is_plot, Renamer& renamer)
    : tool_(tool), files_(files), output_is_plot_(output_is_plot), renamer_(renamer) {}

OutputSet::~OutputSet() { discard(); }

void OutputSet::report(const std::string& name, const std::string& message) const {
  std::fprintf(stderr, "%s: %s: %s\n", tool_, name == "-" ? "standard output" : name.c_str(),
               message.c_str());
}

std::string OutputSet::refusal(const std::string& name) const {
  if (name == "-") return "";
  const OutputTarget target = resolve_output(name);
  if (target.kind == OutputTarget::Kind::Unusable) {
    std::error_code ec;
    return std::filesystem::is_directory(target.path, ec) ? "is a directory" : "cannot be written";
  }
  FileIdentity id;
  // Comparing device and inode also catches an input reached through a hard link or another path.
  if (identity_of(target.path, id) && files_.inputs.count(id))
    return "is an input of this run; not overwritten";
  // Only file targets are held to one output per run; a device may be named repeatedly.
  if (target.kind == OutputTarget::Kind::File) {
    std::error_code ec;
    const std::string where = std::filesystem::absolute(target.path, ec).lexically_normal().string();
    if (files_.outputs.count(where)) return "is written once already in this run; not overwritten";
    if (!output_is_plot_ && !has_extension(name, ".plt") && looks_like_plot(target.path))
      return "is a plot file; not overwritten (name another output)";
  }
  return "";
}

std::ostream* OutputSet::open(const std::string& name) {
  const std::string why = refusal(name);
  if (!why.empty()) {
    report(name, why);
    return nullptr;
  }
  auto o = std::make_unique<Output>();
  o->name = name;
  if (name == "-") {
    o->fd = STDOUT_FILENO;
  } else {
    const OutputTarget target = resolve_output(name);
    o->target = target.path;
    if (target.kind == OutputTarget::Kind::Direct) {
      o->fd = open_direct(target.path);
      if (o->fd < 0) {
        report(name, std::strerror(errno));
        return nullptr;
      }
      o->own_fd = true;
    } else {
      o->temp = std::make_unique<TempFile>();
      // Cleared so that the message can tell a system error from a failure that set no errno.
      errno = 0;
      if (!o->temp->create(directory_of(target.path), ".part")) {
        report(name, std::string("cannot be written: ") +
                         (errno ? std::strerror(errno) : "no temporary file beside it"));
        return nullptr;
      }
      o->fd = o->temp->take_fd();
      o->own_fd = true;
      std::error_code ec;
      // Recorded when opened, not when committed, so a second output to the same path within this
      // set is refused as well.
      files_.outputs.insert(
          std::filesystem::absolute(target.path, ec).lexically_normal().string());
    }
  }
  o->buffer = std::make_unique<FdBuffer>(o->fd);
  o->stream = std::make_unique<std::ostream>(o->buffer.get());
  outputs_.push_back(std::move(o));
  // Each Output has its own heap block, so the stream stays valid while outputs_ grows, until
  // commit() or discard() clears it.
  return outputs_.back()->stream.get();
}

bool OutputSet::commit() {
  // Everything written and on the disk before the first old file goes.
  for (auto& o : outputs_) {
    o->stream->flush();
    int error = o->buffer->error();
    // EINVAL means that the descriptor does not support syncing, which is not a lost write.
    if (error == 0 && o->temp && ::fsync(o->fd) != 0 && errno != EINVAL) error = errno;
    if (o->own_fd) {
      if (::close(o->fd) != 0 && error == 0 && errno != EINTR) error = errno;
      // Cleared at once so that discard() cannot close the same number again.
      o->own_fd = false;
    }
    if (error != 0) {
      report(o->name, std::string(o->name == "-" ? "" : "write failed: ") + std::strerror(error));
      discard();
      return false;
    }
  }
  std::vector<Replacement> set;
  for (auto& o : outputs_)
    if (o->temp) set.push_back({o->temp->path(), o->target, ""});
  std::string failed;
  if (!set.empty() && !replace_together(set, renamer_, failed)) {
    // Saved before the string work and the loop below can change errno.
    const int saved = errno;
    // The failure names the resolved target; the message shows the name as the user gave it.
    std::string shown = failed;
    for (auto& o : outputs_)
      if (o->target == failed) shown = o->name;
    report(shown, std::string("cannot be put in place: ") + std::strerror(saved) +
                      (set.size() > 1 ? " (the old files are kept)" : ""));
    discard();
    return false;
  }
  for (const Replacement& r : set) sync_directory(directory_of(r.target));
  outputs_.clear();
  return true;
}

// Text still in a buffer is dropped, not written. Clearing outputs_ makes a second call harmless.
void OutputSet::discard() {
  for (auto& o : outputs_) {
    if (o->own_fd) ::close(o->fd);
    o->own_fd = false;
    if (o->temp) o->temp->remove();
  }
  outputs_.clear();
}

}  // namespace mox
