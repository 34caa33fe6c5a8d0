// run_sequence_test.cpp - whole runs: words, names, messages, exit statuses,
// the temporary output and the replacement of the output file.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>

#include "driver/command_line.h"
#include "driver/run_sequence.h"
#include "plot/kadr_types.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

// A run without options and one with -Q both give this plot back byte for byte, so tests can
// compare an output with plot_bytes(kSmallPlot). A change that gave the sort something to move
// would break those comparisons.
constexpr const char* kSmallPlot =
    "WINDOW 0 0 1000 1000 0 1 0 0\n"
    "COLOR c=1\n"
    "FLSH apr=3 10,10 20,20\n";

// Builds the exact block expected on standard error. The options text is closed by a parenthesis,
// so a match also proves that nothing follows the last option named: "Scale 1/1, Normal" does not
// match a run that also lists Sort.
std::string summary(const std::string& in, const std::string& out, const std::string& options) {
  return "\n\n   Converted \"" + in + "\" to \"" + out + "\"\n (options: " + options + ") ...\n";
}

// The leading carriage return comes straight after the newline that ends the summary, so the two
// strings can be joined for a comparison of the whole error stream.
const std::string kCompleted = "\r         ... completed\n";
// Searched for joined to kHelpText, which also proves that the help follows the message with
// nothing in between.
const std::string kCommandLineError = "\n *** Delected errors in command line ***\n\n";

// The words are taken in order and the first that decides ends the run: -O is an error, but after
// -H it is not reached. The case "-O", "-H" in the command line error test is the reverse, with
// status 1.
TEST(RunSequence, HelpTextEndsTheRunWithStatusZero) {
  ScratchDir dir;
  RunResult r = run_mox({"-H", "-O"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, std::string(kBannerText) + kHelpText);
  EXPECT_EQ(r.out, "");
}

// Counts newline characters, so a last line without one would not be counted.
TEST(RunSequence, HelpTextHasItsTwentyThreeLines) {
  std::string help = kHelpText;
  EXPECT_EQ(std::count(help.begin(), help.end(), '\n'), 23);
  EXPECT_NE(help.find("\n    MOX10 test.plt -Q -S4 -Cmox13.cfg\n"), std::string::npos);
}

TEST(RunSequence, CommandLineErrorsPrintTheMessageAndHelpWithStatusOne) {
  ScratchDir dir;
  dir.write_plot("a.plt", kSmallPlot);
  // The refused words cover an unknown option, a bare option sign, a third file name and unusable
  // scales. -S0.5 fails here, though with -A fractions down to 0.0001 are accepted. The last word
  // has the value 1 and still fails, so the digits as typed matter and not just their value.
  const std::vector<std::vector<std::string>> cases = {
      {"a.plt", "-O"},          {"a.plt", "-x"},        {"a.plt", "-"},
      {"a.plt", "/"},           {"a.plt", "b", "c"},    {"a.plt", "-S0.5"},
      {"a.plt", "-S"},          {"-O", "-H"},           {"a.plt", "-S1.0000000000000000"},
  };
  for (const auto& args : cases) {
    RunResult r = run_mox(args);
    EXPECT_EQ(r.status, 1) << args.back();
    EXPECT_NE(r.err.find(kCommandLineError + kHelpText), std::string::npos) << args.back();
    // The folder must be as it was after each case: no output begun and no temporary file left.
    EXPECT_EQ(dir.entries(), std::vector<std::string>{"a.plt"}) << args.back();
  }
  for (const char* letter : {"B", "E", "G", "I", "L", "P", "U", "W", "X", "Y"})
    EXPECT_EQ(run_mox({"a.plt", std::string("-") + letter}).status, 1) << letter;
}

TEST(RunSequence, MissingInputIsReportedWithHelp) {
  ScratchDir dir;
  RunResult r = run_mox({"nothing.plt"});
  EXPECT_EQ(r.status, 1);
  // Compares the whole error stream, so no summary may be printed before the input has been
  // opened. The status is 1, as for a bad command line, and not the 255 of a run that fails later.
  EXPECT_EQ(r.err, std::string(kBannerText) + "\n *** Input file open error ***\n\n" + kHelpText);
  // A directory cannot be read as a plot either.
  std::filesystem::create_directory("folder");
  EXPECT_EQ(run_mox({"folder"}).status, 1);
}

TEST(RunSequence, PlainRunReplacesTheInputAndReportsCompletion) {
  ScratchDir dir;
  dir.write_plot("board.plt", kSmallPlot);
  RunResult r = run_mox({"board"});  // ".plt" is tried when the name alone fails
  EXPECT_EQ(r.status, 0);
  // Both names carry the extension that was found, although the user typed "board", and the output
  // defaults to the input.
  EXPECT_EQ(r.err, std::string(kBannerText) + summary("board.plt", "board.plt", "Scale 1/1, Normal") +
                       kCompleted);
  EXPECT_EQ(dir.read("board.plt"), plot_bytes(kSmallPlot));
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"board.plt"});
}

