// common/tool_command.cpp - the command line and the files of the plot text tools.
#include "converters/common/tool_command.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "base/run_abort.h"

namespace mox {

bool parse_tool_command(int argc, char** argv, size_t min_names, size_t max_names,
                        ToolCommand& command, std::string& error) {
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string word = argv[i];
    if (options_ended || word == "-" || word.empty() || word[0] != '-') {
      command.names.push_back(word);
    } else if (word == "--") {
      options_ended = true;
    } else if (word == "-h" || word == "--help") {
      command.help = true;
    } else if (word == "--version") {
      command.version = true;
    } else {
      error = "unknown option \"" + word + "\"";
      return false;
    }
  }
  if (command.help || command.version) return true;
  if (command.names.size() < min_names)
    error = command.names.empty() ? "no input file named" : "no output file named";
  else if (command.names.size() > max_names)
    error = "too many file names (\"" + command.names[max_names] + "\")";
  return error.empty();
}

std::string shown_input(const std::string& name) {
  return name == "-" ? "standard input" : name;
}

std::string shown_output(const std::string& name) {
  return name == "-" ? "standard output" : name;
}

bool read_whole_file(const std::string& name, std::vector<uint8_t>& bytes) {
  std::FILE* f = name == "-" ? stdin : std::fopen(name.c_str(), "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  const int saved = errno;
  if (f != stdin) std::fclose(f);
  errno = saved;
  return ok;
}

bool write_whole_file(const std::string& name, const void* data, size_t size) {
  const bool to_stdout = name == "-";
  std::FILE* f = to_stdout ? stdout : std::fopen(name.c_str(), "wb");
  if (!f) return false;
  const bool written = std::fwrite(data, 1, size, f) == size;
  int saved = errno;
  const bool finished = to_stdout ? std::fflush(f) == 0 : std::fclose(f) == 0;
  if (written && finished) return true;
  if (written) saved = errno;
  std::error_code ec;
  if (!to_stdout && std::filesystem::is_regular_file(std::filesystem::symlink_status(name, ec)))
    std::filesystem::remove(name, ec);
  errno = saved;
  return false;
}

std::string open_failure(const std::string& name) {
  std::error_code ec;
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
  const int read_errno = errno;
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
  std::vector<uint8_t> bytes;
  errno = 0;
  if (!read_whole_file(name, bytes)) {
    error = open_failure(name);
    return false;
  }
  return table.parse(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                     error);
}

void open_plot_bytes(const std::vector<uint8_t>& bytes, TempFile& file, InputFile& input) {
  if (!file.create(std::filesystem::temp_directory_path().string(), ".plt"))
    abort_fatal(kTempFileMessage);
  {
    FileSink sink(file.take_fd());
    sink.write(bytes.data(), bytes.size());
    sink.close();
  }
  if (!input.open(file.path())) abort_fatal(kTempFileMessage);
}

int print_tool_text(const char* tool, const char* text) {
  std::fputs(text, stdout);
  if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
  std::fprintf(stderr, "%s: standard output: %s\n", tool, std::strerror(errno));
  return 1;
}

}  // namespace mox
