// config_file_test.cpp - the six text numbers taken from a configuration file.
#include "driver/config_file.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace mox {
namespace {

// Settings no configuration in these tests produces, to see a failed load
// leave them alone.
const TextSettings Untouched{1, 2, 3, 4, 5, 6};

TextSettings numbers(int16_t a, int16_t b, int16_t c, int16_t d, int16_t e, int16_t f) {
  return TextSettings{a, b, c, d, e, f};
}

std::string describe(const TextSettings& s) {
  return std::to_string(s.TextLineWidth) + "," + std::to_string(s.TextGlyphWidthPercent) +
         "," + std::to_string(s.TextGlyphHeightPercent) + "," +
         std::to_string(s.TextBaselinePercent) + "," + std::to_string(s.TextReserved) + "," +
         std::to_string(s.TextOverlinePercent);
}

// Loads text held in an array of exactly its own size, so that the sanitizer
// sees any read beyond the text.
bool load_exact(const std::string& text, TextSettings& settings) {
  std::vector<uint8_t> bytes(text.begin(), text.end());
  return load_configuration(bytes.data(), bytes.size(), settings);
}

// --- read_config_number ------------------------------------------------------

TEST(ConfigFileNumber, ReadsDigitRunAndStepsOnePastIt) {
  const struct {
    const char* text;
    uint16_t value;
    size_t step;
  } cases[] = {
      {"70,80", 70, 3},   {"008,", 8, 4},      {"5k", 5, 2},
      {",70", 0, 1},      {"k,70", 0, 1},      {"65535;", 65535, 6},
      {"65536;", 0, 6},   {"65537,2", 1, 6},   {"123456789x", 52501, 10},
  };
  for (const auto& c : cases) {
    const std::string s = c.text;
    std::vector<uint8_t> bytes(s.begin(), s.end());
    const uint8_t* cursor = bytes.data();
    EXPECT_EQ(read_config_number(cursor, bytes.data() + bytes.size()), c.value) << c.text;
    EXPECT_EQ(cursor - bytes.data(), static_cast<ptrdiff_t>(c.step)) << c.text;
  }
}

TEST(ConfigFileNumber, NeverReadsAtOrBeyondEnd) {
  // The digits behind end must not join the number.
  const uint8_t text[] = {'1', '2', '3', '4', 0};
  const uint8_t* end = text + 2;
  const uint8_t* cursor = text;
  EXPECT_EQ(read_config_number(cursor, end), 12);
  EXPECT_EQ(cursor, end + 1);
  EXPECT_EQ(read_config_number(cursor, end), 0);
  EXPECT_EQ(cursor, end + 1);

  cursor = end;
  EXPECT_EQ(read_config_number(cursor, end), 0);
  EXPECT_EQ(cursor, end + 1);
}

// --- load_configuration --------------------------------------------------------

struct LoadCase {
  const char* name;
  std::string text;
  bool loaded;
  TextSettings expected;
};

const std::string Head = "a,b,c,d,e,f,g,h,i,";   // fields 1 to 9
const std::string Middle = ",k,l,m,n,o,p,q,r,";  // the 9 commas up to field 19

const LoadCase LoadCases[] = {
    {"DefaultLine", Head + "0.008" + Middle + "70,80,10,10,20\n", true,
     numbers(8, 70, 80, 10, 10, 20)},
    {"OtherNumbers", Head + "0.012" + Middle + "65,85,12,10,25\r\n", true,
     numbers(12, 65, 85, 12, 10, 25)},
    {"EndOfTextEndsTail", Head + "0.008" + Middle + "70,80,10,10,20", true,
     numbers(8, 70, 80, 10, 10, 20)},
    {"ShiftedByNonDigits", Head + "1.5,k,l,m,n,o,p,q,r,s,70,80,10,10,20\n", true,
     numbers(5, 0, 0, 70, 80, 10)},
    {"DotSoughtBeyondField10", Head + "0,k,l.004" + Middle + "70,80,10,10,20", true,
     numbers(4, 70, 80, 10, 10, 20)},
    {"DotBeforeField10Ignored", "a.999,b,c,d,e,f,g,h,i,0.008" + Middle + "70,80,10,10,20", true,
     numbers(8, 70, 80, 10, 10, 20)},
    {"AnySeparatorInTail", Head + "0.008" + Middle + "70;80/10x10-20\n", true,
     numbers(8, 70, 80, 10, 10, 20)},
    {"FractionWrapsAsWord", Head + "9.999" + Middle + "65537,80,10,10,20", true,
     numbers(999, 1, 80, 10, 10, 20)},

    // The tail stops at the first byte outside 0x21..0x7F; the rest is not read.
    {"BlankEndsTail", Head + "0.008" + Middle + "70,80 ,10,10,20\n", true,
     numbers(8, 70, 80, 0, 0, 0)},
    {"HighByteEndsTail", Head + "0.008" + Middle + "70,80\x80,10,10,20\n", true,
     numbers(8, 70, 80, 0, 0, 0)},
    {"ControlByteEndsTail", Head + "0.008" + Middle + "70,80\t10,10,20\n", true,
     numbers(8, 70, 80, 0, 0, 0)},
    {"DelAndBangStayInTail", Head + "0.008" + Middle + "70\x7F" "80!10,10,20\n", true,
     numbers(8, 70, 80, 10, 10, 20)},

    // A short tail leaves its missing numbers 0, whatever text follows it.
    {"TwoNumberTail", Head + "0.008" + Middle + "70,80\n11,22,33\n", true,
     numbers(8, 70, 80, 0, 0, 0)},
    {"OneNumberTail", Head + "0.008" + Middle + "70", true, numbers(8, 70, 0, 0, 0, 0)},
    {"TailEndingInSeparator", Head + "0.008" + Middle + "70,80,", true,
     numbers(8, 70, 80, 0, 0, 0)},
    {"EmptyTail", Head + "0.008" + Middle, true, numbers(8, 0, 0, 0, 0, 0)},
    {"EmptyTailBeforeLineEnd", Head + "0.008" + Middle + "\n70,80,10,10,20", true,
     numbers(8, 0, 0, 0, 0, 0)},

    // Invalid formats.
    {"EightCommas", "1,2,3,4,5,6,7,8,9", false, Untouched},
    {"EmptyText", "", false, Untouched},
    {"NoDotAfterNinthComma", "a.b,c,d,e,f,g,h,i,j,0008" + Middle + "70,80,10,10,20", false,
     Untouched},
    {"EndsAtDot", Head + "0.", false, Untouched},
    {"EndsTwoAfterDot", Head + "0.00", false, Untouched},
    {"EndsRightAfterFraction", Head + "0.008", false, Untouched},
    {"EightCommasAfterFraction", Head + "0.008,k,l,m,n,o,p,q,r", false, Untouched},
};

class ConfigFileLoad : public ::testing::TestWithParam<LoadCase> {};

TEST_P(ConfigFileLoad, TakesSixNumbersOrLeavesSettings) {
  const LoadCase& c = GetParam();
  TextSettings settings = Untouched;
  EXPECT_EQ(load_exact(c.text, settings), c.loaded);
  EXPECT_EQ(settings, c.expected) << describe(settings);
}

INSTANTIATE_TEST_SUITE_P(Texts, ConfigFileLoad, ::testing::ValuesIn(LoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConfigFileLoadLater, SecondLoadReplacesAllSix) {
  TextSettings settings;
  ASSERT_TRUE(load_exact(Head + "0.012" + Middle + "65,85,12,10,25\n", settings));
  ASSERT_TRUE(load_exact(Head + "0.003" + Middle + "40\n", settings));
  EXPECT_EQ(settings, numbers(3, 40, 0, 0, 0, 0)) << describe(settings);
}

// --- load_configuration_file -------------------------------------------------

class ConfigFileOpen : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "mox-config-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  std::string path(const std::string& name) const { return (dir_ / name).string(); }

  void write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path(name), std::ios::binary);
    out << bytes;
    ASSERT_TRUE(out.good());
  }

  std::filesystem::path dir_;
};

