// converters_raster_test.cpp - the copper the fabrication converters write,
// as their readers draw it, against the simple rule: gerbv's rendering of
// plt2gbr's files and rsvg-convert's of plt2svg, pixel by pixel
// at one pixel a plot unit.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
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

// Runs the built converters on small boards and compares what other programs draw from their files
// with a reference raster computed here or by the test support. Each test writes a plot into a
// scratch directory, runs a converter through sh(), turns the result into rows of 0 and 1 and then
// into a Raster, and counts the differing pixels away from edges. The board tests take their
// reference from reference_copper(), the outline test from nonzero_fill(). Since sh() and the
// converters use relative file names, a ScratchDir must exist before the first command. A missing
// drawing tool skips a test instead of failing it.
std::string tool(const char* name) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / name).string();
}

// The first parent_path drops the file name and the second the copper directory, so the helper is
// looked for in the gerber directory beside it.
std::string mask_helper() {
  return (std::filesystem::path(__FILE__).parent_path().parent_path() / "gerber" /
          "gerber-png-mask")
      .string();
}

// The shell's own lookup decides: command -v ends with status 0 when the name can be run. Its
// output is thrown away and only the status counts.
bool installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a shell command in the current (scratch) directory; its status and
// standard output.
std::pair<int, std::string> sh(const std::string& command) {
  // The parentheses make the redirections cover the whole command, so a chain joined with &&
  // writes all its output to the same two files. Each call overwrites sh.out, so the text is read
  // back before returning.
  const int raw = std::system(("(" + command + ") </dev/null >sh.out 2>sh.err").c_str());
  std::string out;
  if (FILE* f = std::fopen("sh.out", "rb")) {
    char buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
    std::fclose(f);
  }
  // system() returns a wait status, not an exit code. A shell that did not exit normally gives -1,
  // which no check for 0 accepts.
  return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, out};
}

// The aperture table of the boards, in plot units.
constexpr const char* kTable =
    "10 circle 30\n11 rectangle 40 20\n12 obround 50 24\n13 polygon 36 6 15\n"
    "14 obround 20 44\n15 polygon 40 3 0\n";

// A picture of copper on a background as a raster, its top row at the top.
Raster picture_raster(const std::string& png, int32_t width, int32_t height,
                      const std::string& colours = "ffffff 000000") {
  // The two colours are the one that counts as copper and the background, as hex digits without a
  // '#'. The default is white copper on black, as the gerbv commands ask for.
  const auto [status, rows] =
      sh("/usr/bin/python3 '" + mask_helper() + "' rows '" + png + "' " + colours);
  EXPECT_EQ(status, 0) << png;
  Raster r(width, height);
  std::istringstream in(rows);
  std::string line;
  // Pictures start at the top while the raster counts y upwards, so in a height of 200 row 0 goes
  // to y = 199. Rows and columns beyond the raster are dropped, and a short picture ends the loops
  // early.
  for (int32_t row = 0; std::getline(in, line) && row < height; ++row)
    for (int32_t i = 0; i < width && i < static_cast<int32_t>(line.size()); ++i)
      r.set(i, height - 1 - row, line[i] == '1');
  return r;
}

// Holds what the three board tests need in common. A skip in SetUp keeps the test body from
// running, so gerbv and Python are needed for every test of this fixture, also for those that draw
// with another program.
class ConverterRaster : public ::testing::TestWithParam<TestBoard> {
 protected:
  void SetUp() override {
    if (!installed("gerbv")) GTEST_SKIP() << "gerbv is not installed";
    if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  }
};

