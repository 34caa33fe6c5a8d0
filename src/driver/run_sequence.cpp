// run_sequence.cpp - banner, words, names, passes, replacement of the output.
//
// Every output (the plot, DXB or database, and the coordinate table) is
// written to a temporary file beside it; only when all of them are
// complete and synced do they replace the old files, by renames made all
// or none.  Until then every old output stays whole.  Any early end
// removes the temporary files the run made.
#include "driver/run_sequence.h"

#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "driver/command_line.h"
#include "driver/file_names.h"
#include "driver/run_setup.h"
#include "base/run_abort.h"
#include "output/colour_collection.h"
#include "output/coordinate_table.h"
#include "output/pcb_database.h"
#include "platform/file_io.h"
#include "platform/keyboard.h"
#include "driver/convert.h"

namespace mox {

namespace {

constexpr const char* kBanner =
    "\n   MOX PCB CAE/CAD System Plot File Processor V4.58     Linux edition\n";

// Words come from the command line and then, as long as no input file is
// named, from lines typed at the prompt.  The shell has already split the
// command line: each argument is one word, blanks and all, so a file name
// with a blank stays one name.  Only a typed line is split here.
void take_words(Run& run, const std::vector<std::string>& args) {
  if (!args.empty()) parse_words(run, args);
  while (!run.options.input_name) {
    run.console.message("\n\nPlot filename: ");
    std::string line;
    if (!run.console.read_line(line) || line.empty()) throw RunAbort{"", kStatusOk, false};
    parse_words(run, split_prompt_line(line));
  }
}

void open_input(Run& run, InputFile& input) {
  std::string name = *run.options.input_name;
  if (!input.open(name)) {
    name += ".plt";
    if (!input.open(name)) abort_usage("\n *** Input file open error ***\n\n");
  }
  run.options.input_name = name;
}

void derive_names(RunOptions& o, const std::string& typed_input) {
  if (!o.output_name) {
    std::string base = name_base(typed_input);
    if (o.contour_number != 0) o.table_name = base + ".cot";
    o.output_name = base + (o.pcb_output ? ".pcp" : o.dxb_output ? ".dxb" : ".plt");
  } else if (o.contour_number != 0) {
    o.table_name = name_base(*o.output_name) + ".cot";
  }
}

void print_summary(Run& run) {
  const RunOptions& o = run.options;
  run.console.message("\n\n   Converted \"%s\" to \"%s\"\n (options: Scale %u/%u",
                      o.input_name->c_str(), o.output_name->c_str(), o.scale_num, o.scale_den);
  run.console.message(o.rotate ? ", Rotated" : ", Normal");
  if (o.mirror_x) run.console.message(", Mirror X");
  if (o.sort) run.console.message(", Sort");
  run.console.message(") ...\n");
}

// Colour collection reads its input once per colour: a plot that comes
// through a pipe is first copied into a temporary file in `dir`.
void spool_input(InputFile& input, const std::string& dir, TempFile& spooled) {
  if (!spooled.create(dir, ".inp")) abort_fatal(kTempFileMessage);
  {
    FileSink copy(spooled.take_fd(), spooled.files());
    std::vector<uint8_t> block(size_t{1} << 16);
    while (size_t got = input.read(block.data(), block.size())) copy.write(block.data(), got);
    copy.close();
  }
  input.close();
  if (!input.open(spooled.path())) abort_fatal(kTempFileMessage);
}

// The descriptor an output named `name` is written to: the node itself for
// a device, a FIFO or a socket, else a new temporary file in `dir` that
// replaces the old file only when every output is complete;
// `create_failure` is the message when that file cannot be made.
int open_output(const std::string& name, const OutputTarget& target, const std::string& dir,
                TempFile& temp, const std::string& create_failure = kTempFileMessage) {
  switch (target.kind) {
    case OutputTarget::Kind::Unusable:  // a directory
      abort_fatal(kTempFileMessage);
    case OutputTarget::Kind::Direct: {
      const int fd = open_direct(target);
      if (fd < 0) abort_fatal("\n *** Error: Unable to write \"" + name + "\" ***\n");
      return fd;
    }
    case OutputTarget::Kind::File:
      break;
  }
  if (!temp.create(dir, ".tmp")) abort_fatal(create_failure);
  return temp.take_fd();
}

// A file that will replace an output reaches the disk before the rename;
// a device or a pipe has nothing to sync.
FileSink::Sync sync_for(const OutputTarget& target) {
  return target.kind == OutputTarget::Kind::File ? FileSink::Sync::Durable : FileSink::Sync::None;
}

void finish(Run& run) {
  if (run.statistics_shown) {
    run.console.message("       Type any key ...");
    run.console.flush();
    wait_for_key(fileno(run.console.in));
  }
  run.console.message("\r         ... completed\n");
}

// The temporary files of a run, removed whenever it ends early.
struct RunTempFiles {
  explicit RunTempFiles(FileLayer& files)
      : output(files), sorted(files), spooled(files), table(files), database(files) {}
  TempFile output;   // the output until it replaces the old one
  TempFile sorted;   // the colour-collected copy of the input
  TempFile spooled;  // a piped input, copied for colour collection
  TempFile table;    // the coordinate table until it replaces the old one
  TempFile database; // the -F database until it replaces the output
  void remove_all() {
    output.remove();
    sorted.remove();
    spooled.remove();
    table.remove();
    database.remove();
  }
};

// With -F the processed plot is only a step: it always goes to a temporary
// file in `dir`, from which the database is built.  An output that is a
// directory fails here, before any kadr is read.
int open_plot_step(const OutputTarget& target, const std::string& dir, TempFile& temp) {
  if (target.kind == OutputTarget::Kind::Unusable || !temp.create(dir, ".tmp"))
    abort_fatal(kTempFileMessage);
  return temp.take_fd();
}

// Builds the database from the finished plot into a second temporary file
// beside the output (or straight into a device); the plot step is removed.
// A plot beyond the catalogue ends the run here, before anything is
// replaced.
void build_database(Run& run, const OutputTarget& target, RunTempFiles& files) {
  InputFile plot;
  if (!plot.open(files.output.path())) abort_fatal(kTempFileMessage);
  FileSink database(open_output(*run.options.output_name, target, directory_of(target.path),
                                files.database),
                    run.files);
  write_pcb_database(plot, database, run.console, run.frame.window);
  database.close(sync_for(target));
  plot.close();
  files.output.remove();
}

// The coordinate table of -N and the file it is written to.
struct TableFile {
  OutputTarget target;
  std::optional<FileSink> file;
  std::optional<CoordinateTable> table;

