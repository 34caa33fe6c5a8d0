// gerber_tool_test.cpp - plt2gbr run as built, beside the processor: the
// files it writes, checked by gerbv (every file a test writes is loaded,
// and any message of gerbv fails the test), the copper of a contoured
// board against the picture of the board before contouring, and the runs
// that must fail without leaving a file.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string tool(const char* name) {
  return (std::filesystem::path(MOX10_BINARY).parent_path() / name).string();
}

// The picture helper beside this test's source.
std::string mask_helper() {
  return (std::filesystem::path(__FILE__).parent_path() / "gerber-png-mask").string();
}

struct ShellRun {
  int status;
  std::string out;
  std::string err;
};

std::string text_of(const ScratchDir& dir, const std::string& name) {
  if (!dir.exists(name)) return "";
  const std::vector<uint8_t> b = dir.read(name);
  return std::string(b.begin(), b.end());
}

// Runs a shell command in the scratch directory, its output in files.
ShellRun sh(const ScratchDir& dir, const std::string& command) {
  const std::string cmd = "(" + command + ") </dev/null >run.out 2>run.err";
  const int raw = std::system(cmd.c_str());
  ShellRun r{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text_of(dir, "run.out"), text_of(dir, "run.err")};
  std::filesystem::remove("run.out");
  std::filesystem::remove("run.err");
  return r;
}

ShellRun gbr(const ScratchDir& dir, const std::string& args) {
  return sh(dir, "'" + tool("plt2gbr") + "' " + args);
}

size_t count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

bool installed(const char* program) {
  return std::system(("command -v " + std::string(program) + " >/dev/null 2>&1").c_str()) == 0;
}

// The Gerber files in the scratch directory, sorted.
std::vector<std::string> gerber_files(const ScratchDir& dir) {
  std::vector<std::string> names;
  for (const std::string& e : dir.entries())
    if (e.size() > 4 && e.compare(e.size() - 4, 4, ".gbr") == 0 &&
        std::filesystem::is_regular_file(e))
      names.push_back(e);
  return names;
}

// The frame of a rendering: lower left corner and size in inches, and the
// resolution.
struct Frame {
  std::string origin = "0x0";
  std::string window = "4x3";
  int dpi = 100;
};

// gerbv renders the file as white copper on black; any line it prints is
// a fault of the file.
void render(const ScratchDir& dir, const std::string& gerber, const std::string& png,
            const Frame& f = {}) {
  const ShellRun r = sh(dir, "gerbv -x png -B 0 --dpi=" + std::to_string(f.dpi) + " --origin=" +
                            f.origin + " --window_inch=" + f.window +
                            " -b '#000000' -f '#ffffff' -o '" + png + "' '" + gerber + "'");
  EXPECT_EQ(r.status, 0) << gerber;
  EXPECT_EQ(r.err + r.out, "") << "gerbv on " << gerber;
  EXPECT_TRUE(dir.exists(png)) << gerber;
}

void load_every_file(const ScratchDir& dir) {
  for (const std::string& name : gerber_files(dir)) render(dir, name, name + ".png");
}

class GerberTool : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(tool("plt2gbr"))) GTEST_SKIP() << "plt2gbr not built";
    if (!installed("gerbv")) GTEST_SKIP() << "gerbv is not installed: the files cannot be checked";
  }
  ScratchDir dir;
};

