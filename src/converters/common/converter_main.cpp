// common/converter_main.cpp - one converter run over its inputs.
#include "converters/common/converter_main.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/run_abort.h"
#include "converters/common/tool_command.h"
#include "platform/interrupt_cleanup.h"

namespace mox {

void ToolInput::report(const std::string& line) const {
  progress_.done();
  std::fprintf(stderr, "%s: %s: %s\n", tool_, shown_.c_str(), line.c_str());
}

void ToolInput::report(const std::vector<std::string>& lines) const {
  for (const std::string& line : lines) report(line);
}

bool ToolInput::is_plot(bool known_kadrs) const {
  if (!known_kadrs) report("not a plot file (no kadr of a known type)");
  // The flag is handed back unchanged, so a job can return on the result directly.
  return known_kadrs;
}

namespace {

// Converts one input; false when it failed (the reason reported).
bool convert_one(const ConverterTool& tool, const ConverterCommand& command, size_t i,
                 RunFiles& files, Renamer& renamer) {
  const std::string& name = command.inputs[i];
  const std::string shown = shown_input(name);
  auto say = [&](const std::string& who, const std::string& what) {
    std::fprintf(stderr, "%s: %s: %s\n", tool.name, who.c_str(), what.c_str());
  };
  std::string error;
  const std::string output = output_of(command, tool.naming, i, error);
  if (output.empty()) {
    say(shown, error);
    return false;
  }
  // Declared outside the try block so that the bad_alloc handler can still discard what was
  // opened.
  OutputSet outputs(tool.name, files, tool.output_is_plot, renamer);
  // A single output is checked before the input is opened, so a refused name costs no conversion.
  // Per colour, output is only a stem and not yet a file name to check.
  if (!tool.naming.per_colour) {
    const std::string why = outputs.refusal(output);
    if (!why.empty()) {
      say(shown_output(output), why);
      return false;
    }
  }
  try {
    // Declared before input, so it is destroyed after it: the temporary copy outlasts the
    // InputFile that reads it.
    TempFile copy;
    if (name == "-" && !copy_standard_input(copy, error)) {
      say(shown, error);
      return false;
    }
    const std::string& path = name == "-" ? copy.path() : name;
    InputFile input;
    // Cleared so that an errno left by an earlier call is not taken for the reason this open
    // failed.
    errno = 0;
    if (!input.open(path)) {
      say(shown, open_failure(path));
      return false;
    }
    Progress progress(tool.name, shown, input.length());
    const ToolInput in(tool.name, shown, progress);
    // Each input gets a new job, so a job's members start afresh for every file.
    std::unique_ptr<ConversionJob> job = tool.job();
    if (!job->read(input, in)) return false;
    progress.say("writing");
    // commit runs only when write succeeded; a failed write leaves its outputs uncommitted.
    const bool written = job->write(outputs, output, in) && outputs.commit();
    progress.done();
    return written;
  } catch (const RunAbort& abort) {
    // A read error of the input, reported by the file layer.
    std::fputs(abort.message.c_str(), stderr);
    return false;
  } catch (const std::bad_alloc&) {
    outputs.discard();
    say(shown, "out of memory");
    return false;
  }
}

}  // namespace

int run_converter(const ConverterTool& tool, int argc, char** argv) {
  // The temporary outputs and a copy of standard input are removed when a
  // signal ends the run.
  install_interrupt_cleanup();
  try {
    const std::vector<std::string> words(argv + 1, argv + argc);
    ConverterCommand command;
    std::string error;
    if (!parse_converter_command(words, tool.naming, tool.option, command, error)) {
      std::fprintf(stderr, "%s: %s\n%s", tool.name, error.c_str(), tool.usage.c_str());
      return 1;
    }
    if (command.help) return print_tool_text(tool.name, tool.usage.c_str());
    if (command.version) return print_tool_text(tool.name, tool.version);
    // Set after parsing, so the parser's refusal of one output for several inputs does not apply:
    // each report goes to standard output in turn.
    if (tool.reports && tool.reports() && command.output.empty()) command.output = "-";
    RunFiles files;
    for (const std::string& in : command.inputs) {
      FileIdentity id;
      // Every input is identified before the first conversion, so the output of one input can be
      // checked against inputs still to come. A file that cannot be identified is passed over here
      // and meets its error when convert_one opens it.
      if (in != "-" && identity_of(in, id)) files.inputs.insert(id);
    }
    if (tool.prepare && !tool.prepare(files, error)) {
      std::fprintf(stderr, "%s: %s\n", tool.name, error.c_str());
      return 1;
    }
    Renamer renamer;
    bool all = true;
    // convert_one stands to the left of &&, so it runs for every input even after all has become
    // false.
    for (size_t i = 0; i < command.inputs.size(); ++i)
      all = convert_one(tool, command, i, files, renamer) && all;
    return all ? 0 : 1;
  } catch (const std::bad_alloc&) {
    // Catches allocation failures outside convert_one's own try block, such as while parsing the
    // command line; these end the whole run, not just one input.
    std::fprintf(stderr, "%s: out of memory\n", tool.name);
    return 1;
  }
}

}  // namespace mox
