// write_faults_test.cpp - a write, close, fsync or rename that fails at any
// step of a run, in every output mode: the run ends with its message and
// status 255, every old output is byte for byte as it was and no
// temporary file is left.  The faults come from a file layer of the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/faulty_files.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

// Flashes and tracks: about 560 KB of plot, so each output takes several
// writes of the sink's buffer.
std::string large_plot() {
  std::string text = "WINDOW 0 0 30000 30000 0 1 0 0\nCOLOR c=1\n";
  for (int i = 0; i < 20000; ++i) {
    const std::string x = std::to_string(i % 30000);
    text += "FLSH apr=1 " + x + ",5\nLINE " + x + ",5 " + x + ",50\n";
  }
  return text;
}

// Wide tracks in two colours that the contour engine outlines, numbers
// and hatches.
std::string board_plot() {
  std::string text = "WINDOW 0 0 20000 20000 0 1 0 0\n";
  for (int colour = 1; colour <= 2; ++colour) {
    text += "COLOR c=" + std::to_string(colour) + "\n";
    for (int i = 0; i < 12; ++i) {
      const std::string y = std::to_string(1000 + 700 * i + 100 * colour);
      text += "LINE w=120 1000," + y + " 9000," + y + " 9000," + std::to_string(1400 + 700 * i) + "\n";
    }
  }
  return text;
}

struct Mode {
  std::vector<std::string> args;     // after "in.plt"
  std::vector<std::string> outputs;  // old files the run replaces
  bool large;
};

const std::vector<Mode>& modes() {
  static const std::vector<Mode> all = {
      {{"out.plt"}, {"out.plt"}, true},
      {{"out.plt", "-Q"}, {"out.plt"}, true},
      {{"out.dxb", "-A"}, {"out.dxb"}, true},
      {{"out.pcp", "-F"}, {"out.pcp"}, true},
      {{"out.plt", "-N"}, {"out.plt", "out.cot"}, false},
      {{"out.dxb", "-A", "-N"}, {"out.dxb", "out.cot"}, false},
      {{"out.pcp", "-K", "-Z", "-N", "-F"}, {"out.pcp", "out.cot"}, false},
  };
  return all;
}

std::string joined(const std::vector<std::string>& words) {
  std::string s;
  for (const auto& w : words) s += " " + w;
  return s;
}

// The scratch directory of one mode: the input and an old file under
// every output name.
void prepare(ScratchDir& dir, const Mode& mode) {
  dir.write_plot("in.plt", mode.large ? large_plot() : board_plot());
  for (const auto& name : mode.outputs) dir.write_text(name, "old " + name);
}

std::vector<std::string> expected_entries(const Mode& mode) {
  std::vector<std::string> names = mode.outputs;
  names.push_back("in.plt");
  std::sort(names.begin(), names.end());
  return names;
}

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A run without faults makes every write, close and fsync of its outputs
// before the first rename, and renames the table first.
TEST(WriteFaults, EveryOutputIsCompleteBeforeTheFirstRename) {
  for (const Mode& mode : modes()) {
    ScratchDir dir;
    prepare(dir, mode);
    FaultyFiles files;
    std::vector<std::string> args{"in.plt"};
    args.insert(args.end(), mode.args.begin(), mode.args.end());
    RunResult r = run_mox(args, "", files);
    ASSERT_EQ(r.status, 0) << joined(args) << r.err;
    const auto& steps = files.steps();
    size_t first_rename = steps.size();
    size_t renames = 0;
    for (size_t i = 0; i < steps.size(); ++i) {
      if (steps[i].op != Op::Rename) continue;
      if (first_rename == steps.size()) first_rename = i;
      ++renames;
    }
    EXPECT_EQ(renames, mode.outputs.size()) << joined(args);
    ASSERT_LT(first_rename, steps.size()) << joined(args);
    if (mode.outputs.size() > 1) {
      EXPECT_EQ(steps[first_rename].target, "out.cot") << joined(args);
    }
    size_t fsyncs_before = 0;
    for (size_t i = first_rename; i < steps.size(); ++i)
      EXPECT_NE(steps[i].op, Op::Write) << joined(args) << " step " << i;
    for (size_t i = 0; i < first_rename; ++i) fsyncs_before += steps[i].op == Op::Fsync;
    // Each replaced file is synced before its rename (and the directory
    // after it).
    EXPECT_EQ(fsyncs_before, mode.outputs.size()) << joined(args);
    EXPECT_EQ(steps.back().op, Op::Fsync) << joined(args);
    EXPECT_EQ(dir.entries(), expected_entries(mode)) << joined(args);
  }
}

