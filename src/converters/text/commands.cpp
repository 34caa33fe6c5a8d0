// text/commands.cpp - plt2txt's and pltasm's jobs on one input.
#include "converters/text/commands.h"

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "converters/text/plot_summary.h"
#include "converters/text/plot_text.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

constexpr OutputNaming kTextNaming{".txt", ".plt", false};
constexpr OutputNaming kPlotNaming{".plt", ".txt", false};

// Where the description of the text form lies: installed with the
// programs, in share/doc/mox10 beside their bin; else in the source tree.
std::string plot_text_description() {
  std::error_code ec;
  // The error_code overloads report a failed lookup through ec instead of throwing, so it falls
  // through to the fixed text at the end.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    // Two parent_path calls strip the program name and its directory: /usr/bin/pltasm gives /usr,
    // then /usr/share/doc/mox10/plot-text.md.
    const std::filesystem::path doc =
        exe.parent_path().parent_path() / "share" / "doc" / "mox10" / "plot-text.md";
    if (std::filesystem::is_regular_file(doc, ec)) return doc.lexically_normal().string();
  }
  return "docs/plot-text.md of the source (installed as PREFIX/share/doc/mox10/plot-text.md)";
}

std::vector<uint8_t> read_all(InputFile& input) {
  std::vector<uint8_t> bytes(static_cast<size_t>(input.length()));
  // Shrinking to the count that read returns keeps the zero filling of the buffer out of the text
  // when fewer bytes arrive than length() gave.
  bytes.resize(input.read(bytes.data(), bytes.size()));
  return bytes;
}

bool write_text(OutputSet& outputs, const std::string& output, const std::string& text) {
  std::ostream* out = outputs.open(output);
  if (!out) return false;
  out->write(text.data(), static_cast<std::streamsize>(text.size()));
  return true;
}

// The plot's text a block at a time: each block ends before the last kadr
// that begins in it, and a kadr is framed from its type word to the next
// one, so the blocks' texts together are the text of the whole plot.
void disassemble_in_blocks(InputFile& input, std::ostream& out, Progress& progress) {
  // Each read asks for 8 MiB; the buffer can hold more, since the unfinished kadr of the round
  // before stays in front.
  constexpr size_t kBlock = size_t{8} << 20;
  std::vector<uint8_t> bytes;
  int64_t position = 0;
  for (;;) {
    const size_t kept = bytes.size();
    bytes.resize(kept + kBlock);
    const size_t got = input.read(bytes.data() + kept, kBlock);
    bytes.resize(kept + got);
    position += static_cast<int64_t>(got);
    progress.at(position);
    if (got == 0) break;
    // The last type word at a unit boundary past the first unit.
    size_t cut = 0;
    // The start is rounded down to whole units, so a unit split by the read waits for the next
    // round. With 14 bytes in 4-byte units, offsets 8 and then 4 are tested; offset 0 is not,
    // since a cut there would hand over nothing.
    for (size_t at = bytes.size() / kUnitBytes * kUnitBytes; at > kUnitBytes;) {
      at -= kUnitBytes;
      // The shift binds tighter than the |, so this is the little-endian word: bytes 01 80 give
      // 0x8001.
      if (is_header_word(static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8))) {
        cut = at;
        break;
      }
    }
    if (cut == 0) continue;  // one kadr so far: read on
    // The cut is a multiple of the unit size, so disassemble_plot sees no odd tail and writes no
    // BYTES line in mid-plot.
    const std::vector<uint8_t> done(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
    out << disassemble_plot(done);
    // What remains starts with a header word. That matters because disassemble_plot takes the
    // first unit of its buffer for the start of a kadr without testing it.
    bytes.erase(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(cut));
  }
  // The last kadr has no successor to cut at and comes out here, with any odd bytes behind it as a
  // BYTES line; an empty input yields no text.
  out << disassemble_plot(bytes);
}

