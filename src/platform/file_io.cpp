// file_io.cpp - POSIX file services behind the plot input and outputs.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <random>

#include "base/run_abort.h"
#include "platform/interrupt_cleanup.h"

namespace mox {

namespace {
// Input is read, and output written, in blocks of this size.
constexpr size_t kBlockBytes = size_t{1} << 18;
// A durable output is sent on its way to the disk in pieces of this size.
constexpr uint64_t kWriteBackBytes = uint64_t{1} << 23;
}

// ---- InputFile -------------------------------------------------------------

InputFile::~InputFile() { close(); }

bool InputFile::open(const std::string& name) {
  close();
  int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st {};
  if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  regular_ = S_ISREG(st.st_mode);
  name_ = name;
  buf_.resize(kBlockBytes);
  pos_ = end_ = 0;
  return true;
}

void InputFile::close() {
  if (map_) ::munmap(map_, map_bytes_);
  map_ = nullptr;
  map_bytes_ = 0;
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  pos_ = end_ = 0;
}

// One read of the file into dst; 0 at its end.  A read error ends the run
// (it is never mistaken for the end of the plot).
size_t InputFile::read_fd(uint8_t* dst, size_t n) {
  for (;;) {
    const ssize_t got = ::read(fd_, dst, n);
    if (got >= 0) return static_cast<size_t>(got);
    if (errno != EINTR) abort_fatal("\n *** Error: Unable to read \"" + name_ + "\" ***\n");
  }
}

bool InputFile::fill() {
  pos_ = 0;
  end_ = static_cast<ptrdiff_t>(read_fd(buf_.data(), buf_.size()));
  return end_ > 0;
}

size_t InputFile::read_slow(uint8_t* dst, size_t n) {
  size_t done = 0;
  while (done < n) {
    if (pos_ == end_) {
      // A large read goes straight into the caller's memory.
      if (n - done >= buf_.size()) {
        const size_t got = read_fd(dst + done, n - done);
        if (got == 0) break;
        done += got;
        continue;
      }
      if (!fill()) break;
    }
    const size_t take = std::min(n - done, static_cast<size_t>(end_ - pos_));
    std::memcpy(dst + done, buf_.data() + pos_, take);
    pos_ += static_cast<ptrdiff_t>(take);
    done += take;
  }
  return done;
}

void InputFile::seek(int64_t offset) {
  if (lseek(fd_, offset, SEEK_SET) < 0)
    abort_fatal("\n *** Error: Unable to read \"" + name_ + "\" ***\n");
  pos_ = end_ = 0;
}

int64_t InputFile::length() const {
  struct stat st {};
  if (fstat(fd_, &st) != 0) return 0;
  return st.st_size;
}

const uint8_t* InputFile::map() {
  if (map_) return static_cast<const uint8_t*>(map_);
  const int64_t bytes = regular_ ? length() : 0;
  if (bytes <= 0 || static_cast<uint64_t>(bytes) > SIZE_MAX) return nullptr;
  void* at = ::mmap(nullptr, static_cast<size_t>(bytes), PROT_READ, MAP_PRIVATE, fd_, 0);
  if (at == MAP_FAILED) return nullptr;
  ::madvise(at, static_cast<size_t>(bytes), MADV_SEQUENTIAL);
  map_ = at;
  map_bytes_ = static_cast<size_t>(bytes);
  return static_cast<const uint8_t*>(map_);
}

void InputFile::release_mapped(int64_t offset, int64_t bytes) {
  if (!map_ || offset < 0 || bytes <= 0) return;
  const auto page = static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
  const uint64_t first = (static_cast<uint64_t>(offset) + page - 1) / page * page;
  const uint64_t last = std::min<uint64_t>(static_cast<uint64_t>(offset + bytes), map_bytes_) / page * page;
  if (last > first) ::madvise(static_cast<uint8_t*>(map_) + first, last - first, MADV_DONTNEED);
}

// ---- ByteSink and FileSink -------------------------------------------------

void ByteSink::flush_buffer() {
  const size_t count = used_;
  used_ = 0;
  if (count != 0) drain(buffer_.data(), count);
}

void ByteSink::write_past_buffer(const uint8_t* bytes, size_t count) {
  flush_buffer();
  if (count >= capacity_ / 2) {
    drain(bytes, count);
    return;
  }
  std::memcpy(buffer_.data(), bytes, count);
  used_ = count;
}

void ByteSink::make_room(size_t n) {
  flush_buffer();
  if (buffer_.size() < n) buffer_.resize(n);
}

FileSink::FileSink(int fd, FileLayer& files) : ByteSink(kBlockBytes), fd_(fd), files_(files) {}

FileSink::~FileSink() {
  if (fd_ >= 0) files_.close(fd_);
}

void FileSink::drain(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t put = files_.write(fd_, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) abort_fatal(kDiskFullMessage);
    done += static_cast<size_t>(put);
  }
  written_ += count;
  if (write_back_early_ && written_ - written_back_ >= kWriteBackBytes) {
    files_.start_writeback(fd_, static_cast<off_t>(written_back_),
                           static_cast<off_t>(written_ - written_back_));
    written_back_ = written_;
  }
}

