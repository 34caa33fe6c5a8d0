// common/converter_main.h - the run of every converter: its command line,
// each input in turn (standard input through a temporary copy), outputs
// refused, written and put in place, and a failure of one input named
// while the others are still converted.
//
// A tool supplies its options, a job that reads one input and writes its
// output(s), and its texts; run_converter does the rest.  Allocation
// failures and read errors end the input with a one-line message, its
// temporary files removed; the status is 1 when any input failed.
#pragma once

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "converters/common/converter_command.h"
#include "converters/common/output_set.h"
#include "converters/common/progress.h"
#include "platform/file_io.h"

namespace mox {

// One input as the job sees it.
class ToolInput {
 public:
  ToolInput(const char* tool, std::string shown, Progress& progress)
      : tool_(tool), shown_(std::move(shown)), progress_(progress) {}
  // "TOOL: INPUT: line" on standard error.
  void report(const std::string& line) const;
  // Each line reported in turn.
  void report(const std::vector<std::string>& lines) const;
  // False after "not a plot file" when the input held no kadr of a known type.
  bool is_plot(bool known_kadrs) const;
  const std::string& shown() const { return shown_; }
  Progress& progress() const { return progress_; }

 private:
  const char* tool_;
  std::string shown_;
  Progress& progress_;
};

// What a converter does with one input.
class ConversionJob {
 public:
  virtual ~ConversionJob() = default;
  // Reads and converts the input; false after a fault was reported.
  virtual bool read(InputFile& input, const ToolInput& in) = 0;
  // Opens the output(s) in `outputs` and writes them; `output` is the name
  // (a stem, per colour) the command line gives; false after reporting.
  virtual bool write(OutputSet& outputs, const std::string& output, const ToolInput& in) = 0;
};

struct ConverterTool {
  const char* name = "";
  OutputNaming naming;
  std::string usage;         // printed by -h and after a usage error
  const char* version = "";  // printed by --version
  bool output_is_plot = false;  // pltasm
  bool input_is_plot = true;    // the input is refused as "not a plot" by the job
  ToolOptionParser option;
  // After the command line: the tool's own files (an aperture table),
  // entered into the run's inputs; false with a one-line message.
  std::function<bool(RunFiles& files, std::string& error)> prepare;
  std::function<std::unique_ptr<ConversionJob>()> job;
  // True when the options make a report rather than a file: every input
  // then goes to standard output unless -o names a file.
  std::function<bool()> reports;
};

// A tool of `Command` (its options, filled in by `parse`) whose `Job` is
// made from the command for each input.
template <typename Job, typename Command>
ConverterTool converter_tool(const char* name, const OutputNaming& naming, std::string usage,
                             const char* version, Command& command,
                             OptionTaken (*parse)(const std::vector<std::string>&, size_t&,
                                                  Command&, std::string&)) {
  ConverterTool tool;
  tool.name = name;
  tool.naming = naming;
  tool.usage = std::move(usage);
  tool.version = version;
  tool.option = [&command, parse](const std::vector<std::string>& words, size_t& i,
                                  std::string& error) { return parse(words, i, command, error); };
  tool.job = [&command] { return std::make_unique<Job>(command); };
  return tool;
}

// Writes the one document of a job through `document.write(std::ostream&)`;
// false after reporting.
template <typename Document>
bool write_document(OutputSet& outputs, const std::string& output, const ToolInput& in,
                    Document& document, const char* what) {
  std::ostream* out = outputs.open(output);
  if (!out) return false;
  if (document.write(*out)) return true;
  in.report(std::string("the ") + what + " could not be completed (its spool failed)");
  return false;
}

int run_converter(const ConverterTool& tool, int argc, char** argv);

}  // namespace mox
