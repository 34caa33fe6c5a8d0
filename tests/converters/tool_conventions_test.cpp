// tool_conventions_test.cpp - the command line every converter shares:
// help and version on standard output, "-" for standard input and output,
// usage errors, many inputs and where their outputs go, the outputs that
// are refused, one failing input among others, and what a failed write
// leaves (the old output, whole).  No run ever changes an input: each case
// compares the hashes of every input before and after.  It runs the built
// tools beside the processor; a tool not built is skipped.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {
namespace {

struct Tool {
  const char* name;
  const char* in;    // extension of what it reads
  const char* out;   // extension of what it writes ("-c1.gbr" per colour)
  const char* args;  // options every run takes
};

constexpr Tool kTools[] = {
    {"pltasm", ".txt", ".plt", ""},
    {"plt2txt", ".plt", ".txt", ""},
    {"plt2svg", ".plt", ".svg", ""},
    {"plt2dxf", ".plt", ".dxf", ""},
    {"plt2gbr", ".plt", "-c1.gbr", ""},
};

bool per_colour(const Tool& t) { return std::string(t.name) == "plt2gbr"; }

std::string tool_path(const Tool& tool) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / tool.name).string();
}

std::string file_text(const std::string& name) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(name, ec)) return "";
  std::string text;
  FILE* f = std::fopen(name.c_str(), "rb");
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  std::fclose(f);
  return text;
}

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs `[prefix] [cat FEED |] TOOL args >stdout 2>tool.err` through the
// shell in the scratch directory: standard input is a pipe from FEED, or
// /dev/null when there is none; standard output is read back from tool.out.
ToolRun run(const Tool& tool, const std::string& args, const std::string& feed = "",
            const std::string& stdout_to = "tool.out", const std::string& prefix = "") {
  std::filesystem::remove("tool.out");
  const std::string input = feed.empty() ? "" : "cat '" + feed + "' | ";
  const std::string cmd = prefix + input + "'" + tool_path(tool) + "' " + tool.args + args +
                          (feed.empty() ? " </dev/null" : "") + " >" + stdout_to + " 2>tool.err";
  const int raw = std::system(cmd.c_str());
  ToolRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, file_text("tool.out"), file_text("tool.err")};
  std::filesystem::remove("tool.out");
  std::filesystem::remove("tool.err");
  return r;
}

std::string first_line(const std::string& text) { return text.substr(0, text.find('\n')); }

// Every file below the current directory with the hash of its bytes;
// with `ext`, only the files of that extension (a tool's inputs).
std::map<std::string, size_t> hashes(const std::string& ext = "") {
  std::map<std::string, size_t> h;
  for (const auto& e : std::filesystem::recursive_directory_iterator(".")) {
    const std::string name = e.path().lexically_normal().string();
    if (!e.is_regular_file() || name == "tool.out" || name == "tool.err") continue;
    if (!ext.empty() && e.path().extension() != ext) continue;
    h[name] = std::hash<std::string>{}(file_text(e.path()));
  }
  return h;
}

class ToolConventions : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const Tool& tool : kTools)
      if (!std::filesystem::exists(tool_path(tool))) GTEST_SKIP() << tool.name << " not built";
    clean();
  }
  // Every file removed, and the inputs written afresh.
  void clean() {
    for (const auto& e : std::filesystem::directory_iterator("."))
      std::filesystem::remove_all(e.path());
    const std::string text =
        "WINDOW 0 0 100 100 0 1 0 0 layer:TOP:1:1\nCOLOR c=1\nLINE w=2 0,0 50,50\n";
    for (const char* stem : {"one", "two", "three"}) {
      dir.write_text(std::string(stem) + ".txt", text);
      dir.write_plot(std::string(stem) + ".plt", text);
    }
    dir.write_text("letter.txt", "Dear reader, this is no plot at all.\n");
    // Some 10 KB of plot, 20 KB of text and more of picture.
    std::string big = "WINDOW 0 0 100 100 0 1 0 0\nCOLOR c=1\n";
    for (int i = 0; i < 500; ++i)
      big += "LINE w=1 0,0 10,10 20,20 " + std::to_string(i % 100) + ",30\n";
    dir.write_text("big.txt", big);
    dir.write_plot("big.plt", big);
  }
  ScratchDir dir;
};

