// converters_raster_test.cpp - the copper the fabrication converters write,
// as their readers draw it, against the simple rule: gerbv's rendering of
// plt2gbr's files and rsvg-convert's of plt2svg --copper, pixel by pixel
// at one pixel a plot unit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "converters/common/palette.h"
#include "plot/kadr_types.h"
#include "support/copper_reference.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string tool(const char* name) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / name).string();
}

std::string mask_helper() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "gerber" /
          "gerber-png-mask")
      .string();
}

bool installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in the current (scratch) directory; its status and
// standard output.
std::pair<int, std::string> sh(const std::string& command) {
  const int raw = std::system(("(" + command + ") </dev/null >sh.out 2>sh.err").c_str());
  std::string out;
  if (FILE* f = std::fopen("sh.out", "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

// The aperture table of the boards, in plot units.
constexpr const char* kTable =
    "10 circle 30\n11 rectangle 40 20\n12 obround 50 24\n13 polygon 36 6 15\n"
    "14 obround 20 44\n15 polygon 40 3 0\n";

// A picture of copper on a background as a raster, its top row at the top.
Raster picture_raster(const std::string& png, int32_t width, int32_t height,
                      const std::string& colours = "ffffff 000000") {
  const auto [status, rows] =
      sh("/usr/bin/python3 '" + mask_helper() + "' rows '" + png + "' " + colours);
  EXPECT_EQ(status, 0) << png;
  Raster r(width, height);
  std::istringstream in(rows);
  std::string line;
  for (int32_t row = 0; std::getline(in, line) && row < height; ++row)
    for (int32_t i = 0; i < width && i < static_cast<int32_t>(line.size()); ++i)
      r.set(i, height - 1 - row, line[i] == '1');
  return r;
}

class ConverterRaster : public ::testing::TestWithParam<TestBoard> {
 protected:
  void SetUp() override {
    if (!installed("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  }
};

TEST_P(ConverterRaster, GerbvDrawsWhatTheRuleSays) {
  TestBoard board = GetParam();
  // The converters refuse a flash of a number the table lacks.
  std::erase_if(board.kadrs, [](const TestKadr& k) {
    return k.type == kadr::FLSH && !copper_test_apertures()[k.attr & 0xFF];
  });
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  dir.write_text("table.txt", kTable);
  auto [status, out] = sh("'" + tool("plt2gbr") + "' --apertures table.txt board.plt");
  ASSERT_EQ(status, 0);
  for (uint8_t colour : {1, 2}) {
    const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(), 1,
                                              board.width, board.height);
    const std::string gbr = "board-c" + std::to_string(colour) + ".gbr";
    if (!dir.exists(gbr)) {
      EXPECT_EQ(reference.count(), 0) << gbr;
      continue;
    }
    // 1016 dots an inch: a dot is 25 um, one plot unit.
    char window[64];
    std::snprintf(window, sizeof window, "%.6fx%.6f", board.width / 1016.0, board.height / 1016.0);
    std::tie(status, out) = sh("gerbv -x png -B 0 --dpi=1016 --origin=0x0 --window_inch=" +
                               std::string(window) + " -b '#000000' -f '#ffffff' -o g.png " + gbr);
    ASSERT_EQ(status, 0) << gbr;
    const Raster drawn = picture_raster("g.png", board.width, board.height);
    const RasterDiff d = compare_away_from_edges(reference, drawn);
    EXPECT_EQ(d.differing, 0) << board.name << ", " << gbr << ": " << d.first;
    EXPECT_GT(d.compared, board.width * board.height / 2);
  }
}

TEST_P(ConverterRaster, RsvgDrawsWhatTheRuleSays) {
  if (!installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  TestBoard board = GetParam();
  std::erase_if(board.kadrs, [](const TestKadr& k) {
    return k.type == kadr::FLSH && !copper_test_apertures()[k.attr & 0xFF];
  });
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  dir.write_text("table.txt", kTable);
  for (uint8_t colour : {1, 2}) {
    const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(), 1,
                                              board.width, board.height);
    const std::string c = std::to_string(colour);
    // 1016 dots an inch: the picture's millimetres make a dot one plot unit.
    auto [status, out] = sh("'" + tool("plt2svg") + "' --copper --apertures table.txt --colours " +
                            c + " board.plt c.svg && rsvg-convert --dpi-x 1016 --dpi-y 1016 "
                            "-o c.png c.svg");
    ASSERT_EQ(status, 0) << c;
    const Raster drawn = picture_raster("c.png", board.width, board.height,
                                        palette_colour(colour).substr(1) + " 101418");
    const RasterDiff d = compare_away_from_edges(reference, drawn);
    EXPECT_EQ(d.differing, 0) << board.name << ", colour " << c << ": " << d.first;
    EXPECT_GT(d.compared, board.width * board.height / 2);
  }
}

// The hatches of plt2dxf, filled by their boundary paths as ezdxf reads
// them.
TEST_P(ConverterRaster, DxfHatchesCoverWhatTheRuleSays) {
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  TestBoard board = GetParam();
  std::erase_if(board.kadrs, [](const TestKadr& k) {
    return k.type == kadr::FLSH && !copper_test_apertures()[k.attr & 0xFF];
  });
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  dir.write_text("table.txt", kTable);
  auto [status, out] = sh("'" + tool("plt2dxf") + "' --apertures table.txt board.plt board.dxf");
  ASSERT_EQ(status, 0);
  const std::string helper =
      (std::filesystem::path(__FILE__).parent_path() / "dxf-hatch-rows").string();
  for (uint8_t colour : {1, 2}) {
    const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(), 1,
                                              board.width, board.height);
    std::tie(status, out) = sh("/usr/bin/python3 '" + helper + "' board.dxf " +
                               std::to_string(colour) + " 0.025 " + std::to_string(board.width) +
                               " " + std::to_string(board.height));
    ASSERT_EQ(status, 0);
    Raster drawn(board.width, board.height);
    std::istringstream in(out);
    std::string line;
    for (int32_t row = 0; std::getline(in, line) && row < board.height; ++row)
      for (int32_t i = 0; i < board.width && i < static_cast<int32_t>(line.size()); ++i)
        drawn.set(i, board.height - 1 - row, line[i] == '1');
    const RasterDiff d = compare_away_from_edges(reference, drawn);
    EXPECT_EQ(d.differing, 0) << board.name << ", layer " << int(colour) << ": " << d.first;
    EXPECT_GT(d.compared, board.width * board.height / 2);
  }
}

INSTANTIATE_TEST_SUITE_P(Boards, ConverterRaster, ::testing::ValuesIn(copper_test_boards()),
                         [](const auto& info) {
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

}  // namespace
}  // namespace mox::test