void FileSink::close(Sync sync) {
  if (fd_ < 0) return;
  flush_buffer();
  const int fd = fd_;
  fd_ = -1;
  // A failed fsync or close is a write that did not reach the disk.
  bool ok = sync == Sync::None || files_.fsync(fd) == 0;
  if (files_.close(fd) != 0) ok = false;
  if (!ok) abort_fatal(kDiskFullMessage);
}

// ---- TempFile --------------------------------------------------------------

TempFile::~TempFile() { remove(); }

namespace {

// dir/.plod-XXXXXX<suffix>, the X a random letter or digit each.
std::string unique_name(const std::string& dir, const std::string& suffix, std::mt19937& gen) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  std::string name = dir + "/.plod-";
  for (int i = 0; i < 6; ++i) name.push_back(kLetters[pick(gen)]);
  return name + suffix;
}

std::mt19937 seeded_generator() {
  std::random_device seed;
  return std::mt19937(seed());
}

}  // namespace

bool TempFile::create(const std::string& dir, const std::string& suffix) {
  std::mt19937 gen = seeded_generator();
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = unique_name(dir, suffix, gen);
    // A signal now would find a file that is not yet in the table.
    SignalHold hold;
    // O_EXCL never follows an existing file or link: the name is ours alone.
    const int fd = files_.create_exclusive(name.c_str());
    if (fd >= 0) {
      path_ = std::move(name);
      fd_ = fd;
      watch_slot_ = watch_temp_file(path_.c_str());
      return true;
    }
    if (errno != EEXIST) return false;
  }
  return false;
}

int TempFile::take_fd() {
  int fd = fd_;
  fd_ = -1;
  return fd;
}

bool TempFile::rename_to(const std::string& target) {
  if (path_.empty()) return false;
  SignalHold hold;  // the name leaves the table as it leaves the disk
  if (files_.rename(path_.c_str(), target.c_str()) != 0) return false;
  forget_name();
  return true;
}

void TempFile::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (path_.empty()) return;
  SignalHold hold;
  ::unlink(path_.c_str());
  forget_name();
}

// The signal table points into path_: it lets go before the name changes.
void TempFile::forget_name() {
  unwatch_temp_file(watch_slot_);
  watch_slot_ = -1;
  path_.clear();
}

// ---- Replacing the outputs together ----------------------------------------

namespace {

// The old file under a target, kept under a second name (a hard link)
// until the replacement is settled.
struct KeptFile {
  bool existed = false;
  std::string link;  // empty: none could be made (or nothing to keep)
};

KeptFile keep_old(const std::string& target, std::mt19937& gen) {
  KeptFile kept;
  struct stat st {};
  if (::lstat(target.c_str(), &st) != 0) return kept;
  kept.existed = true;
  const std::string dir = directory_of(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = unique_name(dir, ".old", gen);
    if (::link(target.c_str(), name.c_str()) == 0) {
      kept.link = std::move(name);
      break;
    }
    // A file system without hard links: the old file cannot be put back.
    if (errno != EEXIST) break;
  }
  return kept;
}

// The directory entry of a renamed file reaches the disk too.  A file
// system that cannot sync a directory says EINVAL: nothing more to do.
bool sync_directory(FileLayer& files, const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = files.fsync(fd) == 0 || errno == EINVAL || errno == ENOTSUP;
  ::close(fd);
  return ok;
}

}  // namespace