std::string line_with(const std::string& fraction, const std::string& tail) {
  return Head + "0." + fraction + Middle + tail + "\r\n";
}

TEST_F(ConfigFileOpen, OpensNameAsGivenBeforeAddingExtension) {
  write("board", line_with("012", "65,85,12,10,25"));
  write("board.cfg", line_with("007", "1,2,3,4,5"));
  TextSettings settings;
  EXPECT_EQ(load_configuration_file(path("board"), settings), ConfigStatus::Loaded);
  EXPECT_EQ(settings, numbers(12, 65, 85, 12, 10, 25)) << describe(settings);
}

TEST_F(ConfigFileOpen, FallsBackToCfgExtension) {
  write("board.cfg", line_with("007", "1,2,3,4,5"));
  TextSettings settings;
  EXPECT_EQ(load_configuration_file(path("board"), settings), ConfigStatus::Loaded);
  EXPECT_EQ(settings, numbers(7, 1, 2, 3, 4, 5)) << describe(settings);
}

TEST_F(ConfigFileOpen, DirectoryIsPassedOverForCfgFile) {
  std::filesystem::create_directory(path("board"));
  write("board.cfg", line_with("007", "1,2,3,4,5"));
  TextSettings settings;
  EXPECT_EQ(load_configuration_file(path("board"), settings), ConfigStatus::Loaded);
  EXPECT_EQ(settings, numbers(7, 1, 2, 3, 4, 5)) << describe(settings);
}

