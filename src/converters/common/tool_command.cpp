// common/tool_command.cpp - the files of the converters' runs.
#include "converters/common/tool_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/run_abort.h"

namespace mox {

// Carries the plots, aperture tables and help text of a run between named files, the standard
// streams and temporary files. A name of "-" stands for a standard stream. Most failures come back
// as false with a reason taken from errno, so errno is cleared before an attempt and saved before
// any later call can change it; open_plot_bytes ends the run instead.
std::string shown_input(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

std::string shown_output(const std::string& name) {
  return name == "-" ? "standard output" : name;
}

std::string open_failure(const std::string& name) {
  std::error_code ec;
  // This overload returns false rather than throwing when the name cannot be examined, so a
  // missing file falls through to errno.
  if (std::filesystem::is_directory(name, ec)) return "is a directory";
  return errno ? std::strerror(errno) : "cannot be read";
}

bool copy_standard_input(TempFile& copy, std::string& error) {
  errno = 0;
  if (!copy.create(temporary_directory(), ".plt")) {
    error = std::string("no temporary file for a copy: ") + std::strerror(errno);
    return false;
  }
  std::FILE* to = fdopen(copy.take_fd(), "wb");
  if (!to) {
    error = std::string("no temporary file for a copy: ") + std::strerror(errno);
    return false;
  }
  char chunk[65536];
  size_t n = 0;
  bool copied = true;
  while (copied && (n = std::fread(chunk, 1, sizeof chunk, stdin)) > 0)
    copied = std::fwrite(chunk, 1, n, to) == n;
  const bool read_failed = std::ferror(stdin);
  // Saved here because the fclose below may change errno.
  const int read_errno = errno;
  // fclose stands first so the stream is closed even after a failed write; its final flush can
  // itself fail, which also spoils the copy.
  copied = std::fclose(to) == 0 && copied;
  if (read_failed) {
    error = std::strerror(read_errno);
    return false;
  }
  if (!copied) {
    error = std::string("its temporary copy failed: ") + std::strerror(errno);
    return false;
  }
  return true;
}

bool read_aperture_table(const std::string& name, ApertureTable& table, std::string& error) {
  errno = 0;
  std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) {
    error = open_failure(name);
    return false;
  }
  std::string text;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  const bool read = !std::ferror(f);
  const int saved = errno;
  // Standard input was not opened here, so it stays open.
  if (f != stdin) std::fclose(f);
  if (!read) {
    error = std::strerror(saved);
    return false;
  }
  return table.parse(text, error);
}

bool prepare_aperture_table(const std::string& name, ApertureTable& table, RunFiles& files,
                            std::string& error) {
  // No table was named: success, with `table` untouched.
  if (name.empty()) return true;
  std::string why;
  if (!read_aperture_table(name, table, why)) {
    error = shown_input(name) + ": " + why;
    return false;
  }
  FileIdentity id;
  // Standard input has no path to protect from being overwritten.
  if (name != "-" && identity_of(name, id)) files.inputs.insert(id);
  return true;
}

void open_plot_bytes(const std::vector<uint8_t>& bytes, TempFile& file, InputFile& input) {
  if (!file.create(std::filesystem::temp_directory_path().string(), ".plt"))
    abort_fatal(kTempFileMessage);
  {
    // The inner block ends the sink's life before the same path is opened for reading.
    FileSink sink(file.take_fd());
    sink.write(bytes.data(), bytes.size());
    sink.close();
  }
  if (!input.open(file.path())) abort_fatal(kTempFileMessage);
}

int print_tool_text(const char* tool, const char* text) {
  std::fputs(text, stdout);
  // Flushing brings out errors that buffering would hide until exit.
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", tool, std::strerror(errno));
  return 1;
}

}  // namespace mox