void replace_outputs(FileLayer& files, const std::vector<FinishedOutput>& list) {
  SignalHold hold;
  std::mt19937 gen = seeded_generator();
  std::vector<KeptFile> kept;
  for (const FinishedOutput& r : list) kept.push_back(keep_old(r.target, gen));
  auto drop_kept = [&] {
    for (KeptFile& k : kept)
      if (!k.link.empty()) ::unlink(k.link.c_str());
  };
  size_t renamed = 0;
  auto fail = [&](const FinishedOutput& r) {
    // The replaced files get their old contents back, the last first.
    while (renamed > 0) {
      --renamed;
      KeptFile& k = kept[renamed];
      const std::string& target = list[renamed].target;
      if (!k.link.empty()) {
        if (files.rename(k.link.c_str(), target.c_str()) == 0) k.link.clear();
      } else if (!k.existed) {
        ::unlink(target.c_str());
      }
    }
    drop_kept();
    abort_fatal("\n *** Error: Unable to replace \"" + r.name + "\" ***\n");
  };
  for (const FinishedOutput& r : list) {
    if (!r.temp->rename_to(r.target)) fail(r);
    ++renamed;
  }
  std::vector<std::string> synced;
  for (const FinishedOutput& r : list) {
    const std::string dir = directory_of(r.target);
    if (std::find(synced.begin(), synced.end(), dir) != synced.end()) continue;
    if (!sync_directory(files, dir)) fail(r);
    synced.push_back(dir);
  }
  drop_kept();
}

std::string directory_of(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// ---- Outputs that are not regular files ------------------------------------

namespace {

// N when `path` names this process's descriptor N (/proc/self/fd/N,
// /dev/fd/N, /proc/<our pid>/fd/N), else -1.
int descriptor_named(const std::string& path) {
  const std::string pid = "/proc/" + std::to_string(::getpid()) + "/fd/";
  for (const std::string& prefix : {std::string("/proc/self/fd/"), std::string("/dev/fd/"),
                                   std::string("/proc/thread-self/fd/"), pid}) {
    if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = path.substr(prefix.size());
    if (digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stoi(digits);
  }
  return -1;
}

// The descriptor of this process that `name` leads to through its links,
// when it is open for writing; else -1.  /dev/stdout leads to
// /proc/self/fd/1, whose own target (a pipe, a socket) has no name.
int descriptor_behind(std::string path) {
  constexpr int kMaxLinks = 40;
  for (int link = 0; link <= kMaxLinks; ++link) {
    const int fd = descriptor_named(path);
    if (fd >= 0) {
      const int flags = ::fcntl(fd, F_GETFL);
      if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) return -1;
      return fd;
    }
    char target[4096];
    const ssize_t got = ::readlink(path.c_str(), target, sizeof target);
    if (got <= 0 || static_cast<size_t>(got) >= sizeof target) return -1;
    std::string next(target, static_cast<size_t>(got));
    path = next.front() == '/' ? next : directory_of(path) + "/" + next;
  }
  return -1;
}

}  // namespace

OutputTarget resolve_output(const std::string& name) {
  // Where the name finally leads, links followed: a pipe, a socket or a
  // device is written directly, whether or not its node has a name.
  struct stat final_node {};
  if (::stat(name.c_str(), &final_node) == 0 && !S_ISREG(final_node.st_mode) &&
      !S_ISDIR(final_node.st_mode))
    return {OutputTarget::Kind::Direct, name, descriptor_behind(name)};
  constexpr int kMaxLinks = 40;  // as the system itself follows them
  std::string path = name;
  for (int link = 0; link <= kMaxLinks; ++link) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return {OutputTarget::Kind::File, path};
    if (S_ISREG(st.st_mode)) return {OutputTarget::Kind::File, path};
    if (S_ISDIR(st.st_mode)) return {OutputTarget::Kind::Unusable, path};
    if (!S_ISLNK(st.st_mode)) return {OutputTarget::Kind::Direct, path};
    std::string target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
    const ssize_t got = ::readlink(path.c_str(), target.data(), target.size());
    if (got < 0 || static_cast<size_t>(got) >= target.size())
      return {OutputTarget::Kind::Unusable, path};
    target.resize(static_cast<size_t>(got));
    path = target.front() == '/' ? target : directory_of(path) + "/" + target;
  }
  return {OutputTarget::Kind::Unusable, path};  // a loop of links
}

int open_direct(const OutputTarget& target) {
  if (target.fd >= 0) return ::fcntl(target.fd, F_DUPFD_CLOEXEC, 3);
  return open_direct(target.path);
}

int open_direct(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode)) {
    sockaddr_un address{};
    if (path.size() >= sizeof address.sun_path) return -1;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
      ::close(fd);
      return -1;
    }
    return fd;
  }
  return ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
}

std::string temporary_directory() {
  const char* dir = std::getenv("TMPDIR");
  return dir && *dir ? std::string(dir) : std::string("/tmp");
}

}  // namespace mox