TEST(RunSequence, SummaryNamesTheOptions) {
  ScratchDir dir;
  dir.write_plot("t.plt", kSmallPlot);
  // Mixes the two option signs and both letter cases on purpose: -r, /m and -Q must all be
  // recognised. "Rotated" takes the place of "Normal" in the list.
  RunResult r = run_mox({"t.plt", "o.plt", "-r", "/m", "-Q"});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.err.find(summary("t.plt", "o.plt", "Scale 1/1, Rotated, Mirror X, Sort")),
            std::string::npos);
}

TEST(RunSequence, FractionalScaleIsRoundedExceptForDxb) {
  ScratchDir dir;
  dir.write_plot("t.plt", kSmallPlot);
  // With no second name this run replaces t.plt by its own scaled output, which the next run then
  // reads. That does no harm, because the checks look at messages and at the existence of t.dxb,
  // not at coordinates.
  RunResult plot = run_mox({"t.plt", "-s2.5"});
  EXPECT_EQ(plot.err, std::string(kBannerText) +
                          "\n *** Warning:  Fractional scale factor arrounded ***\n" +
                          summary("t.plt", "t.plt", "Scale 2/1, Normal") + kCompleted);
  RunResult dxb = run_mox({"t.plt", "-S2.5", "-A"});
  // The decimals give a power of ten and the fraction is not reduced: 2.5 has one decimal, so it
  // is 25/10 and not 5/2. A plain run cuts the same word to 2/1 and warns.
  EXPECT_NE(dxb.err.find(summary("t.plt", "t.dxb", "Scale 25/10, Normal")), std::string::npos);
  EXPECT_TRUE(dir.exists("t.dxb"));
}