TEST_F(ConfigFileOpen, NotFoundLeavesSettings) {
  std::filesystem::create_directory(path("folder"));
  for (const char* name : {"missing", "folder", "missing.cfg"}) {
    TextSettings settings = Untouched;
    EXPECT_EQ(load_configuration_file(path(name), settings), ConfigStatus::NotFound) << name;
    EXPECT_EQ(settings, Untouched) << name;
  }
}

TEST_F(ConfigFileOpen, InvalidTextLeavesSettings) {
  write("short.cfg", "1,2,3,4,5,6,7,8,9\r\n");
  write("empty", "");
  for (const char* name : {"short", "empty"}) {
    TextSettings settings = Untouched;
    EXPECT_EQ(load_configuration_file(path(name), settings), ConfigStatus::InvalidFormat)
        << name;
    EXPECT_EQ(settings, Untouched) << name;
  }
}

TEST_F(ConfigFileOpen, ReadsOnlyFirst8192Bytes) {
  // The fields begin right after byte 8192: none of them is seen.
  write("late", std::string(8192, ' ') + line_with("012", "65,85,12,10,25"));
  TextSettings settings = Untouched;
  EXPECT_EQ(load_configuration_file(path("late"), settings), ConfigStatus::InvalidFormat);
  EXPECT_EQ(settings, Untouched);

  // The tail straddles byte 8192: it is cut there, its last digit being the 8192nd byte.
  const std::string fields = Head + "0.008" + Middle + "70,8";
  write("cut", std::string(8192 - fields.size(), ' ') + fields + "0,10,10,20\r\n");
  EXPECT_EQ(load_configuration_file(path("cut"), settings), ConfigStatus::Loaded);
  EXPECT_EQ(settings, numbers(8, 70, 8, 0, 0, 0)) << describe(settings);
}

// The example the demo reads: strokes 12 units wide, narrower and taller
// glyphs nearer the baseline, the overline higher.
TEST(ConfigFileSample, GivesTheNumbersItsFieldsSay) {
  const auto sample =
      std::filesystem::path(__FILE__).parent_path().parent_path().parent_path() / "examples" /
      "mox13";
  TextSettings settings = Untouched;
  EXPECT_EQ(load_configuration_file(sample.string(), settings), ConfigStatus::Loaded);
  EXPECT_EQ(settings, numbers(12, 60, 90, 5, 10, 25)) << describe(settings);
}

}  // namespace
}  // namespace mox
