// output_set_test.cpp - several outputs put in place together: a rename
// that fails at any step leaves every old file as it was, and no new one.
#include "converters/common/output_set.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox {
namespace {

// Fails the n-th rename it is asked for (counting from 1).
class FailingRenamer : public Renamer {
 public:
  explicit FailingRenamer(int fail_at) : fail_at_(fail_at) {}
  bool rename(const std::string& from, const std::string& to) override {
    if (++calls == fail_at_) {
      errno = EIO;
      return false;
    }
    return Renamer::rename(from, to);
  }
  int calls = 0;

 private:
  int fail_at_;
};

std::string text_of(const test::ScratchDir& dir, const std::string& name) {
  const std::vector<uint8_t> b = dir.read(name);
  return std::string(b.begin(), b.end());
}

TEST(ReplaceTogether, AFailedRenameAtAnyStepPutsTheOldFilesBack) {
  // b-c1 and b-c2 have old files, b-c3 is new; two moves aside and three
  // renames in make five steps, and the sixth call never comes.
  for (int fail_at = 0; fail_at <= 5; ++fail_at) {
    test::ScratchDir dir;
    dir.write_text("b-c1.gbr", "old 1");
    dir.write_text("b-c2.gbr", "old 2");
    std::vector<Replacement> set;
    for (int c = 1; c <= 3; ++c) {
      const std::string temp = ".new" + std::to_string(c);
      dir.write_text(temp, "new " + std::to_string(c));
      set.push_back({temp, "b-c" + std::to_string(c) + ".gbr", ""});
    }
    FailingRenamer renamer(fail_at);
    std::string failed;
    const bool whole = replace_together(set, renamer, failed);
    if (fail_at == 0) {
      ASSERT_TRUE(whole);
      EXPECT_EQ(dir.entries(), (std::vector<std::string>{"b-c1.gbr", "b-c2.gbr", "b-c3.gbr"}));
      for (int c = 1; c <= 3; ++c)
        EXPECT_EQ(text_of(dir, "b-c" + std::to_string(c) + ".gbr"), "new " + std::to_string(c));
      EXPECT_EQ(renamer.calls, 5);
      continue;
    }
    EXPECT_FALSE(whole) << fail_at;
    EXPECT_FALSE(failed.empty()) << fail_at;
    // What is left of the new files is the caller's to remove.
    for (const Replacement& r : set) std::filesystem::remove(r.temp);
    EXPECT_EQ(dir.entries(), (std::vector<std::string>{"b-c1.gbr", "b-c2.gbr"})) << fail_at;
    EXPECT_EQ(text_of(dir, "b-c1.gbr"), "old 1") << fail_at;
    EXPECT_EQ(text_of(dir, "b-c2.gbr"), "old 2") << fail_at;
  }
}

TEST(LooksLikePlot, ByItsFraming) {
  test::ScratchDir dir;
  dir.write_plot("a.plt", "WINDOW 0 0 10 10 0 1 0 0\nLINE w=1 0,0 5,5\n");
  dir.write_plot("odd.plt", "0x8123 attr=0 1 2\nLINE w=1 0,0 5,5\n");
  dir.write_text("pic.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n");
  dir.write_text("empty", "");
  EXPECT_TRUE(looks_like_plot("a.plt"));
  EXPECT_FALSE(looks_like_plot("odd.plt"));  // a type word of no known kadr
  EXPECT_FALSE(looks_like_plot("pic.svg"));
  EXPECT_FALSE(looks_like_plot("empty"));
  EXPECT_FALSE(looks_like_plot("missing"));
}

}  // namespace
}  // namespace mox