TEST(RunSequence, ScaleWordsBeyondSixteenBitsAreRefused) {
  ScratchDir dir;
  dir.write_plot("t.plt", kSmallPlot);
  // The largest scales that fit the words run as typed ...
  const std::vector<std::pair<std::vector<std::string>, std::string>> fits = {
      {{"t.plt", "o.plt", "-S65535"}, "Scale 65535/1"},
      {{"t.plt", "o.dxb", "-A", "-S6553.5"}, "Scale 65535/10"},
      {{"t.plt", "o.dxb", "-A", "-S1.0001"}, "Scale 10001/10000"},
      {{"t.plt", "o.dxb", "-A", "-S0.0001"}, "Scale 1/10000"},
  };
  // Numerator and denominator must each fit in 16 bits, up to 65535. 6553.5 becomes 65535/10 and
  // just fits; 1.0001 becomes 10001/10000, and one more decimal would need the denominator 100000.
  for (const auto& [args, scale] : fits) {
    RunResult r = run_mox(args);
    EXPECT_EQ(r.status, 0) << args.back();
    EXPECT_NE(r.err.find("(options: " + scale + ","), std::string::npos) << args.back() << r.err;
  }
  // ... one more is the error of a scale of 0, never another scale.
  for (const char* word : {"-S65536", "-S99999", "-S6553.6", "-S1.00001", "-S0.00001",
                           "-S99999999999999999999"}) {
    // Tried with and without -A, because the limit applies before any rounding: a plain run would
    // need only 6553 of -S6553.6, yet must refuse it. Cut to 16 bits, 65536 would become 0 and
    // 99999 would become 34463; the twenty-digit word does not fit in 64 bits either.
    for (const char* form : {"", "-A"}) {
      std::vector<std::string> args = {"t.plt", "o.out", word};
      if (*form) args.push_back(form);
      RunResult r = run_mox(args);
      EXPECT_EQ(r.status, 1) << word << form;
      EXPECT_NE(r.err.find(kCommandLineError + kHelpText), std::string::npos) << word << form;
      EXPECT_EQ(r.err.find("Converted"), std::string::npos) << word << form;
    }
  }
  // o.out is absent, so no refused scale got as far as making an output. The other two files come
  // from the accepted scales.
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"o.dxb", "o.plt", "t.plt"}));
}

TEST(RunSequence, DerivedNamesCutAtTheFirstDotOfTheFileName) {
  ScratchDir dir;
  std::filesystem::create_directory("work");
  std::filesystem::create_directory("work/sub");
  dir.write_plot("work/board.plt", kSmallPlot);
  dir.write_plot("board.v2.plt", kSmallPlot);
  {
    // The name is resolved from work/sub, so the path itself begins with dots. A cut at the first
    // dot of the whole path would leave nothing of "../board.plt"; the cut must be made after the
    // last slash. The current directory is put back before the relative names below are used.
    std::filesystem::current_path("work/sub");
    RunResult r = run_mox({"../board.plt", "-A"});
    std::filesystem::current_path(dir.path());
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(dir.exists("work/board.dxb"));
  }
  // The first dot counts, not the last: board.v2.plt gives board.pcp and not board.v2.pcp.
  EXPECT_EQ(run_mox({"board.v2.plt", "-F", "-A"}).status, 0);
  EXPECT_TRUE(dir.exists("board.pcp"));  // -F wins over -A
  EXPECT_EQ(run_mox({"board.v2.plt", "plain"}).status, 0);
  EXPECT_EQ(dir.read("plain"), plot_bytes(kSmallPlot));  // used without extension
  // Without a second name the output name is derived as well, so this input is not replaced: the
  // result goes to board.plt.
  EXPECT_EQ(run_mox({"board.v2.plt"}).status, 0);
  EXPECT_TRUE(dir.exists("board.plt"));
}

