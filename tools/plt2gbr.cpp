// plt2gbr.cpp - writes a plot file as Gerber files, one per colour:
//   plt2gbr [options] IN.plt, "-" naming standard input (and output).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/run_abort.h"
#include "converters/gerber/command.h"
#include "converters/common/tool_command.h"
#include "platform/file_io.h"
#include "platform/interrupt_cleanup.h"

namespace {

void report(const std::string& file, const std::string& message) {
  std::fprintf(stderr, "plt2gbr: %s: %s\n", file.c_str(), message.c_str());
}

bool copy_input(mox::TempFile& copy) {
  std::string error;
  if (mox::copy_standard_input(copy, error)) return true;
  report("standard input", error);
  return false;
}

// Writes all bytes to a descriptor; false with errno set.
bool write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// One file of the run, on its way to its place.
struct Output {
  std::string name;  // as the messages give it
  mox::OutputTarget target;
  std::unique_ptr<mox::TempFile> temp;  // for a regular file
  const std::string* text = nullptr;
};

// Every file is first written whole beside its place; only when all are
// complete are they renamed into place, so a failed run leaves no file,
// new or half-written.  A device or pipe is written directly, last.
bool write_outputs(const std::vector<mox::GerberLayerFile>& files, const std::string& stem) {
  std::vector<Output> outputs;
  for (const mox::GerberLayerFile& f : files) {
    Output o;
    o.name = mox::gerber_file_name(stem, f.colour);
    o.target = mox::resolve_output(o.name);
    o.text = &f.text;
    if (o.target.kind == mox::OutputTarget::Kind::Unusable) {
      std::error_code ec;
      report(o.name, std::filesystem::is_directory(o.target.path, ec) ? "is a directory"
                                                                       : "cannot be written");
      return false;
    }
    outputs.push_back(std::move(o));
  }
  for (Output& o : outputs) {
    if (o.target.kind != mox::OutputTarget::Kind::File) continue;
    o.temp = std::make_unique<mox::TempFile>();
    errno = 0;
    if (!o.temp->create(mox::directory_of(o.target.path), ".gbr")) {
      report(o.name, std::string("cannot be written: ") + std::strerror(errno));
      return false;
    }
    const int fd = o.temp->take_fd();
    const bool written = write_all(fd, *o.text);
    const int write_errno = errno;
    const bool closed = ::close(fd) == 0;
    if (!written || !closed) {
      report(o.name, std::strerror(written ? errno : write_errno));
      return false;
    }
  }
  for (Output& o : outputs) {
    if (o.target.kind != mox::OutputTarget::Kind::Direct) continue;
    errno = 0;
    const int fd = mox::open_direct(o.target.path);
    if (fd < 0 || !write_all(fd, *o.text)) {
      report(o.name, std::strerror(errno ? errno : EIO));
      if (fd >= 0) ::close(fd);
      return false;
    }
    ::close(fd);
  }
  for (Output& o : outputs) {
    if (!o.temp) continue;
    if (!o.temp->rename_to(o.target.path)) {
      report(o.name, std::string("cannot be put in place: ") + std::strerror(errno));
      return false;
    }
  }
  return true;
}

bool write_standard_output(const std::vector<mox::GerberLayerFile>& files) {
  if (files.size() != 1) {
    std::string colours;
    for (const mox::GerberLayerFile& f : files)
      colours += (colours.empty() ? "" : ", ") + std::to_string(f.colour);
    report("standard output", "takes one colour, and the plot draws in colours " + colours +
                                  " (choose one with --colours, or name a stem with -o)");
    return false;
  }
  if (!write_all(STDOUT_FILENO, files[0].text)) {
    report("standard output", std::strerror(errno));
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  // The temporary files of the run are removed when a signal ends it.
  mox::install_interrupt_cleanup();
  std::vector<std::string> words(argv + 1, argv + argc);
  mox::GerberCommand command;
  std::string error;
  if (!mox::parse_gerber_command(words, command, error)) {
    std::fprintf(stderr, "plt2gbr: %s\n%s", error.c_str(), mox::kGerberUsage);
    return 1;
  }
  if (command.help) return mox::print_tool_text("plt2gbr", mox::kGerberUsage);
  if (command.version) return mox::print_tool_text("plt2gbr", mox::kGerberVersion);
  try {
    if (!command.apertures_file.empty() &&
        !mox::read_aperture_table(command.apertures_file, command.options.apertures, error)) {
      report(mox::shown_input(command.apertures_file), error);
      return 1;
    }
    const std::string input_name = mox::shown_input(command.input);
    mox::TempFile copy;
    if (command.input == "-" && !copy_input(copy)) return 1;
    const std::string& path = command.input == "-" ? copy.path() : command.input;
    mox::InputFile input;
    errno = 0;
    if (!input.open(path)) {
      report(input_name, mox::open_failure(path));
      return 1;
    }
    const mox::GerberRun run = mox::gerber_from_plot(input, command.options);
    for (const std::string& line : run.warnings) report(input_name, line);
    if (!run.fault.empty()) {
      report(input_name, run.fault);
      return 1;
    }
    const bool written = command.stem == "-" ? write_standard_output(run.files)
                                             : write_outputs(run.files, command.stem);
    return written ? 0 : 1;
  } catch (const mox::RunAbort& abort) {
    // A read error of the input, reported by the file layer.
    std::fputs(abort.message.c_str(), stderr);
    return 1;
  }
}