TEST_F(ToolConventions, HelpAndVersionGoToStandardOutput) {
  for (const Tool& tool : kTools) {
    for (const char* word : {"-h", "--help"}) {
      const ToolRun r = run(tool, word);
      EXPECT_EQ(r.status, 0) << tool.name << " " << word;
      EXPECT_EQ(r.err, "") << tool.name << " " << word;
      EXPECT_EQ(r.out.rfind("usage: " + std::string(tool.name) + " ", 0), 0u)
          << tool.name << " " << word << ": " << r.out;
    }
    const ToolRun v = run(tool, "--version");
    EXPECT_EQ(v.status, 0) << tool.name;
    EXPECT_EQ(v.out, std::string(tool.name) + " (mox10 tools) 1.0\n");
  }
}

TEST_F(ToolConventions, UsageErrorsExitOneWithAOneLineReason) {
  const struct Case {
    std::string args;
    const char* says;
  } cases[] = {
      {"-x one.txt", "unknown option \"-x\""},
      {"--bogus one.txt", "unknown option \"--bogus\""},
      {"", "no input file named"},
      {"-o", "-o needs an output name"},
      {"-o x -o y one.txt", "-o given twice"},
      {"-o out.x one.txt two.txt", "-o out.x names one output for 2 inputs (name a directory: -o DIR/)"},
      {"-o nodir/ one.txt", "-o nodir/: no such directory"},
      {"- -o d/ -", "standard input (\"-\") named twice"},
  };
  for (const Tool& tool : kTools) {
    for (const Case& c : cases) {
      const auto before = hashes();
      const ToolRun r = run(tool, c.args);
      EXPECT_EQ(r.status, 1) << tool.name << " " << c.args;
      EXPECT_EQ(r.out, "") << tool.name << " " << c.args;
      EXPECT_EQ(first_line(r.err), std::string(tool.name) + ": " + c.says)
          << tool.name << " " << c.args;
      EXPECT_NE(r.err.find("\nusage: " + std::string(tool.name) + " "), std::string::npos)
          << r.err;
      EXPECT_EQ(hashes(), before) << tool.name << " " << c.args << " wrote or changed a file";
    }
  }
}