TEST(RunSequence, AbsolutePathsAreFileNames) {
  ScratchDir dir;
  dir.write_plot("abs.plt", kSmallPlot);
  std::string in = dir.path() + "/abs.plt";
  std::string out = dir.path() + "/copy.plt";
  // A leading slash also marks an option, so the same run holds two absolute paths and /Q to prove
  // that they are told apart.
  RunResult r = run_mox({in, out, "/Q"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("copy.plt"), plot_bytes(kSmallPlot));
  EXPECT_NE(r.err.find("Sort)"), std::string::npos);
}

TEST(RunSequence, PromptTakesATypedLineWhenNoInputIsNamed) {
  ScratchDir dir;
  dir.write_plot("p.plt", kSmallPlot);
  // The typed line "-R" has an option but no file name, so the prompt comes again and the option
  // is kept. The -Q of the command line is kept too, and the summary has its own order: Rotated
  // before Sort, though -Q came first.
  RunResult r = run_mox({"-Q"}, "-R\np.plt out.plt\n");
  EXPECT_EQ(r.status, 0);
  const std::string prompt = "\n\nPlot filename: ";
  // Compares just the start of the stream, as far as the second prompt, since the summary follows
  // it.
  EXPECT_EQ(r.err.substr(0, std::string(kBannerText).size() + 2 * prompt.size()),
            std::string(kBannerText) + prompt + prompt);
  EXPECT_NE(r.err.find(summary("p.plt", "out.plt", "Scale 1/1, Rotated, Sort")),
            std::string::npos);
  EXPECT_TRUE(dir.exists("out.plt"));
}

TEST(RunSequence, EmptyLineOrEndOfInputAtThePromptEndsWithStatusZero) {
  ScratchDir dir;
  for (const char* typed : {"\n", ""}) {
    RunResult r = run_mox({}, typed);
    EXPECT_EQ(r.status, 0);
    // Equality over the whole stream proves that there is one prompt and no help or error after
    // it, unlike a line that holds options alone, which is asked for again.
    EXPECT_EQ(r.err, std::string(kBannerText) + "\n\nPlot filename: ");
  }
}

TEST(RunSequence, TypedLinesHaveNoWordOrLengthLimit) {
  ScratchDir dir;
  // With ".plt" the name has 204 characters, long for a line buffer but within the usual limit of
  // 255 bytes for a file name.
  std::string name(200, 'n');
  dir.write_plot(name + ".plt", kSmallPlot);
  // Repeats one option twelve times to get many words, which must be harmless, and puts a tab
  // before the last name, since tabs separate words as blanks do.
  std::string line = "-Q -Q -Q -Q -Q -Q -Q -Q -Q -Q -Q -Q " + name + "\tout.plt\n";
  RunResult r = run_mox({}, line);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(dir.exists("out.plt"));
}

// The shell has split the command line: an argument with blanks is one
// word (one file name), while a typed line is split at its blanks.
TEST(RunSequence, ArgumentsAreWordsAndTypedLinesAreSplitAtBlanks) {
  // Added to a.plt and used alone as b.plt, so that the three files differ and the bytes of an
  // output tell which input was read.
  const std::string other = "COLOR c=7\n";
  struct Case {
    std::vector<std::string> args;
    std::string typed;
    std::string summary;  // names as the summary gives them
    // The output comes last, because the check after the run reads changed.back(). Names listed
    // here are left out of the check for untouched files.
    std::vector<std::string> changed;  // files whose bytes are now the small plot's
  };
  const std::vector<Case> cases = {
      {{"a b.plt", "-Q"}, "", summary("a b.plt", "a b.plt", "Scale 1/1, Normal, Sort"), {"a b.plt"}},
      {{"a b.plt", "new out.plt"}, "", summary("a b.plt", "new out.plt", "Scale 1/1, Normal"),
       {"a b.plt", "new out.plt"}},
      {{"a b"}, "", summary("a b.plt", "a b.plt", "Scale 1/1, Normal"), {"a b.plt"}},
      // One option word: what follows its letter is ignored, as in "-Qx".
      {{"a b.plt", "-Q -R"}, "", summary("a b.plt", "a b.plt", "Scale 1/1, Normal, Sort"),
       {"a b.plt"}},
      {{}, "a b.plt -Q\n", summary("a.plt", "b.plt", "Scale 1/1, Normal, Sort"),
       {"a.plt", "b.plt"}},
      {{"-Q"}, "a\tb.plt\n", summary("a.plt", "b.plt", "Scale 1/1, Normal, Sort"),
       {"a.plt", "b.plt"}},
  };
  for (const Case& c : cases) {
    // A new folder for each case, because the runs overwrite files that later cases expect in
    // their first state.
    ScratchDir dir;
    dir.write_plot("a b.plt", kSmallPlot);
    dir.write_plot("a.plt", kSmallPlot + other);
    dir.write_plot("b.plt", other);
    RunResult r = run_mox(c.args, c.typed);
    const std::string label = c.args.empty() ? c.typed : c.args[0];
    EXPECT_EQ(r.status, 0) << label << r.err;
    EXPECT_NE(r.err.find(c.summary), std::string::npos) << label << r.err;
    // Only the files the words name were read or written: the rest keep
    // their bytes.
    const std::vector<std::pair<std::string, std::string>> before = {
        {"a b.plt", kSmallPlot}, {"a.plt", kSmallPlot + other}, {"b.plt", other}};
    for (const auto& [name, plot] : before) {
      if (std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end()) continue;
      EXPECT_EQ(dir.read(name), plot_bytes(plot)) << label << ": " << name;
    }
    if (c.typed.empty()) {
      EXPECT_EQ(dir.read(c.changed.back()), plot_bytes(kSmallPlot)) << label;
    } else {
      EXPECT_NE(r.err.find("\n\nPlot filename: "), std::string::npos) << label;
      // The output must hold what a.plt held. Had the typed line been taken as the single name "a
      // b.plt", b.plt would still have its old bytes.
      EXPECT_EQ(dir.read("b.plt"), plot_bytes(kSmallPlot + other)) << label;
    }
  }
}

TEST(RunSequence, UncreatableTemporaryFileLeavesTheOutputAlone) {
  ScratchDir dir;
  dir.write_plot("t.plt", kSmallPlot);
  RunResult r = run_mox({"t.plt", "missing/dir/out.plt"});
  EXPECT_EQ(r.status, 255);
  // Compares the end of the stream, so the error must be the last thing printed, whatever came
  // before it.
  EXPECT_EQ(r.err.substr(r.err.size() - std::string(" *** Error: Unable to create temporary file ***\n").size()),
            " *** Error: Unable to create temporary file ***\n");
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"t.plt"});
}