// Every kind of kadr, in two colours, with the apertures its flashes name.
constexpr const char* kEveryKadr =
    "WINDOW 0 0 4000 3000 0 1 0 0 layer:TOP:1:1\n"
    "COLOR c=1\n"
    "LINE w=20 100,200 1200,200 1200,900\n"
    "LINE w=0 200,1500 3800,1500\n"
    "LINE w=0 3000,2000 3400,2000 3400,2400 3000,2400 3000,2000\n"
    "POLY t=1 2600,300 3600,300 3600,1100 2600,1100\n"
    "EOPOLY\n"
    "PVOID 2900,500 3300,500 3300,800 2900,800\n"
    "FLSH apr=10 200,200 1200,900\n"
    "FLSH apr=12 or=1 2400,1300\n"
    "FLSH apr=13 or=3 2500,1300\n"
    "TEXT 1900,2500 0x9600 0x2200 \"MOX10\"\n"
    "COLOR c=3\n"
    "CIRC w=10 3100,2200 300 0 0 0\n"
    "ARC w=15 1000,2200 400 0 30 150\n"
    "ARC_3 w=5 2000,2000 2300,2000 2000,2300\n"
    "RECT w=5 100,100 3900,2900\n"
    "FREC 400,2500 800,2800\n"
    "CVOID 600,2650 100 0\n";

constexpr const char* kWheel =
    "# the wheel of the board\n"
    "10 circle 40\n"
    "12 rectangle 60 30\n"
    "13 polygon 1.5mm 6 15\n";