TEST(WriteFaults, AFaultAtAnyStepKeepsEveryOldOutput) {
  const FaultyFiles::Fault faults[] = {FaultyFiles::Fault::Short, FaultyFiles::Fault::NoSpace,
                                       FaultyFiles::Fault::IoError};
  for (const Mode& mode : modes()) {
    std::vector<std::string> args{"in.plt"};
    args.insert(args.end(), mode.args.begin(), mode.args.end());
    ScratchDir dir;
    prepare(dir, mode);
    FaultyFiles clean;
    ASSERT_EQ(run_mox(args, "", clean).status, 0) << joined(args);
    const std::vector<FaultyFiles::Step> steps = clean.steps();
    ASSERT_GE(steps.size(), 4u);
    bool renamed = false;
    for (uint64_t n = 1; n <= steps.size(); ++n) {
      const FaultyFiles::Step& step = steps[n - 1];
      renamed = renamed || step.op == Op::Rename;
      for (FaultyFiles::Fault fault : faults) {
        prepare(dir, mode);
        FaultyFiles files(n, fault);
        RunResult r = run_mox(args, "", files);
        const std::string what = joined(args) + ", " + op_name(step.op) + " " + std::to_string(n) +
                                 " of " + std::to_string(steps.size()) + ", fault " +
                                 std::to_string(static_cast<int>(fault));
        EXPECT_EQ(r.status, 255) << what;
        // A failed rename, or a failed sync of the directory after the
        // renames, is named; every failure before is a full disk.
        if (renamed) {
          EXPECT_NE(r.err.find("\n *** Error: Unable to replace \""), std::string::npos) << what << r.err;
        } else {
          EXPECT_TRUE(ends_with(r.err, "\n\n *** Error: Disk FULL ***\n")) << what << r.err;
        }
        EXPECT_EQ(dir.entries(), expected_entries(mode)) << what;
        for (const auto& name : mode.outputs) {
          // Compared whole, reported short: a new output is large.
          const std::vector<uint8_t> bytes = dir.read(name);
          EXPECT_TRUE(std::string(bytes.begin(), bytes.end()) == "old " + name)
              << what << ": " << name << " holds " << bytes.size() << " bytes";
        }
      }
    }
  }
}

// Outputs that did not exist before are absent again after a fault in
// the last steps (the table renamed, the plot not).
TEST(WriteFaults, NewOutputsAreRemovedWhenTheSecondRenameFails) {
  ScratchDir dir;
  dir.write_plot("in.plt", board_plot());
  FaultyFiles clean;
  ASSERT_EQ(run_mox({"in.plt", "out.plt", "-N"}, "", clean).status, 0);
  const auto& steps = clean.steps();
  uint64_t second_rename = 0;
  int seen = 0;
  for (size_t i = 0; i < steps.size() && second_rename == 0; ++i)
    if (steps[i].op == Op::Rename && ++seen == 2) second_rename = i + 1;
  ASSERT_NE(second_rename, 0u);
  std::filesystem::remove("out.plt");
  std::filesystem::remove("out.cot");
  FaultyFiles files(second_rename, FaultyFiles::Fault::IoError);
  RunResult r = run_mox({"in.plt", "out.plt", "-N"}, "", files);
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(ends_with(r.err, "\n *** Error: Unable to replace \"out.plt\" ***\n")) << r.err;
  EXPECT_EQ(dir.entries(), std::vector<std::string>{"in.plt"});
}

// A device is written as the run goes: nothing to sync, nothing renamed.
TEST(WriteFaults, ADeviceIsNeitherSyncedNorRenamed) {
  ScratchDir dir;
  dir.write_plot("in.plt", board_plot());
  for (const char* extra : {"-Q", "-A", "-F"}) {
    FaultyFiles files;
    ASSERT_EQ(run_mox({"in.plt", "/dev/null", extra}, "", files).status, 0) << extra;
    for (const auto& step : files.steps()) {
      EXPECT_NE(step.op, Op::Fsync) << extra;
      EXPECT_NE(step.op, Op::Rename) << extra;
    }
  }
}

// A plot of more blocks than the catalogue holds fails before anything
// is replaced: the old database stays.
TEST(WriteFaults, ADatabaseOverTheCatalogueReplacesNothing) {
  ScratchDir dir;
  std::string plot = "WINDOW 0 0 30000 30000 0 1 0 0\n";
  for (int i = 0; i < 4001; ++i)
    plot += "COLOR c=" + std::to_string(1 + i % 2) + "\nLINE " + std::to_string(i % 30000) + ",1 2,2\n";
  dir.write_plot("in.plt", plot);
  const Mode mode{{"out.pcp", "-F"}, {"out.pcp"}, false};
  prepare(dir, mode);
  dir.write_plot("in.plt", plot);
  RunResult r = run_mox({"in.plt", "out.pcp", "-F"});
  EXPECT_EQ(r.status, 255);
  EXPECT_TRUE(ends_with(r.err, "\n *** PCB catalogue buffer overflow ***\n")) << r.err;
  EXPECT_EQ(dir.entries(), expected_entries(mode));
  for (const auto& name : mode.outputs) {
    const std::vector<uint8_t> bytes = dir.read(name);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old " + name);
  }
  // 4000 blocks fit.
  plot.resize(plot.rfind("COLOR"));
  dir.write_plot("in.plt", plot);
  EXPECT_EQ(run_mox({"in.plt", "out.pcp", "-F"}).status, 0);
}

}  // namespace
}  // namespace mox::test