TEST(RunSequence, UnreplaceableOutputIsAFatalErrorThatKeepsEverythingElse) {
  ScratchDir dir;
  dir.write_plot("t.plt", kSmallPlot);
  std::filesystem::create_directory("out.plt");
  // The file inside matters: an empty directory could be removed to make way for the output, a
  // filled one cannot.
  dir.write_text("out.plt/keep", "x");
  RunResult r = run_mox({"t.plt", "out.plt"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("out.plt"), std::string::npos);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"out.plt", "t.plt"}));
}

TEST(RunSequence, EmptyInputGivesAnEmptyOutput) {
  ScratchDir dir;
  dir.write_text("e.plt", "");
  EXPECT_EQ(run_mox({"e.plt", "o.plt", "-Q"}).status, 0);
  EXPECT_TRUE(dir.exists("o.plt"));
  // An input of zero bytes succeeds even with -Q, where there is no colour to collect.
  EXPECT_TRUE(dir.read("o.plt").empty());
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"e.plt", "o.plt"}));
}

// Bytes in which no kadr of a known type is found are not a plot: the run
// fails after the main pass, and the old output and table stay as they
// were.  What the pass printed (unknown kadrs) stays before the error.
TEST(RunSequence, InputWithoutAKnownKadrIsNotAPlot) {
  std::vector<uint8_t> dxb;
  {
    // A scope of its own, so that this folder is gone before the loop below makes others; only the
    // bytes are carried out.
    ScratchDir dir;
    dir.write_plot("in.plt", kSmallPlot);
    ASSERT_EQ(run_mox({"in.plt", "in.dxb", "-A"}).status, 0);
    dxb = dir.read("in.dxb");
  }
  auto text = [](const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); };
  std::vector<uint8_t> noise(4000);
  // The fixed seed gives the same noise on every run, as the standard defines the sequence of
  // mt19937. A failure can therefore be repeated.
  std::mt19937 rng(22);
  for (size_t i = 0; i < noise.size(); i += 2) {
    uint16_t w = static_cast<uint16_t>(rng());
    if (!kadr_name(w).empty()) w = 0x8123;  // no known type word anywhere
    // Words are stored low byte first, as in a plot: 0x8123 becomes the bytes 23 81.
    noise[i] = static_cast<uint8_t>(w);
    noise[i + 1] = static_cast<uint8_t>(w >> 8);
  }
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } inputs[] = {
      {"gerber", text("%FSLAX46Y46*%\n%MOMM*%\n%ADD10C,0.25*%\nD10*\nX0Y0D02*\nX1000000Y0D01*\nM02*\n")},
      {"dxb", dxb},
      {"readme", text("# board\n\nRun `mox10 board.plt -Q` to sort the drawing.\n")},
      {"random", noise},
      {"one byte", {0x41}},
      {"three bytes", {0xA8, 0x80, 0x00}},
  };
  // -F sends the output to board.pcp and -A to board.dxb, so the sets put different ones of the
  // old files at risk.
  const std::vector<std::vector<std::string>> option_sets = {{}, {"-Q"}, {"-N", "-K"}, {"-F"}, {"-A"}};
  for (const auto& in : inputs) {
    for (const auto& options : option_sets) {
      ScratchDir dir;
      dir.write("board.gbr", in.bytes);
      dir.write_text("board.plt", "old output");
      dir.write_text("board.cot", "old table");
      dir.write_text("board.pcp", "old database");
      dir.write_text("board.dxb", "old dxb");
      // Taken after the old files are written, so equality after the run means that nothing was
      // added or removed.
      const std::vector<std::string> before = dir.entries();
      std::vector<std::string> args{"board.gbr"};
      args.insert(args.end(), options.begin(), options.end());
      RunResult r = run_mox(args);
      const std::string label = std::string(in.what) + (options.empty() ? "" : " " + options[0]);
      EXPECT_EQ(r.status, 255) << label;
      const std::string error = "\n *** Error: \"board.gbr\" is not a plot file ***\n";
      ASSERT_GE(r.err.size(), error.size()) << label;
      EXPECT_EQ(r.err.substr(r.err.size() - error.size()), error) << label << r.err;
      // The summary is printed before the input is found not to be a plot, so it must be there
      // even in a run that fails.
      EXPECT_NE(r.err.find("Converted \"board.gbr\""), std::string::npos) << label;
      EXPECT_EQ(dir.entries(), before) << label;  // no temporary file left
      for (const auto& [name, old] : {std::pair{"board.plt", "old output"},
                                      {"board.cot", "old table"},
                                      {"board.pcp", "old database"},
                                      {"board.dxb", "old dxb"}}) {
        const std::vector<uint8_t> now = dir.read(name);
        EXPECT_EQ(std::string(now.begin(), now.end()), old) << label << ": " << name;
      }
    }
  }
  // The unknown kadrs the pass met are reported before the error.
  ScratchDir dir;
  // The first kadr fills bytes 0 to 7, so the second is reported at position 8 with length 8. The
  // search ties that report directly to the final error, and leaves open what was printed earlier.
  dir.write_plot("odd.plt", "0x8123 1,2\n0x8200 3,4\n");
  RunResult r = run_mox({"odd"});
  EXPECT_EQ(r.status, 255);
  EXPECT_NE(r.err.find("\n *** UNKNOWN KADR (8200 0) ***: [pos 8, len 8]\n"
                       "\n *** Error: \"odd.plt\" is not a plot file ***\n"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"odd.plt"});
}

