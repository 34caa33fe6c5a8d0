// common/tool_command.h - the files of the converters' runs: the names
// messages give them, the copy of standard input, the aperture table, and
// the help and version texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "converters/common/aperture_table.h"
#include "converters/common/output_set.h"
#include "platform/file_io.h"

namespace mox {

// The name a message gives a file: "-" is standard input or output.
std::string shown_input(const std::string& name);
std::string shown_output(const std::string& name);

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

// The aperture table of --apertures, when one is named, read before the
// first input and entered into the run's inputs (no output may replace
// it); false with "NAME: reason" in `error`.
bool prepare_aperture_table(const std::string& name, ApertureTable& table, RunFiles& files,
                            std::string& error);

// Plot bytes (tests and small tools) as a plot file to read: written to
// `file`, a new temporary file, and opened as `input`.  A failure is fatal.
void open_plot_bytes(const std::vector<uint8_t>& bytes, TempFile& file, InputFile& input);

// Prints a help or version text on standard output: status 0, or 1 after
// "TOOL: standard output: reason" when it cannot be written.
int print_tool_text(const char* tool, const char* text);

}  // namespace mox