// The table of runs over several inputs: where each output goes, what is
// refused, and what one failing input does to the others.
TEST_F(ToolConventions, ManyInputsAndTheirOutputs) {
  std::filesystem::create_directory("plots");
  for (const Tool& tool : kTools) {
    const std::string in = tool.in, out = tool.out;
    auto name = [&](const std::string& stem) { return stem + in; };
    auto made = [&](const std::string& stem) { return stem + out; };
    // An existing plot under an output's name, and a hard link of an input.
    const std::string plot_copy = "pic" + out;
    const struct Case {
      std::string label, args;
      int status;
      std::vector<std::string> written;  // outputs that must exist afterwards
      std::vector<std::string> says;     // lines of standard error, in order
      bool plot_output = false;          // the case applies to tools writing non-plots
    } cases[] = {
        {"two inputs", name("one") + " " + name("two"), 0, {made("one"), made("two")}, {}},
        {"three inputs", name("one") + " " + name("two") + " " + name("three"), 0,
         {made("one"), made("two"), made("three")}, {}},
        {"-o DIR/ with several", "-o plots/ " + name("one") + " " + name("two"), 0,
         {"plots/" + made("one"), "plots/" + made("two")}, {}},
        {"-o DIR without the slash", "-o plots " + name("three"), 0, {"plots/" + made("three")}, {}},
        {"-o an input", per_colour(tool) ? "-o x x-c1.gbr" : "-o " + name("one") + " " + name("one"), 1, {},
         {std::string(tool.name) + ": " + (per_colour(tool) ? std::string("x-c1.gbr") : name("one")) +
          ": is an input of this run; not overwritten"}},
        {"an input twice", name("one") + " " + name("one"), 1, {made("one")},
         {std::string(tool.name) + ": " + made("one") +
          ": is written once already in this run; not overwritten"}},
        {"one failing among three", name("one") + " missing" + in + " " + name("two"), 1,
         {made("one"), made("two")},
         {std::string(tool.name) + ": missing" + in + ": No such file or directory"}},
    };
    for (const Case& c : cases) {
      if (per_colour(tool) && c.label == "an input twice") continue;
      clean();
      std::filesystem::create_directory("plots");
      if (per_colour(tool)) std::filesystem::copy_file("one.plt", "x-c1.gbr");
      const auto before = hashes(in), everything = hashes();
      const ToolRun r = run(tool, c.args);
      const std::string what = std::string(tool.name) + " " + c.label + " (" + c.args + ")";
      EXPECT_EQ(r.status, c.status) << what << ": " << r.err;
      for (const std::string& w : c.written)
        EXPECT_FALSE(file_text(w).empty()) << what << ": no " << w;
      std::string err = r.err;
      for (const std::string& line : c.says)
        EXPECT_NE(err.find(line + "\n"), std::string::npos) << what << " said:\n" << r.err;
      if (c.says.empty()) {
        EXPECT_EQ(r.err, "") << what;
      }
      EXPECT_EQ(hashes(in), before) << what << " changed an input";
      if (c.status == 1 && c.written.empty()) {
        EXPECT_EQ(hashes(), everything) << what << " wrote";
      }
    }

    // A hard link of an input under the output's name is the input.
    clean();
    std::filesystem::create_hard_link(name("one"), "link" + out);
    auto before = hashes();
    ToolRun r = run(tool, (per_colour(tool) ? "-o link " : "-o link" + out + " ") + name("one"));
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err, std::string(tool.name) + ": link" + out +
                         ": is an input of this run; not overwritten\n");
    EXPECT_EQ(hashes(), before) << tool.name;

    // An existing plot file under the name of a picture, text or drawing.
    if (std::string(out) != ".plt") {
      clean();
      std::filesystem::copy_file("one.plt", plot_copy);
      before = hashes();
      r = run(tool, (per_colour(tool) ? "-o pic " : "-o " + plot_copy + " ") + name("two"));
      EXPECT_EQ(r.status, 1) << tool.name;
      EXPECT_EQ(r.err, std::string(tool.name) + ": " + plot_copy +
                           ": is a plot file; not overwritten (name another output)\n");
      EXPECT_EQ(hashes(), before) << tool.name;
    }
    // The old two-name form, OUT with the tool's extension.
    if (!per_colour(tool)) {
      clean();
      r = run(tool, name("one") + " new" + out);
      EXPECT_EQ(r.status, 0) << tool.name << ": " << r.err;
      EXPECT_FALSE(file_text("new" + out).empty()) << tool.name;
    }
    // A plot among the inputs that is no plot fails alone.
    if (std::string(in) == ".plt") {
      clean();
      std::filesystem::copy_file("letter.txt", "letter.plt");
      r = run(tool, "one.plt letter.plt two.plt");
      if (std::string(tool.name) != "plt2txt") {
        EXPECT_EQ(r.status, 1) << tool.name;
        EXPECT_NE(r.err.find(std::string(tool.name) +
                             ": letter.plt: not a plot file (no kadr of a known type)\n"),
                  std::string::npos)
            << r.err;
      }
      EXPECT_FALSE(file_text(made("two")).empty()) << tool.name;
    }
  }
}