// An empty input is an empty plot, in every kind of run; a pipe's bytes
// count as a file's.
TEST(RunSequence, EmptyInputIsAnEmptyPlotAndPipedTextIsNot) {
  for (const std::vector<std::string>& options :
       std::vector<std::vector<std::string>>{{}, {"-J"}, {"-N"}, {"-M", "-R"}}) {
    ScratchDir dir;
    dir.write_text("e.plt", "");
    std::vector<std::string> args{"e.plt", "o.plt"};
    args.insert(args.end(), options.begin(), options.end());
    RunResult r = run_mox(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(dir.exists("o.plt"));
    EXPECT_TRUE(dir.read("o.plt").empty());
  }
  // Two lengths on purpose: 15 bytes end in the middle of a word, while "ab" is exactly one word.
  for (const std::string& bytes : {std::string("no plot at all\n"), std::string("ab")}) {
    for (const std::vector<std::string>& options :
         std::vector<std::vector<std::string>>{{}, {"-Q"}}) {
      ScratchDir dir;
      dir.write_text("o.plt", "old");
      int fds[2];
      ASSERT_EQ(pipe(fds), 0);
      ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
      // The write end must be closed before the run, or the reader would wait for an end of file
      // that never comes. Writing everything first works because the few bytes fit in the pipe's
      // buffer.
      close(fds[1]);
      // The output is named in full because a derived name would lie beside the input, in /dev/fd.
      std::vector<std::string> args{"/dev/fd/" + std::to_string(fds[0]), dir.path() + "/o.plt"};
      args.insert(args.end(), options.begin(), options.end());
      RunResult r = run_mox(args);
      close(fds[0]);
      EXPECT_EQ(r.status, 255) << bytes;
      // The name is left out of the search, since the descriptor number in it can change from run
      // to run.
      EXPECT_NE(r.err.find("\" is not a plot file ***\n"), std::string::npos) << bytes;
      EXPECT_EQ(dir.entries(), std::vector<std::string>{"o.plt"});
      EXPECT_EQ(dir.read("o.plt"), (std::vector<uint8_t>{'o', 'l', 'd'}));
    }
  }
}

// `mox10 ... -D > listing.txt` on a full disk: the run fails before the
// old output is given up.
TEST(RunSequence, ListingThatCannotBeWrittenFailsTheRun) {
  ScratchDir dir;
  dir.write_plot("in.plt", kSmallPlot);
  dir.write_text("out.plt", "old output");
  // /dev/full opens normally and refuses the bytes written to it. As the stream is buffered, the
  // failure may not show until it is flushed, so the run has to find it out before it replaces the
  // output.
  FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  CapturedConsole cc;
  // Only standard output is exchanged; errors still go to the captured stream, where the message
  // is looked for below.
  Console console(full, cc.console().err, cc.console().in);
  EXPECT_EQ(run_mox10({"in.plt", "out.plt", "-D"}, console), 255);
  std::fclose(full);
  EXPECT_NE(cc.err().find("\n *** Error: Unable to write the listing to standard output ***\n"),
            std::string::npos);
  std::vector<uint8_t> old = dir.read("out.plt");
  EXPECT_EQ(std::string(old.begin(), old.end()), "old output");
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"in.plt", "out.plt"}));
}