  void open(Run& run, TempFile& temp) {
    const std::string& name = *run.options.table_name;
    target = resolve_output(name);
    file.emplace(open_output(name, target, directory_of(target.path), temp,
                             "\n *** Error: Unable to create \"" + name + "\" ***\n"),
                 run.files);
    table.emplace(*file);
    run.table = &*table;
  }
  // The last sheet written and the file closed, ready to replace the old.
  void finish(Run& run) {
    if (!table) return;
    table->finish_table();
    file->close(sync_for(target));
    run.table = nullptr;
  }
  bool replaces_a_file() const { return table && target.kind == OutputTarget::Kind::File; }
};

void run_passes(Run& run, const std::vector<std::string>& args, RunTempFiles& files) {
  run.console.message("%s", kBanner);
  take_words(run, args);
  settle_options(run);
  const std::string typed_input = *run.options.input_name;
  InputFile input;
  open_input(run, input);
  derive_names(run.options, typed_input);
  settle_scale(run);
  TableFile table;
  if (run.options.table_name) table.open(run, files.table);
  print_summary(run);
  prepare_passes(run);

  const OutputTarget target = resolve_output(*run.options.output_name);
  const bool direct = target.kind == OutputTarget::Kind::Direct;
  // Intermediate files go beside the file they will replace; a device or
  // a pipe gets none beside it.
  const std::string dir = direct ? temporary_directory() : directory_of(target.path);
  const bool pcb = run.options.pcb_output != 0;
  FileSink output(pcb ? open_plot_step(target, dir, files.output)
                      : open_output(*run.options.output_name, target, dir, files.output),
                  run.files);
  if (!pcb && sync_for(target) == FileSink::Sync::Durable) output.write_back_early();
  run.writer.attach(&output, run.options.sort != 0);
  // The collected copy holds whole units only: whether the input held any
  // byte at all is seen before it is made.
  bool any_byte = false;
  if (run.options.sort || run.options.contour_mode != 0) {
    if (!input.is_regular()) spool_input(input, dir, files.spooled);
    any_byte = input.length() > 0;
    collect_colours(run.console, input, dir, files.sorted);
  }
  MainPassResult found;
  {
    OutputModeGuard pass(run, main_pass_mode(run));
    found = convert_kadrs(run, input);
  }
  // The -F plot is only a step towards the database: no need to sync it.
  output.close(pcb ? FileSink::Sync::None : sync_for(target));
  input.close();
  files.sorted.remove();
  files.spooled.remove();
  // Bytes without a single kadr of a known type (a Gerber or DXB file, a
  // text) are not a plot: the old output is not replaced by nothing.  An
  // empty input is an empty plot.
  if (!found.known_kadr && (any_byte || found.any_byte))
    abort_fatal("\n *** Error: \"" + *run.options.input_name + "\" is not a plot file ***\n");
  // A listing cut short (standard output on a full disk) fails the run
  // before the old output is given up.
  if (!run.console.listing_written())
    abort_fatal("\n *** Error: Unable to write the listing to standard output ***\n");
  if (pcb) build_database(run, target, files);
  table.finish(run);

  // Every output is complete and on the disk: only now are the old ones
  // replaced, the table first, all or none.
  std::vector<FinishedOutput> replaced;
  if (table.replaces_a_file())
    replaced.push_back({&files.table, table.target.path, *run.options.table_name});
  if (!direct)
    replaced.push_back({pcb ? &files.database : &files.output, target.path, *run.options.output_name});
  replace_outputs(run.files, replaced);
  finish(run);
}

}  // namespace

int run_mox10(const std::vector<std::string>& args, Console& console, FileLayer& layer) {
  Run run(console, layer);
  RunTempFiles files(layer);
  int status = kStatusOk;
  try {
    run_passes(run, args, files);
  } catch (const RunAbort& abort) {
    files.remove_all();
    console.message("%s", abort.message.c_str());
    if (abort.show_help) console.message("%s", kHelpText);
    status = abort.status;
  } catch (const std::bad_alloc&) {
    files.remove_all();
    console.message("\n *** Error: Out of memory ***\n");
    status = kStatusFatal;
  }
  console.flush();
  return status;
}

}  // namespace mox
