// common/tool_command.h - the command line and the files of the plot text tools:
// -h/--help, --version, "--" ending the options, "-" for standard input or
// standard output, and no half-written output left behind.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"
#include "platform/file_io.h"

namespace mox {

struct ToolCommand {
  bool help = false;
  bool version = false;
  std::vector<std::string> names;  // the file names, in order
};

// Parses the words after the program name, expecting `min_names` to
// `max_names` file names.  False with a one-line reason for a faulty line.
bool parse_tool_command(int argc, char** argv, size_t min_names, size_t max_names,
                        ToolCommand& command, std::string& error);

// The name a message gives a file: "-" is standard input or output.
std::string shown_input(const std::string& name);
std::string shown_output(const std::string& name);

// Reads a whole file, or standard input for "-"; false with errno set.
bool read_whole_file(const std::string& name, std::vector<uint8_t>& bytes);

// Writes all bytes to a file, or standard output for "-" (flushed, not
// closed); false with errno set.  A failed write removes what it wrote,
// but only a regular file of that name: never a device, a pipe or the file
// a link names.
bool write_whole_file(const std::string& name, const void* data, size_t size);

// Why a file could not be opened for reading: "is a directory", or the
// reason errno holds.
std::string open_failure(const std::string& name);

// Copies standard input into `copy`, a new temporary file: a plot from a
// pipe has no length, which the readers of whole plots take.  False with
// `error` set to the reason.
bool copy_standard_input(TempFile& copy, std::string& error);

// Reads the aperture table file `name` ("-" for standard input); false
// with `error` saying why it could not be read or which line is malformed.
bool read_aperture_table(const std::string& name, ApertureTable& table, std::string& error);

// Plot bytes (tests and small tools) as a plot file to read: written to
// `file`, a new temporary file, and opened as `input`.  A failure is fatal.
void open_plot_bytes(const std::vector<uint8_t>& bytes, TempFile& file, InputFile& input);

// Prints a help or version text on standard output: status 0, or 1 after
// "TOOL: standard output: reason" when it cannot be written.
int print_tool_text(const char* tool, const char* text);

}  // namespace mox