// Colour collection reads its input once per colour: a plot from a pipe is
// collected from a copy, exactly as from a file, and the copy is removed.
TEST(RunSequence, PipedInputIsCollectedLikeAFile) {
  // Colour 1 comes back after colour 2, so collecting by colour has to bring the flash at 7,7
  // forward to the first group. One pass in input order cannot do that, and a pipe cannot be read
  // twice.
  const std::string plot = std::string(kSmallPlot) + "COLOR c=2\nFLSH 5,5\nCOLOR c=1\nFLSH 7,7\n";
  ScratchDir dir;
  dir.write_plot("in.plt", plot);
  // The same plot read from a regular file gives the reference for the piped run.
  ASSERT_EQ(run_mox({"in.plt", "from_file.plt", "-Q"}).status, 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::vector<uint8_t> bytes = plot_bytes(plot);
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  close(fds[1]);
  const std::string piped = "/dev/fd/" + std::to_string(fds[0]);
  RunResult r = run_mox({piped, dir.path() + "/from_pipe.plt", "-Q"});
  close(fds[0]);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("from_pipe.plt"), dir.read("from_file.plt"));
  EXPECT_EQ(dir.entries(),
            (std::vector<std::string>{"from_file.plt", "from_pipe.plt", "in.plt"}));
}

}  // namespace
}  // namespace mox::test