// "-" reads standard input and writes standard output, giving the very
// bytes the named files give, and never makes a file called "-".
TEST_F(ToolConventions, DashIsStandardInputAndOutput) {
  for (const Tool& tool : kTools) {
    if (per_colour(tool)) continue;  // standard output takes one colour: see GerberTool
    clean();
    const std::string in = std::string("one") + tool.in, out = std::string("one") + tool.out;
    ASSERT_EQ(run(tool, in).status, 0) << tool.name;
    const std::string expected = file_text(out);
    ASSERT_FALSE(expected.empty()) << tool.name;
    std::filesystem::remove(out);

    const struct Form {
      std::string args, feed;
      bool to_stdout;
    } forms[] = {{"- " + out, in, false},
                 {"-o " + out + " -", in, false},
                 {in + " -", "", true},
                 {"-o - " + in, "", true},
                 {"- -", in, true},
                 {"-", in, true}};
    for (const Form& f : forms) {
      const ToolRun r = run(tool, f.args, f.feed);
      EXPECT_EQ(r.status, 0) << tool.name << " " << f.args << ": " << r.err;
      EXPECT_EQ(f.to_stdout ? r.out : file_text(out), expected) << tool.name << " " << f.args;
      std::filesystem::remove(out);
    }
    EXPECT_FALSE(dir.exists("-")) << tool.name;
    EXPECT_FALSE(dir.exists("-" + std::string(tool.out))) << tool.name;
  }
}

// A write that fails part-way leaves the old output whole and no
// temporary file; a device behind a link is written to but neither it nor
// the link is removed; a failed standard output fails the run.
TEST_F(ToolConventions, FailedWritesLeaveTheOldOutputWhole) {
  // A file-size limit of a few blocks stops the write of the big output
  // part-way; the signal it raises is ignored, so the write fails instead.
  const std::string limited = "trap '' XFSZ; ulimit -f 2; ";
  for (const Tool& tool : kTools) {
    clean();
    std::filesystem::create_symlink("/dev/full", "full" + std::string(tool.out));
    const std::string out = std::string("big") + tool.out;
    dir.write_text(out, "the old output\n");
    auto before = hashes();
    ToolRun r = run(tool, std::string("big") + tool.in, "", "tool.out", limited);
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": " + out + ": ", 0), 0u) << r.err;
    EXPECT_EQ(file_text(out), "the old output\n") << tool.name << " lost the old output";
    EXPECT_EQ(hashes(), before) << tool.name << " left a temporary file";

    const std::string full = per_colour(tool) ? "full" : "full" + std::string(tool.out);
    r = run(tool, "-o " + full + " one" + tool.in);
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": full" + tool.out + ": ", 0), 0u) << r.err;
    EXPECT_TRUE(std::filesystem::is_symlink(std::filesystem::symlink_status("full" + std::string(tool.out))))
        << tool.name << " removed an output that is no regular file";

    if (per_colour(tool)) continue;
    r = run(tool, std::string("one") + tool.in + " -", "", "/dev/full");
    EXPECT_EQ(r.status, 1) << tool.name;
    EXPECT_EQ(r.err.rfind(std::string(tool.name) + ": standard output: ", 0), 0u) << r.err;
  }
}

#if !defined(__SANITIZE_ADDRESS__)
// Out of memory is a one-line error with status 1, and the copy of
// standard input is gone from the temporary directory.
TEST_F(ToolConventions, OutOfMemoryIsAOneLineError) {
  std::filesystem::create_directory("tmp");
  dir.write_text("huge.plt", "");
  std::filesystem::resize_file("huge.plt", 400u << 20);  // zeros: no data blocks
  const Tool& txt = kTools[1];
  const ToolRun r = run(txt, "-", "huge.plt", "tool.out", "export TMPDIR=tmp; ulimit -v 300000; ");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plt2txt: standard input: out of memory\n");
  EXPECT_TRUE(std::filesystem::is_empty("tmp"));
  std::filesystem::remove("huge.plt");
}
#endif

}  // namespace
}  // namespace mox::test