TEST_F(GerberTool, EveryKadrMapsToAFileGerbvReads) {
  dir.write_plot("board.plt", kEveryKadr);
  dir.write_text("wheel.txt", kWheel);
  // The draws of --outlines: every kadr as the plotter's apertures draw it,
  // closed zero-width outlines filled.
  ShellRun r = gbr(dir, "--outlines --apertures wheel.txt --function 1=Copper,L1,Top board.plt");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(gerber_files(dir), (std::vector<std::string>{"board-c1.gbr", "board-c3.gbr"}));
  load_every_file(dir);

  const std::string c1 = text_of(dir, "board-c1.gbr"), c3 = text_of(dir, "board-c3.gbr");
  for (const std::string& f : {c1, c3}) {
    EXPECT_EQ(f.rfind("G04 #@! TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*\n", 0), 0u);
    EXPECT_NE(f.find("G04 #@! TF.FilePolarity,Positive*\n"), std::string::npos);
    EXPECT_NE(f.find("%FSLAX26Y26*%\n%MOMM*%\n"), std::string::npos);
    EXPECT_EQ(f.substr(f.size() - 5), "M02*\n");
    // Every aperture is defined before it is first selected.
    const std::regex select("\nD([0-9]+)\\*");
    for (auto it = std::sregex_iterator(f.begin(), f.end(), select); it != std::sregex_iterator();
         ++it) {
      const size_t defined = f.find("%ADD" + (*it)[1].str());
      EXPECT_LT(defined, static_cast<size_t>(it->position())) << "D" << (*it)[1];
    }
  }
  EXPECT_NE(c1.find("TF.FileFunction,Copper,L1,Top*"), std::string::npos);
  EXPECT_NE(c3.find("TF.FileFunction,Other,colour 3*"), std::string::npos);
  // A point of plot units at 25 um: 100,200 is 2.5 mm, 5 mm.
  EXPECT_NE(c1.find("X2500000Y5000000D02*"), std::string::npos);
  // The track's round aperture of 20 units; a zero-width line's of one grid step.
  EXPECT_NE(c1.find("C,0.500000*%"), std::string::npos);
  EXPECT_NE(c1.find("C,0.025000*%"), std::string::npos);
  // The polygon and the closed zero-width outline are regions, the void a
  // clear one, and back to dark after it.
  EXPECT_EQ(count(c1, "G36*"), 3u);
  const size_t clear = c1.find("%LPC*%");
  ASSERT_NE(clear, std::string::npos);
  EXPECT_NE(c1.find("%LPD*%", clear), std::string::npos);
  // A rectangle aperture turned a quarter: 30 by 60 units; a polygon turned
  // three quarters: 15 + 270 degrees.
  EXPECT_NE(c1.find("R,0.750000X1.500000*%"), std::string::npos);
  EXPECT_NE(c1.find("P,1.500000X6X285*%"), std::string::npos);
  EXPECT_NE(c1.find("X60000000Y32500000D03*"), std::string::npos);
  // True arcs: the circle of radius 300 round 3100,2200 is one full turn.
  EXPECT_LT(c3.find("G75*"), c3.find("G03*"));
  EXPECT_NE(c3.find("X85000000Y55000000D02*\nG03*\nX85000000Y55000000I-7500000J0D01*"),
            std::string::npos);
  // The ARC_3 ends on its end point's direction at the start's distance.
  EXPECT_NE(c3.find("X57500000Y50000000D02*\nX50000000Y57500000I-7500000J0D01*"),
            std::string::npos)
      << c3;
  // The round void: a clear region of two half circles.
  EXPECT_NE(c3.find("%LPC*%\nG36*\nX17500000Y66250000D02*\nG03*\n"
                    "X12500000Y66250000I-2500000J0D01*\nX17500000Y66250000I2500000J0D01*\n"
                    "G37*\nM02*"),
            std::string::npos)
      << c3;

  // The attributes as commands, for readers that take them.
  r = gbr(dir, "--apertures wheel.txt --x2-commands -o x2 board.plt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string x2 = text_of(dir, "x2-c1.gbr");
  EXPECT_EQ(x2.rfind("%TF.GenerationSoftware,mox10 tools,plt2gbr,1.0*%\n", 0), 0u);
  EXPECT_EQ(x2.find("G04 #@!"), std::string::npos);
  std::filesystem::remove("x2-c1.gbr");
  std::filesystem::remove("x2-c3.gbr");
}

// The plot unit is the grid times the WINDOW kadr's scale word; every point
// is exact at it, and %FS% has the integer digits the largest one needs.
TEST_F(GerberTool, UnitsGridAndTheEndsOfTheRange) {
  const struct Case {
    const char* window;  // "" for none
    const char* grid;
    const char* point;
    const char* written;  // the point as the file writes it
    const char* format;
    const char* warns;  // "" for no warning
  } cases[] = {
      {"WINDOW -32768 -32768 32767 32767 0 1 0 0", "25um", "100,-200", "X2500000Y-5000000",
       "%FSLAX26Y26*%", ""},
      {"WINDOW -32768 -32768 32767 32767 0 1 0 0", "5um", "100,-200", "X500000Y-1000000",
       "%FSLAX26Y26*%", ""},
      {"WINDOW -32768 -32768 32767 32767 0 3 0 0", "25um", "100,-200", "X7500000Y-15000000",
       "%FSLAX26Y26*%", ""},
      {"WINDOW -32768 -32768 32767 32767 0 1 0 0", "25um", "-32768,32767",
       "X-819200000Y819175000", "%FSLAX36Y36*%", ""},
      {"WINDOW -32768 -32768 32767 32767 0 30 0 0", "25um", "-32768,32767",
       "X-24576000000Y24575250000", "%FSLAX56Y56*%", ""},
      {"WINDOW -32768 -32768 32767 32767 0 0 0 0", "25um", "100,-200", "X2500000Y-5000000",
       "%FSLAX26Y26*%", "scale word 0, taken as 1"},
      {"", "25um", "0,0", "X0Y0", "%FSLAX26Y26*%", "no WINDOW kadr: the scale word is taken as 1"},
  };
  for (const Case& c : cases) {
    std::string plot = c.window;
    plot += "\nCOLOR c=2\nLINE w=4 " + std::string(c.point) + " " + c.point + "\n";
    dir.write_plot("u.plt", plot);
    const ShellRun r = gbr(dir, std::string("--strokes --grid ") + c.grid + " u.plt");
    ASSERT_EQ(r.status, 0) << c.window << ": " << r.err;
    if (*c.warns)
      EXPECT_NE(r.err.find(c.warns), std::string::npos) << r.err;
    else
      EXPECT_EQ(r.err, "");
    const std::string f = text_of(dir, "u-c2.gbr");
    EXPECT_NE(f.find(std::string(c.written) + "D02*"), std::string::npos) << c.window << "\n" << f;
    EXPECT_NE(f.find(c.format), std::string::npos) << c.window;
    render(dir, "u-c2.gbr", "u.png");
    std::filesystem::remove("u-c2.gbr");
  }
  // A scale word that puts the plot past six integer digits of millimetres.
  dir.write_plot("huge.plt",
                 "WINDOW -32768 -32768 32767 32767 0 65535 0 0\nCOLOR c=1\nLINE w=1 0,0 32767,0\n");
  const ShellRun r = gbr(dir, "huge.plt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("plt2gbr: huge.plt: colour 1 reaches"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("more than the 999999 mm"), std::string::npos) << r.err;
  EXPECT_TRUE(gerber_files(dir).empty());
}

TEST_F(GerberTool, FlashesNeedTheirApertures) {
  dir.write_plot("f.plt",
                 "WINDOW 0 0 1000 1000 0 1 0 0\nCOLOR c=1\nFLSH apr=7 10,10\n"
                 "FLSH apr=10 20,20\nFLSH apr=200 30,30\nFLSH apr=5 or=2 40,40 50,50\n"
                 "COLOR c=2\nFLSH apr=7 60,60\n");
  dir.write_text("wheel.txt", "10 circle 40\n");
  ShellRun r = gbr(dir, "--apertures wheel.txt f.plt");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("plt2gbr: f.plt: no aperture for the FLSH aperture numbers 5, 7, 200"),
            std::string::npos)
      << r.err;
  EXPECT_TRUE(gerber_files(dir).empty());
  // Without a table every number is missing.
  r = gbr(dir, "f.plt");
  EXPECT_NE(r.err.find("numbers 5, 7, 10, 200 "), std::string::npos) << r.err;
  r = gbr(dir, "--apertures wheel.txt --default-aperture 'obround 2mm 1mm' f.plt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string f = text_of(dir, "f-c1.gbr");
  EXPECT_NE(f.find("C,1.000000*%"), std::string::npos);
  EXPECT_NE(f.find("O,2.000000X1.000000*%"), std::string::npos);
  EXPECT_EQ(count(f, "D03*"), 5u);
  load_every_file(dir);
}

TEST_F(GerberTool, FaultsFailTheRunAndLeaveNoFile) {
  dir.write_plot("b.plt", "WINDOW 0 0 1000 1000 0 1 0 0\nCOLOR c=1\nLINE w=2 0,0 50,50\n"
                          "COLOR c=3\nFREC 0,0 10,10\n");
  dir.write_text("bad.txt", "10 circle 40\n11 rectangle 40\n");
  dir.write_text("junk.plt", "this is no plot\n");
  std::filesystem::create_directory("taken-c3.gbr");
  const struct Case {
    std::string args;
    std::string says;
  } cases[] = {
      {"--apertures bad.txt b.plt",
       "plt2gbr: bad.txt: line 2: expected \"rectangle WIDTH HEIGHT\""},
      {"--apertures none.txt b.plt", "plt2gbr: none.txt: No such file or directory"},
      {"none.plt", "plt2gbr: none.plt: No such file or directory"},
      {"junk.plt", "plt2gbr: junk.plt: not a plot file"},
      {"-o nodir/b b.plt", "plt2gbr: nodir/b-c1.gbr: cannot be written: No such file or directory"},
      // The second file cannot be made: the first is not left either.
      {"-o taken b.plt", "plt2gbr: taken-c3.gbr: is a directory"},
      {"--colours 4-5 b.plt", "plt2gbr: b.plt: the plot draws nothing in the chosen colours"},
      {"-o - b.plt", "plt2gbr: standard output: takes one colour, and the plot draws in colours 1, 3"},
      {"--bogus b.plt", "plt2gbr: unknown option \"--bogus\"\nusage: plt2gbr "},
  };
  for (const Case& c : cases) {
    const ShellRun r = gbr(dir, c.args);
    EXPECT_EQ(r.status, 1) << c.args;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " said: " << r.err;
    EXPECT_EQ(r.out, "") << c.args;
    EXPECT_TRUE(gerber_files(dir).empty()) << c.args;
    for (const std::string& e : dir.entries())
      EXPECT_EQ(e.find(".plod-"), std::string::npos) << c.args << " left " << e;
  }
  // Colours named that the plot does not draw in are warnings.
  ShellRun r = gbr(dir, "--colours 1,5 --function 9=Copper,L2,Bot b.plt");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("plt2gbr: b.plt: colour 5 of --colours not drawn in the plot"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("plt2gbr: b.plt: colour 9 of --function not drawn in the plot"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(gerber_files(dir), (std::vector<std::string>{"b-c1.gbr"}));
  // One colour goes to standard output, from standard input too.
  r = sh(dir, "cat b.plt | '" + tool("plt2gbr") + "' --colours 3 -");
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("G36*"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 5), "M02*\n");
  load_every_file(dir);
}

// Truncated kadrs, unknown types, wrong lengths and wild words: the tool
// ends with a status and a message, never a crash, and what it writes
// gerbv reads.
TEST_F(GerberTool, AnyBytesEndCleanly) {
  std::mt19937 random(20240611);
  const uint16_t types[] = {0x804E, 0x807A, 0x807E, 0x807F, 0x8080, 0x8095, 0x80A2,
                            0x80A3, 0x80A4, 0x80A5, 0x80A6, 0x80A7, 0x80A8, 0x80A9, 0x8123};
  for (int plot = 0; plot < 12; ++plot) {
    std::vector<uint8_t> bytes;
    auto word = [&](uint16_t w) {
      bytes.push_back(static_cast<uint8_t>(w));
      bytes.push_back(static_cast<uint8_t>(w >> 8));
    };
    for (int k = 0; k < 40; ++k) {
      word(types[random() % std::size(types)]);
      word(static_cast<uint16_t>(random()));
      const int units = static_cast<int>(random() % 12);
      for (int u = 0; u < 2 * units; ++u) {
        uint16_t w = static_cast<uint16_t>(random());
        if (u % 2 == 0 && w >= 0x8001 && w <= 0x82FF) w = 0x8000;  // not a header
        if (random() % 3 == 0) w = static_cast<uint16_t>(random() % 200);
        word(w);
      }
    }
    if (plot % 3 == 0) bytes.push_back(0x42);  // a partial last unit
    dir.write("r.plt", bytes);
    const ShellRun r = gbr(dir, "--default-aperture 'circle 3' r.plt");
    EXPECT_TRUE(r.status == 0 || r.status == 1) << "plot " << plot << ": " << r.err;
    if (r.status != 0) {
      EXPECT_NE(r.err.find("plt2gbr: r.plt: "), std::string::npos) << r.err;
    }
    for (const std::string& name : gerber_files(dir)) {
      render(dir, name, "r.png");
      std::filesystem::remove(name);
    }
  }
}

// A window whose frame in the picture starts at 127 units, one eighth of
// an inch at one unit of 25 um per pixel (1016 dots per inch), so gerbv and
// the picture share one frame.
constexpr const char* kTracks =
    "WINDOW 153 153 1153 953 0 1 0 0 layer:TOP:1:1 layer:BOTTOM:2:2\n"
    "COLOR c=1\n"
    "LINE w=40 253,253 653,253 653,553\n"
    "LINE w=40 653,553 953,553\n"
    "LINE w=30 253,453 453,753 853,803\n"
    "LINE w=60 803,303 1053,403\n"
    "POLY 753,653 1053,653 1053,903 753,903\n"
    "EOPOLY\n"
    "ARC w=20 453,553 120 0 30 150\n"
    "COLOR c=2\n"
    "LINE w=50 303,853 1003,853\n"
    "FREC 253,303 453,503\n"
    "ARC_3 w=16 753,403 853,403 753,503\n";

const Frame kTrackFrame{"0.125x0.125", "1.035433x0.838583", 1016};

// The drawing's size in pixels in plt2svg's picture: its rows above the legend.
std::string picture_rows(const std::string& svg) {
  std::smatch m;
  const std::regex drawing("<svg class=\"drawing\" width=\"([0-9]+)\" height=\"([0-9]+)\"");
  return std::regex_search(svg, m, drawing) ? m[2].str() : "0";
}

ShellRun compare(const ScratchDir& dir, const std::string& a, const std::string& a_colours,
            const std::string& b, const std::string& b_colours, const std::string& rows = "") {
  return sh(dir, "/usr/bin/python3 '" + mask_helper() + "' compare '" + a + "' " + a_colours +
                     " '" + b + "' " + b_colours + " " + rows);
}

// Given --outlines, the outlines of -J enclose exactly the copper the tracks paint, which the
// picture draws with square caps and mitred joins: gerbv's rendering of
// the Gerber files agrees with the picture pixel for pixel, edges aside.
TEST_F(GerberTool, ContouredBoardMatchesThePictureOfTheBoard) {
  if (!installed("rsvg-convert")) GTEST_SKIP() << "rsvg-convert is not installed";
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  dir.write_plot("board.plt", kTracks);
  ShellRun r = sh(dir, "'" + std::string(MOX10_BINARY) + "' board.plt out.plt -J");
  ASSERT_EQ(r.status, 0) << r.err;
  r = gbr(dir, "--outlines out.plt");
  ASSERT_EQ(r.status, 0) << r.err;
  ASSERT_EQ(gerber_files(dir), (std::vector<std::string>{"out-c1.gbr", "out-c2.gbr"}));
  // The contoured copper is regions only.
  EXPECT_EQ(text_of(dir, "out-c1.gbr").find("D01*\nG37*") != std::string::npos, true);
  const struct Layer {
    const char* colour;
    const char* svg_copper;
  } layers[] = {{"1", "e6463c"}, {"2", "3c8cf0"}};
  for (const Layer& l : layers) {
    const std::string c = l.colour;
    r = sh(dir, "'" + tool("plt2svg") + "' --width 1052 --colours " + c + " board.plt p" + c +
                    ".svg && rsvg-convert -o p" + c + ".png p" + c + ".svg");
    ASSERT_EQ(r.status, 0) << r.err;
    render(dir, "out-c" + c + ".gbr", "g" + c + ".png", kTrackFrame);
    const std::string rows = picture_rows(text_of(dir, "p" + c + ".svg"));
    ASSERT_EQ(rows, "852");
    r = compare(dir, "g" + c + ".png", "ffffff 000000", "p" + c + ".png",
                std::string(l.svg_copper) + " 101418", rows);
    EXPECT_EQ(r.status, 0) << "colour " << c << ": " << r.out << r.err;
    // Enough copper was compared for the agreement to mean something.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(r.out, m, std::regex("copper ([0-9]+)"))) << r.out;
    EXPECT_GT(std::stol(m[1].str()), 50000) << r.out;
  }
}

// gerbv writes the file again in its own RS-274X; its picture of that is the
// picture of the original.
TEST_F(GerberTool, GerbvExportDrawsTheSameCopper) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  dir.write_plot("board.plt", kEveryKadr);
  dir.write_text("wheel.txt", kWheel);
  ASSERT_EQ(gbr(dir, "--apertures wheel.txt board.plt").status, 0);
  for (const char* c : {"1", "3"}) {
    const std::string name = std::string("board-c") + c + ".gbr";
    const ShellRun r = sh(dir, "gerbv -x rs274x -o again.gbx " + name);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const Frame frame{"0x0", "4x3", 254};
    render(dir, name, "original.png", frame);
    render(dir, "again.gbx", "again.png", frame);
    const ShellRun same = compare(dir, "original.png", "ffffff 000000", "again.png", "ffffff 000000");
    EXPECT_EQ(same.status, 0) << name << ": " << same.out << same.err;
  }
}

// A ring outline as the contour engine writes it (runs of 101 points, here
// in a scrambled order), a hole running the other way in it, and an island
// in the hole: the hole is not painted, the ring and the island are.
TEST_F(GerberTool, HolesOfOutlinesStayClear) {
  if (!std::filesystem::exists("/usr/bin/python3")) GTEST_SKIP() << "/usr/bin/python3 missing";
  auto square = [](int x0, int y0, int size, int step, bool clockwise) {
    std::vector<std::pair<int, int>> p;
    for (int d = 0; d < size; d += step) p.push_back({x0, y0 + d});
    for (int d = 0; d < size; d += step) p.push_back({x0 + d, y0 + size});
    for (int d = 0; d < size; d += step) p.push_back({x0 + size, y0 + size - d});
    for (int d = 0; d < size; d += step) p.push_back({x0 + size - d, y0});
    p.push_back(p.front());
    if (!clockwise) std::reverse(p.begin(), p.end());
    return p;
  };
  auto runs = [](const std::vector<std::pair<int, int>>& p) {
    std::vector<std::string> lines;
    for (size_t first = 0; first + 1 < p.size(); first += 100) {
      std::string line = "LINE w=0";
      for (size_t i = first; i <= std::min(first + 100, p.size() - 1); ++i)
        line += " " + std::to_string(p[i].first) + "," + std::to_string(p[i].second);
      lines.push_back(line + "\n");
    }
    return lines;
  };
  std::vector<std::string> outer = runs(square(100, 100, 800, 5, true));  // 641 points
  ASSERT_EQ(outer.size(), 7u);
  std::string plot = "WINDOW 0 0 1000 1000 0 1 0 0\nCOLOR c=1\n";
  for (size_t i : {2, 0, 6, 1, 5, 3, 4}) plot += outer[i];
  for (const std::string& l : runs(square(300, 300, 400, 10, false))) plot += l;
  for (const std::string& l : runs(square(450, 450, 100, 10, true))) plot += l;
  dir.write_plot("ring.plt", plot);
  const ShellRun r = gbr(dir, "--outlines ring.plt");
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string f = text_of(dir, "ring-c1.gbr");
  EXPECT_EQ(count(f, "G36*"), 3u);
  EXPECT_EQ(count(f, "%LPC*%"), 1u);
  // 100 dpi at 25 um a unit: a pixel is 10.16 units; y counts from the top.
  render(dir, "ring-c1.gbr", "ring.png", Frame{"0x0", "1x1", 100});
  auto px = [](int x, int y) {
    return std::to_string(x * 100 / 1016) + "," + std::to_string(99 - y * 100 / 1016);
  };
  const ShellRun probe = sh(dir, "/usr/bin/python3 '" + mask_helper() +
                                "' probe ring.png ffffff 000000 " + px(50, 50) + " " +
                                px(200, 500) + " " + px(400, 400) + " " + px(500, 500) + " " +
                                px(600, 650) + " " + px(950, 500));
  // Outside, ring, hole, island, hole, outside.
  EXPECT_EQ(probe.out, "0 1 0 1 0 0\n") << probe.err;
}

TEST_F(GerberTool, HelpAndVersion) {
  ShellRun r = gbr(dir, "--help");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out.rfind("usage: plt2gbr ", 0), 0u);
  EXPECT_EQ(r.err, "");
  r = gbr(dir, "--version");
  EXPECT_EQ(r.out, "plt2gbr (mox10 tools) 1.0\n");
}

}  // namespace
}  // namespace mox::test