TEST_P(ConverterRaster, GerbvDrawsWhatTheRuleSays) {
  // A copy, because the parameter is constant and kadrs are removed from it below.
  TestBoard board = GetParam();
  // The converters refuse a flash of a number the table lacks.
  std::erase_if(board.kadrs, [](const TestKadr& k) {
    // The low byte of attr is the aperture number, so an attr of 0x010A names aperture 10. The
    // kadrs are removed before both the plot and the reference are made, so both see the same
    // board.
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
    // A colour without a file is right only if the rule paints nothing in it; otherwise the
    // missing file is a failure.
    if (!dir.exists(gbr)) {
      EXPECT_EQ(reference.count(), 0) << gbr;
      continue;
    }
    // 1016 dots an inch: a dot is 25 um, one plot unit.
    char window[64];
    // The window is given in inches: a board 200 units wide is 200 / 1016 = 0.196850 inch, which
    // at 1016 dots an inch comes to 200 dots again. Together with the origin at 0x0 this puts
    // pixel and plot unit on the same grid.
    std::snprintf(window, sizeof window, "%.6fx%.6f", board.width / 1016.0, board.height / 1016.0);
    std::tie(status, out) = sh("gerbv -x png -B 0 --dpi=1016 --origin=0x0 --window_inch=" +
                               std::string(window) + " -b '#000000' -f '#ffffff' -o g.png " + gbr);
    ASSERT_EQ(status, 0) << gbr;
    const Raster drawn = picture_raster("g.png", board.width, board.height);
    const RasterDiff d = compare_away_from_edges(reference, drawn);
    EXPECT_EQ(d.differing, 0) << board.name << ", " << gbr << ": " << d.first;
    // Pixels near edges are left out of the comparison, so no difference could also mean that
    // hardly anything was compared. More than half the board must have been judged.
    EXPECT_GT(d.compared, board.width * board.height / 2);
  }
}

TEST_P(ConverterRaster, RsvgDrawsWhatTheRuleSays) {
  if (!installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  TestBoard board = GetParam();
  // The same removal as for gerbv: plt2svg gets the same table, and the reference must be made
  // from the same kadrs.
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
    auto [status, out] = sh("'" + tool("plt2svg") + "' --apertures table.txt --colours " +
                            c + " board.plt c.svg && rsvg-convert --dpi-x 1016 --dpi-y 1016 "
                            "-o c.png c.svg");
    ASSERT_EQ(status, 0) << c;
    // The SVG is drawn in the palette's colour on its own background, not in white on black, so
    // both are named to the helper. substr(1) drops the '#' in front of the digits.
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
  // Importing the module is the test for it: Python ends with a non-zero status when ezdxf cannot
  // be loaded.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "python3-ezdxf is not installed";
  TestBoard board = GetParam();
  std::erase_if(board.kadrs, [](const TestKadr& k) {
    return k.type == kadr::FLSH && !copper_test_apertures()[k.attr & 0xFF];
  });
  ScratchDir dir;
  dir.write("board.plt", plot_bytes(board.kadrs));
  dir.write_text("table.txt", kTable);
  // One DXF file holds both colours, so the converter runs once, before the loop, and the helper
  // then picks out one colour at a time.
  auto [status, out] = sh("'" + tool("plt2dxf") + "' --apertures table.txt board.plt board.dxf");
  ASSERT_EQ(status, 0);
  const std::string helper =
      (std::filesystem::path(__FILE__).parent_path() / "dxf-hatch-rows").string();
  for (uint8_t colour : {1, 2}) {
    const Raster reference = reference_copper(board.kadrs, colour, copper_test_apertures(), 1,
                                              board.width, board.height);
    // The helper prints the hatches as rows of 0 and 1. The 0.025 is the size of a plot unit in
    // millimetres, which makes each character one unit of the board.
    std::tie(status, out) = sh("/usr/bin/python3 '" + helper + "' board.dxf " +
                               std::to_string(colour) + " 0.025 " + std::to_string(board.width) +
                               " " + std::to_string(board.height));
    ASSERT_EQ(status, 0);
    Raster drawn(board.width, board.height);
    std::istringstream in(out);
    std::string line;
    // The rows come top first, as in picture_raster(), and are turned over the same way.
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
                           // GoogleTest takes only letters, digits and underscores in the name of
                           // a parameter, so everything else is dropped. Names must also be
                           // unique: two boards whose names differ only in spaces or signs would
                           // clash.
                           std::string name;
                           for (char c : info.param.name)
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           return name;
                         });

// Plots of outlines (as mox10 -J writes them) given with --outlines: each
// converter fills the closed outlines of a colour together by the non-zero
// rule, a chain closed where it passes its own start; a chain that never
// comes back stays a thin line.  What a case paints is given by its loops,
// independently of how its kadrs split them.
struct OutlinePlot {
  std::string name;
  std::vector<std::vector<Point>> kadrs;  // zero-width LINE kadrs, in order
  // Each loop repeats its first point at its end. nonzero_fill() only follows the edges between
  // neighbouring points and would miss the closing edge otherwise.
  std::vector<std::vector<Point>> loops;  // filled together
  std::vector<std::vector<Point>> lines;  // thin, not filled
};

// The points go up the left side, across the top and down the right, which is clockwise with y up.
// Reversing them keeps the first and last point equal, so the box stays closed either way.
std::vector<Point> box_outline(int16_t x0, int16_t y0, int16_t x1, int16_t y1, bool clockwise) {
  std::vector<Point> p{{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
  if (!clockwise) std::reverse(p.begin(), p.end());
  return p;
}

// The last point of a must be the first of b. It is kept once, so the joined walk has no step of
// zero length there; b must not be empty.
std::vector<Point> joined(std::vector<Point> a, const std::vector<Point>& b) {
  a.insert(a.end(), b.begin() + 1, b.end());
  return a;
}

std::vector<OutlinePlot> outline_plots() {
  std::vector<OutlinePlot> plots;
  const std::vector<Point> square = box_outline(20, 20, 80, 80, true);
  plots.push_back({"closed", {square}, {square}, {}});
  // The tail begins at the corner where the square starts and ends. Joined, they pass (20, 20) and
  // go on, so the square must be filled and the tail left as a line. The lobe comes back to the
  // start of its big box, so that walk closes twice.
  const std::vector<Point> tail{{20, 20}, {140, 20}, {140, 60}};
  const std::vector<Point> big = box_outline(100, 100, 180, 180, true);
  const std::vector<Point> lobe{{100, 100}, {60, 100}, {60, 140}, {100, 100}};
  plots.push_back({"past its start",
                   {joined(square, tail), joined(big, lobe)},
                   {square, big, lobe},
                   {tail}});
  // The last point (30, 20) is ten units short of the start (20, 20), so the chain stays open and
  // nothing is filled.
  const std::vector<Point> u{{20, 20}, {20, 80}, {80, 80}, {80, 20}, {30, 20}};
  plots.push_back({"ends away", {u}, {}, {u}});
  // Here a clockwise loop winds -1 and the reversed hole +1. From the outside in, the sums are -1,
  // 0, -1 and -2: copper, empty, copper and copper. The innermost box would come out empty under
  // an even-odd rule. The kadrs are not in order of nesting, so a converter cannot rely on the
  // outer loop coming first.
  const std::vector<Point> outer = box_outline(10, 10, 190, 190, true),
                           hole = box_outline(40, 40, 160, 160, false),
                           island = box_outline(70, 70, 130, 130, true),
                           twice = box_outline(90, 90, 110, 110, true);
  plots.push_back({"nested", {hole, outer, twice, island}, {outer, hole, island, twice}, {}});
  // The boxes a and b run opposite ways, so where they overlap, from 60 to 100, the windings
  // cancel and the area is empty. The figure of eight crosses itself at (150, 50); its left lobe
  // winds -1 and its right lobe +1, and both count as copper where b does not reach.
  const std::vector<Point> a = box_outline(20, 20, 100, 100, true),
                           b = box_outline(60, 60, 140, 140, false),
                           eight{{120, 20}, {120, 80}, {180, 20}, {180, 80}, {120, 20}};
  plots.push_back({"crossing", {a, b, eight}, {a, b, eight}, {}});
  // A long walk in runs of 101 points, out of order, past its start inside
  // a run and on.
  std::vector<Point> ring;
  // Each side gives 120 points and leaves out its far corner, which begins the next side. With the
  // closing point the ring has 481 points.
  for (int16_t d = 0; d < 120; ++d) ring.push_back({40, static_cast<int16_t>(40 + d)});
  for (int16_t d = 0; d < 120; ++d) ring.push_back({static_cast<int16_t>(40 + d), 160});
  for (int16_t d = 0; d < 120; ++d) ring.push_back({160, static_cast<int16_t>(160 - d)});
  for (int16_t d = 0; d < 120; ++d) ring.push_back({static_cast<int16_t>(160 - d), 40});
  ring.push_back(ring.front());
  const std::vector<Point> on{{40, 40}, {20, 40}, {20, 20}};
  const std::vector<Point> walk = joined(ring, on);
  std::vector<std::vector<Point>> runs;
  // Neighbouring runs share a point, which is how they can be joined again. The walk has 483
  // points, giving four runs of 101 and a last one of 83, points 400 to 482. The ring closes at
  // point 480, inside that last run.
  for (size_t first = 0; first + 1 < walk.size(); first += 100)
    runs.emplace_back(walk.begin() + static_cast<long>(first),
                      walk.begin() + static_cast<long>(std::min(first + 100, walk.size() - 1)) + 1);
  std::reverse(runs.begin(), runs.end());
  plots.push_back({"in runs", runs, {ring}, {on}});
  return plots;
}

// The rule: a pixel centre is copper where the loops wind round it a
// non-zero number of times.
Raster nonzero_fill(const std::vector<std::vector<Point>>& loops, int32_t width, int32_t height) {
  Raster r(width, height);
  for (int32_t j = 0; j < height; ++j)
    for (int32_t i = 0; i < width; ++i) {
      // Plot points are whole numbers and the centres lie at halves, so no centre is ever level
      // with a corner.
      const double x = i + 0.5, y = j + 0.5;
      int winding = 0;
      for (const std::vector<Point>& loop : loops)
        for (size_t k = 0; k + 1 < loop.size(); ++k) {
          const Point p = loop[k], q = loop[k + 1];
          // Only an edge with its ends on different sides of the centre's height can count, which
          // also drops level edges.
          if ((p.y <= y) == (q.y <= y)) continue;
          // The sign of the cross product tells on which side of the edge the centre lies, and
          // only edges to its right are counted. For an edge going up from (80, 20) to (80, 80)
          // and the centre (50.5, 50.5) it is 29.5 * 60 = 1770, above 0, so the winding grows by
          // one.
          const double cross = (q.x - p.x) * (y - p.y) - (x - p.x) * (q.y - p.y);
          if (q.y > p.y && cross > 0) ++winding;
          if (q.y < p.y && cross < 0) --winding;
        }
      r.set(i, j, winding != 0);
    }
  return r;
}

// Thin lines are not judged: near every line and loop the drawn pixels are
// taken as the rule's.
void ignore_near_lines(const OutlinePlot& plot, const Raster& reference, Raster& drawn) {
  // Loops count here as well as open lines, since the converters may draw a stroke along either.
  // Only the drawn raster is changed.
  std::vector<std::vector<Point>> all = plot.loops;
  all.insert(all.end(), plot.lines.begin(), plot.lines.end());
  for (int32_t j = 0; j < drawn.height; ++j)
    for (int32_t i = 0; i < drawn.width; ++i)
      for (const std::vector<Point>& line : all)
        for (size_t k = 0; k + 1 < line.size(); ++k) {
          const double px = i + 0.5 - line[k].x, py = j + 0.5 - line[k].y;
          const double dx = line[k + 1].x - line[k].x, dy = line[k + 1].y - line[k].y;
          // t is the place on the segment nearest to the pixel centre, held between 0 and 1 so
          // that it does not run past the ends. The lower limit of 1.0 on the squared length
          // avoids dividing by zero when both ends are the same point.
          const double t = std::clamp((px * dx + py * dy) / std::max(1.0, dx * dx + dy * dy), 0.0, 1.0);
          // Within 2.5 units of the segment the pixel takes the reference's value and can no
          // longer differ.
          if (std::hypot(px - t * dx, py - t * dy) < 2.5) drawn.set(i, j, reference.at(i, j));
        }
}

// Draws every outline plot with all three converters and holds each result against the same filled
// reference. All the tools are needed, so one missing skips the whole test.
TEST(OutlinesRaster, EachConverterFillsByTheNonZeroRule) {
  if (!installed("gerbv") || !installed("rsvg-convert") || !std::filesystem::exists("/usr/bin/python3") ||
      std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "gerbv, rsvg-convert or python3-ezdxf is not installed";
  constexpr int32_t kSize = 200;
  const std::string helper =
      (std::filesystem::path(__FILE__).parent_path() / "dxf-hatch-rows").string();
  for (const OutlinePlot& plot : outline_plots()) {
    // The window lies beyond the raster, so its frame in the picture does too.
    Board board{{kadr::WINDOW, 0, {-20, -20, kSize + 20, kSize + 20, 0, 1, 0, 0}}, colour_kadr(1)};
    for (const std::vector<Point>& k : plot.kadrs) {
      std::vector<int16_t> xy;
      // line_kadr() takes a flat list x, y, x, y, so each point adds two numbers.
      for (Point p : k) xy.insert(xy.end(), {p.x, p.y});
      board.push_back(line_kadr(0, xy));
    }
    ScratchDir dir;
    dir.write("board.plt", plot_bytes(board));
    const Raster reference = nonzero_fill(plot.loops, kSize, kSize);
    // The raster is taken by value because ignore_near_lines() writes into it; the reference is
    // shared by the three calls and stays as it is.
    auto judge = [&](Raster drawn, const char* converter) {
      ignore_near_lines(plot, reference, drawn);
      const RasterDiff d = compare_away_from_edges(reference, drawn);
      EXPECT_EQ(d.differing, 0) << plot.name << ", " << converter << ": " << d.first;
    };

    auto [status, out] = sh("'" + tool("plt2gbr") + "' --outlines board.plt");
    ASSERT_EQ(status, 0) << plot.name;
    char window[64];
    std::snprintf(window, sizeof window, "%.6fx%.6f", kSize / 1016.0, kSize / 1016.0);
    std::tie(status, out) = sh("gerbv -x png -B 0 --dpi=1016 --origin=0x0 --window_inch=" +
                               std::string(window) + " -b '#000000' -f '#ffffff' -o g.png board-c1.gbr");
    ASSERT_EQ(status, 0) << plot.name;
    judge(picture_raster("g.png", kSize, kSize), "plt2gbr");

    // The hatches are read on layer 1, the colour the plot selects after its window.
    std::tie(status, out) = sh("'" + tool("plt2dxf") + "' --outlines board.plt board.dxf && "
                               "/usr/bin/python3 '" + helper + "' board.dxf 1 0.025 " +
                               std::to_string(kSize) + " " + std::to_string(kSize));
    ASSERT_EQ(status, 0) << plot.name;
    Raster hatched(kSize, kSize);
    std::istringstream rows(out);
    std::string line;
    for (int32_t row = 0; std::getline(rows, line) && row < kSize; ++row)
      for (int32_t i = 0; i < kSize && i < static_cast<int32_t>(line.size()); ++i)
        hatched.set(i, kSize - 1 - row, line[i] == '1');
    judge(hatched, "plt2dxf");

    // The picture of the strokes, one pixel a unit: its drawing's view box
    // says where the plot lies in it.
    std::tie(status, out) = sh("'" + tool("plt2svg") + "' --outlines --width 100 board.plt -");
    ASSERT_EQ(status, 0) << plot.name;
    // The search starts at the drawing's class, so a viewBox earlier in the file is passed over.
    // If the class is not found the outer search starts at npos and fails too, which the assertion
    // below catches.
    const size_t at = out.find("viewBox=\"", out.find("class=\"drawing\""));
    ASSERT_NE(at, std::string::npos);
    int64_t vx = 0, vy = 0, vw = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + at, "viewBox=\"%ld %ld %ld", &vx, &vy, &vw), 3);
    // The picture is made a second time, now as many pixels wide as the view box has units, so
    // that one pixel is one unit. That width is known only from the first run, whose own width of
    // 100 does not matter.
    std::tie(status, out) = sh("'" + tool("plt2svg") + "' --outlines --width " + std::to_string(vw) +
                               " board.plt c.svg && rsvg-convert -o c.png c.svg && /usr/bin/python3 '" +
                               mask_helper() + "' rows c.png " + palette_colour(1).substr(1) + " " +
                               std::string(kSvgBackground).substr(1));
    ASSERT_EQ(status, 0) << plot.name;
    std::vector<std::string> picture;
    std::istringstream picture_rows(out);
    while (std::getline(picture_rows, line)) picture.push_back(line);
    Raster drawn(kSize, kSize);
    for (int32_t j = 0; j < kSize; ++j) {
      // The drawing counts y downwards from vy. With vy = -220, y = 0 lies on row 219 and y = 199
      // on row 20.
      const int64_t row = -vy - j - 1;  // the row whose pixel spans y = j .. j + 1
      ASSERT_LT(row, static_cast<int64_t>(picture.size()));
      // Columns start at vx, so with vx = -20 the plot's x = 0 is read from column 20.
      for (int32_t i = 0; i < kSize; ++i) drawn.set(i, j, picture[row][i - vx] == '1');
    }
    judge(drawn, "plt2svg");
  }
}

}  // namespace
}  // namespace mox::test
