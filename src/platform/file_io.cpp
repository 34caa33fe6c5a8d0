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
#include <random>

#include "base/run_abort.h"
#include "platform/interrupt_cleanup.h"

namespace mox {

namespace {
// Input is read, and output written, in blocks of this size.
constexpr size_t kBlockBytes = size_t{1} << 18;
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
  if (count >= buffer_.size() / 2) {
    drain(bytes, count);
    return;
  }
  std::memcpy(buffer_.data(), bytes, count);
  used_ = count;
}

FileSink::FileSink(int fd) : ByteSink(kBlockBytes), fd_(fd) {}

FileSink::~FileSink() {
  if (fd_ >= 0) ::close(fd_);
}

void FileSink::drain(const uint8_t* bytes, size_t count) {
  size_t done = 0;
  while (done < count) {
    const ssize_t put = ::write(fd_, bytes + done, count - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) abort_fatal(kDiskFullMessage);
    done += static_cast<size_t>(put);
  }
}

void FileSink::close() {
  if (fd_ < 0) return;
  flush_buffer();
  const int fd = fd_;
  fd_ = -1;
  if (::close(fd) != 0) abort_fatal(kDiskFullMessage);
}

// ---- TempFile --------------------------------------------------------------

TempFile::~TempFile() { remove(); }

bool TempFile::create(const std::string& dir, const std::string& suffix) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::random_device seed;
  std::mt19937 gen(seed());
  std::uniform_int_distribution<int> pick(0, sizeof kLetters - 2);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = dir + "/.plod-";
    for (int i = 0; i < 6; ++i) name.push_back(kLetters[pick(gen)]);
    name += suffix;
    // O_EXCL never follows an existing file or link: the name is ours alone.
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      path_ = name;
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
  if (::rename(path_.c_str(), target.c_str()) != 0) return false;
  forget_name();
  return true;
}

void TempFile::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty()) ::unlink(path_.c_str());
  forget_name();
}

// The signal table points into path_: it lets go before the name changes.
void TempFile::forget_name() {
  unwatch_temp_file(watch_slot_);
  watch_slot_ = -1;
  path_.clear();
}

std::string directory_of(const std::string& name) {
  size_t slash = name.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return name.substr(0, slash);
}

// ---- Outputs that are not regular files ------------------------------------

OutputTarget resolve_output(const std::string& name) {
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