// A summary is made in read and kept as a string, while plot text is produced block by block in
// write. So read must come first, and the input must stay usable until write returns.
class DisassembleJob : public ConversionJob {
 public:
  explicit DisassembleJob(const TextCommand& command) : command_(command) {}
  bool read(InputFile& input, const ToolInput& in) override {
    // --json alone is enough to get a summary, and it wins when both options are given.
    if (command_.summary || command_.json) {
      const PlotSummary s = summarise_plot(input, &in.progress());
      text_ = command_.json ? summary_json(s, in.shown()) : summary_text(s, in.shown());
    } else {
      input_ = &input;  // read as it is written
    }
    return true;
  }
  bool write(OutputSet& outputs, const std::string& output, const ToolInput& in) override {
    // A null input_ means that read has already made the text.
    if (!input_) return write_text(outputs, output, text_);
    std::ostream* out = outputs.open(output);
    if (!out) return false;
    disassemble_in_blocks(*input_, *out, in.progress());
    return true;
  }

 private:
  const TextCommand& command_;
  InputFile* input_ = nullptr;
  std::string text_;
};

// The whole plot is assembled in memory by read, so a faulty line is found before write opens the
// output.
class AssembleJob : public ConversionJob {
 public:
  bool read(InputFile& input, const ToolInput& in) override {
    const std::vector<uint8_t> text = read_all(input);
    try {
      plot_ = assemble_plot(
          std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    } catch (const PlotTextError& e) {
      in.report(e.what());
      return false;
    }
    return true;
  }
  bool write(OutputSet& outputs, const std::string& output, const ToolInput&) override {
    std::ostream* out = outputs.open(output);
    if (!out) return false;
    out->write(reinterpret_cast<const char*>(plot_.data()),
               static_cast<std::streamsize>(plot_.size()));
    return true;
  }

 private:
  std::vector<uint8_t> plot_;
};

}  // namespace

// The lambdas and the jobs hold command by reference, so the caller's object must outlive the tool
// and each job it makes.
ConverterTool plot_text_tool(TextCommand& command) {
  ConverterTool tool;
  tool.name = "plt2txt";
  tool.naming = kTextNaming;
  tool.usage = converter_usage(
      "plt2txt", kTextNaming,
      "  Prints plot files as plot text (docs/plot-text.md), one kadr a line;\n"
      "  pltasm assembles it back into the same bytes.\n",
      "  --summary                 print what each plot holds instead: windows,\n"
      "                            extent, kadrs per type and colour, apertures,\n"
      "                            TEXT strings, kadrs a run would drop\n"
      "                            (to standard output unless -o names a file)\n"
      "  --json                    the summary as one JSON object a line\n");
  tool.version = "plt2txt (mox10 tools) 1.0\n";
  // Neither option takes a value, so i is left where it is.
  tool.option = [&command](const std::vector<std::string>& words, size_t& i, std::string&) {
    if (words[i] == "--summary") command.summary = true;
    else if (words[i] == "--json") command.json = true;
    else return OptionTaken::NotMine;
    return OptionTaken::Taken;
  };
  // The flags are looked up at each call, because the option handler sets them only after this
  // function has returned.
  tool.reports = [&command] { return command.summary || command.json; };
  tool.job = [&command] { return std::make_unique<DisassembleJob>(command); };
  return tool;
}

ConverterTool assembler_tool() {
  ConverterTool tool;
  tool.name = "pltasm";
  tool.naming = kPlotNaming;
  const std::string what = "  Assembles plot texts into plot files.  The text form is described in\n  " +
                           plot_text_description() + ".\n";
  tool.usage = converter_usage("pltasm", kPlotNaming, what.c_str(), "");
  tool.version = "pltasm (mox10 tools) 1.0\n";
  tool.output_is_plot = true;
  tool.job = [] { return std::make_unique<AssembleJob>(); };
  return tool;
}

}  // namespace mox
