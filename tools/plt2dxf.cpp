// plt2dxf.cpp - converts a plot file into a DXF drawing in millimetres:
//   plt2dxf [options] IN.plt [OUT.dxf], "-" naming standard input or output.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

#include "base/run_abort.h"
#include "converters/common/aperture_table.h"
#include "converters/dxf/command.h"
#include "converters/dxf/kadrs.h"
#include "converters/common/tool_command.h"
#include "platform/file_io.h"
#include "platform/interrupt_cleanup.h"

namespace {

void report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "plt2dxf: %s: %s\n", file.c_str(), message.c_str());
}

bool copy_input(mox::TempFile& copy) {
  std::string error;
  if (mox::copy_standard_input(copy, error)) return true;
  report("standard input", error);
  return false;
}

// Buffered writes to a descriptor that keep the first error.
class FdBuffer : public std::streambuf {
 public:
  explicit FdBuffer(int fd) : fd_(fd), buffer_(1 << 16) {
    setp(buffer_.data(), buffer_.data() + buffer_.size());
  }
  ~FdBuffer() override { sync(); }
  int error() const { return error_; }

 protected:
  int overflow(int c) override {
    if (sync() != 0) return traits_type::eof();
    if (c != traits_type::eof()) {
      *pptr() = static_cast<char>(c);
      pbump(1);
    }
    return traits_type::not_eof(c);
  }
  int sync() override {
    const char* at = pbase();
    while (at < pptr() && error_ == 0) {
      const ssize_t n = ::write(fd_, at, static_cast<size_t>(pptr() - at));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        error_ = n < 0 ? errno : ENOSPC;
        break;
      }
      at += n;
    }
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return error_ == 0 ? 0 : -1;
  }

 private:
  int fd_;
  std::vector<char> buffer_;
  int error_ = 0;
};

// Writes the drawing to a descriptor; false with errno set.
bool write_drawing(mox::DxfConverter& converter, int fd) {
  FdBuffer buffer(fd);
  std::ostream out(&buffer);
  const bool whole = converter.write(out);
  out.flush();
  if (buffer.error() != 0) {
    errno = buffer.error();
    return false;
  }
  if (!whole) {
    errno = EIO;
    return false;
  }
  return true;
}

// A regular file (or a new name) is written beside itself under a
// temporary name and renamed into place when whole, so a failure leaves
// the old file as it was and no part of a new one.  A device or a pipe is
// written directly.
bool write_output(mox::DxfConverter& converter, const std::string& name) {
  if (name == "-") {
    if (write_drawing(converter, STDOUT_FILENO)) return true;
    report("standard output", std::strerror(errno));
    return false;
  }
  const mox::OutputTarget target = mox::resolve_output(name);
  if (target.kind == mox::OutputTarget::Kind::Unusable) {
    report(name, "is a directory");
    return false;
  }
  if (target.kind == mox::OutputTarget::Kind::Direct) {
    const int fd = mox::open_direct(target.path);
    if (fd < 0) {
      report(name, std::strerror(errno));
      return false;
    }
    const bool written = write_drawing(converter, fd);
    const int saved = errno;
    ::close(fd);
    if (!written) report(name, std::strerror(saved));
    return written;
  }
  mox::TempFile temp;
  errno = 0;
  if (!temp.create(mox::directory_of(target.path), ".dxf")) {
    report(name, std::string("cannot be written: ") +
                     (errno ? std::strerror(errno) : "no temporary file beside it"));
    return false;
  }
  const int fd = temp.take_fd();
  bool written = write_drawing(converter, fd);
  int saved = errno;
  if (::close(fd) != 0 && written) {
    written = false;
    saved = errno;
  }
  if (written && !temp.rename_to(target.path)) {
    written = false;
    saved = errno;
  }
  if (!written) {
    temp.remove();
    report(name, std::string("write failed: ") + std::strerror(saved));
  }
  return written;
}

}  // namespace

int main(int argc, char** argv) {
  // The temporary output and a copy of standard input are removed when a
  // signal ends the run.
  mox::install_interrupt_cleanup();
  std::vector<std::string> words(argv + 1, argv + argc);
  mox::DxfCommand command;
  std::string error;
  if (!mox::parse_dxf_command(words, command, error)) {
    std::fprintf(stderr, "plt2dxf: %s\n%s", error.c_str(), mox::kDxfUsage);
    return 1;
  }
  if (command.help) return mox::print_tool_text("plt2dxf", mox::kDxfUsage);
  if (command.version) return mox::print_tool_text("plt2dxf", mox::kDxfVersion);
  const std::string input_name = mox::shown_input(command.input);
  try {
    mox::ApertureTable table;
    if (!command.apertures.empty() && !mox::read_aperture_table(command.apertures, table, error)) {
      report(mox::shown_input(command.apertures), error);
      return 1;
    }
    mox::TempFile copy;
    if (command.input == "-" && !copy_input(copy)) return 1;
    const std::string& path = command.input == "-" ? copy.path() : command.input;
    mox::InputFile input;
    errno = 0;
    if (!input.open(path)) {
      report(input_name, mox::open_failure(path));
      return 1;
    }
    mox::DxfOptions options;
    options.grid_nm = command.grid_nm;
    options.colours = command.colours;
    options.colours_chosen = command.colours_chosen;
    options.fill = command.fill;
    if (!command.apertures.empty()) {
      options.apertures = &table;
      options.apertures_name = command.apertures;
    }
    options.default_aperture = command.default_aperture;
    mox::DxfConverter converter(options);
    converter.convert(input);
    const mox::DxfReport& r = converter.report();
    if (!r.is_plot()) {
      report(input_name, "not a plot file (no kadr of a known type)");
      return 1;
    }
    const std::string missing = mox::dxf_missing_apertures(r, options);
    if (!missing.empty()) {
      report(input_name, missing);
      return 1;
    }
    for (const std::string& line : mox::dxf_warnings(r, options)) report(input_name, line);
    return write_output(converter, command.output) ? 0 : 1;
  } catch (const mox::RunAbort& abort) {
    // A read error of the input, reported by the file layer.
    std::fputs(abort.message.c_str(), stderr);
    return 1;
  }
}
