// dxb_writer_test.cpp - the DXB file of -A runs: header, scale, layers, lines
// and wide polylines, and every geometric kadr drawn through LINE kadrs.
#include "output/dxb_writer.h"

#include <gtest/gtest.h>

#include <random>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "output/plot_writer.h"
#include "plot/kadr.h"
#include "plot/kadr_types.h"
#include "support/pass.h"

namespace mox::test {
namespace {

using Bytes = std::vector<uint8_t>;

const Bytes kSentinel = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'D', 'X',
                         'B', ' ', '1', '.', '0', 0x0D, 0x0A, 0x1A, 0x00};

Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The DXB file as readable lines, one item a line:
//   sentinel | scale 0.025 | layer 3 | line 0,0 100,0 | ext 100,50 |
//   polyline 0 | width 5 5 | vertex 0,0 | seqend | end
// A fault in the stream ends the text with "bad item at N".
class DxbDecoder {
 public:
  explicit DxbDecoder(const Bytes& b) : b_(b) {}

  std::string text() {
    std::ostringstream s;
    while (at_ < b_.size()) {
      if (has_sentinel()) {
        s << "sentinel\n";
        at_ += kSentinel.size();
        continue;
      }
      uint8_t code = b_[at_++];
      switch (code) {
        case 0x80: s << "scale " << real() << "\n"; break;
        case 0x81: s << "layer " << name() << "\n"; break;
        case 0x01: {
          std::string p = point();
          s << "line " << p << " " << point() << "\n";
          break;
        }
        case 0x82: s << "ext " << point() << "\n"; break;
        case 0x13: s << "polyline " << word() << "\n"; break;
        case 0x86: {
          int32_t start = word();
          s << "width " << start << " " << word() << "\n";
          break;
        }
        case 0x14: s << "vertex " << point() << "\n"; break;
        case 0x11: s << "seqend\n"; break;
        case 0x00: s << "end\n"; break;
        default: bad_ = true;
      }
      if (bad_) {
        s << "bad item at " << at_ - 1 << "\n";
        break;
      }
    }
    return s.str();
  }

 private:
  bool has_sentinel() const {
    return b_.size() - at_ >= kSentinel.size() &&
           std::equal(kSentinel.begin(), kSentinel.end(), b_.begin() + static_cast<long>(at_));
  }
  bool take(size_t n) {
    if (b_.size() - at_ < n) bad_ = true;
    return !bad_;
  }
  int32_t word() {
    if (!take(2)) return 0;
    int32_t v = load_s16(&b_[at_]);
    at_ += 2;
    return v;
  }
  std::string point() {
    int32_t x = word();
    return std::to_string(x) + "," + std::to_string(word());
  }
  std::string real() {
    if (!take(8)) return "";
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = bits << 8 | b_[at_ + static_cast<size_t>(i)];
    at_ += 8;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.17g", d);
    return buf;
  }
  std::string name() {
    std::string n;
    while (take(1) && b_[at_] != 0) n += static_cast<char>(b_[at_++]);
    if (!bad_) ++at_;
    return n;
  }

  const Bytes& b_;
  size_t at_ = 0;
  bool bad_ = false;
};

std::string dxb_text(const Bytes& b) { return DxbDecoder(b).text(); }

// One drawn polyline: its width and its points as "x,y" texts.
struct Stroke {
  int32_t w = 0;
  std::vector<std::string> points;
  friend bool operator==(const Stroke&, const Stroke&) = default;
};

std::ostream& operator<<(std::ostream& os, const Stroke& s) {
  os << "w=" << s.w;
  for (const auto& p : s.points) os << " " << p;
  return os;
}

// The strokes of a DXB file: a line and its extensions, or a polyline.
std::vector<Stroke> dxb_strokes(const Bytes& b) {
  std::vector<Stroke> strokes;
  std::istringstream in(dxb_text(b));
  std::string item;
  while (in >> item) {
    if (item == "line") {
      std::string p0, p1;
      in >> p0 >> p1;
      strokes.push_back({0, {p0, p1}});
    } else if (item == "ext" || item == "vertex") {
      std::string p;
      in >> p;
      strokes.back().points.push_back(p);
    } else if (item == "polyline") {
      std::string flag;
      in >> flag;
      strokes.push_back({});
    } else if (item == "width") {
      int32_t start, end;
      in >> start >> end;
      strokes.back().w = start;
    } else if (item == "scale" || item == "layer") {
      std::string rest;
      in >> rest;
    }
  }
  return strokes;
}

// The LINE entries of a -DD listing, at any nesting depth, as strokes.
std::vector<Stroke> listed_lines(const std::string& listing) {
  std::vector<Stroke> strokes;
  std::istringstream in(listing);
  std::string line;
  while (std::getline(in, line)) {
    size_t start = line.find_first_not_of('>');
    if (start == std::string::npos || line.compare(start, 6, "LINE: ") != 0) continue;
    Stroke s;
    s.w = std::stoi(line.substr(line.find(" w=") + 3));
    std::string body;
    std::getline(in, body);
    // "    x=1,y=2,x=3,y=4,"
    int x = 0, y = 0, used = 0;
    for (const char* p = body.c_str() + 4; std::sscanf(p, "x=%d,y=%d,%n", &x, &y, &used) == 2;
         p += used)
      s.points.push_back(std::to_string(x) + "," + std::to_string(y));
    strokes.push_back(s);
  }
  return strokes;
}

int count_of(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

constexpr const char* kWindow = "WINDOW -1000 -1000 1000 1000 0 1 0 0\n";

// The items between the header and the end byte of a plot with one WINDOW.
Bytes body_of(const Bytes& file) {
  const size_t header = 19 + 9;
  if (file.size() < header + 1) return {};
  return Bytes(file.begin() + header, file.end() - 1);
}

TEST(DxbFile, WindowOnlyPlotGivesSentinelScaleAndEnd) {
  struct Case {
    std::vector<std::string> options;
    const char* window;
    Bytes scale;
  };
  const Case cases[] = {
      {{}, "WINDOW 0 0 10 10 0 1 0 0\n", {0x80, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x3F}},
      {{"-S2.5"}, "WINDOW 0 0 10 10 0 1 0 0\n",
       {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xB0, 0x3F}},
      {{"-S4"}, "WINDOW 0 0 10 10 0 1 0 0\n",
       {0x80, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
      // The plot scale word multiplies the -S scale before the factor is formed.
      {{}, "WINDOW 0 0 10 10 0 4 0 0\n", {0x80, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0xB9, 0x3F}},
      {{"-S2.5"}, "WINDOW 0 0 10 10 0 2 0 0\n",
       {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x3F}},
      // 23 x 0.025 first, then / 10: the other orders end in ...70 or ...71.
      {{"-S2.3"}, "WINDOW 0 0 10 10 0 1 0 0\n",
       {0x80, 0x72, 0x3D, 0x0A, 0xD7, 0xA3, 0x70, 0xAD, 0x3F}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("-A");
    Pass p = run_pass(c.window, options, "out.dxb");
    EXPECT_EQ(p.result.status, 0);
    EXPECT_EQ(p.output, cat({kSentinel, c.scale, {0x00}})) << c.window << " " << options[0];
  }
}

TEST(DxbFile, ColourNamesItsLayer) {
  struct Case {
    int colour;
    Bytes item;
  };
  const Case cases[] = {{3, {0x81, 0x33, 0x00}},
                        {0, {0x81, 0x30, 0x00}},
                        {12, {0x81, 0x31, 0x32, 0x00}},
                        {255, {0x81, 0x32, 0x35, 0x35, 0x00}}};
  for (const Case& c : cases) {
    Pass p = run_pass(std::string(kWindow) + "COLOR t=7 c=" + std::to_string(c.colour) + " 1 2\n",
                      {"-A"}, "out.dxb");
    EXPECT_EQ(body_of(p.output), c.item) << c.colour;
  }
}

TEST(DxbFile, HairlineIsAChainAndWideLineAPolyline) {
  Pass thin = run_pass(std::string(kWindow) + "LINE 0,0 100,0 100,50\n", {"-A"}, "out.dxb");
  EXPECT_EQ(body_of(thin.output), (Bytes{0x01, 0x00, 0x00, 0x00, 0x00, 0x64, 0x00, 0x00, 0x00,
                                         0x82, 0x64, 0x00, 0x32, 0x00}));
  Pass wide = run_pass(std::string(kWindow) + "LINE w=5 0,0 100,0 100,50\n", {"-A"}, "out.dxb");
  EXPECT_EQ(body_of(wide.output),
            (Bytes{0x13, 0x00, 0x00, 0x86, 0x05, 0x00, 0x05, 0x00, 0x14, 0x00, 0x00, 0x00,
                   0x00, 0x14, 0x64, 0x00, 0x00, 0x00, 0x14, 0x64, 0x00, 0x32, 0x00, 0x11}));
  // Words are little-endian and signed; the width byte is unsigned.
  Pass words =
      run_pass(std::string(kWindow) + "LINE -300,258 1000,-2\nLINE w=255 -1,-1 0,0\n", {"-A"},
               "out.dxb");
  EXPECT_EQ(body_of(words.output),
            (Bytes{0x01, 0xD4, 0xFE, 0x02, 0x01, 0xE8, 0x03, 0xFE, 0xFF,  // chain
                   0x13, 0x00, 0x00, 0x86, 0xFF, 0x00, 0xFF, 0x00,        // width 255
                   0x14, 0xFF, 0xFF, 0xFF, 0xFF, 0x14, 0x00, 0x00, 0x00, 0x00, 0x11}));
}

TEST(DxbFile, OneSentinelAlwaysFirst) {
  // A second WINDOW only sets a new scale: 1 x 2, then 2 x 2.
  Pass two = run_pass(
      "WINDOW 0 0 10 10 0 2 0 0\nCOLOR c=1\nLINE 0,0 1,1\nWINDOW 0 0 10 10 0 2 0 0\n"
      "LINE 2,2 3,3\n",
      {"-A"}, "out.dxb");
  EXPECT_EQ(dxb_text(two.output),
            "sentinel\nscale 0.050000000000000003\nlayer 1\nline 0,0 1,1\n"
            "scale 0.10000000000000001\nline 2,2 3,3\nend\n");
  // Without a WINDOW (window 0,0,0,0) the header carries the -S scale.
  Pass none = run_pass("COLOR c=3\nLINE 0,0 0,0\n", {"-A", "-S2.5"}, "out.dxb");
  EXPECT_EQ(dxb_text(none.output), "sentinel\nscale 0.0625\nlayer 3\nline 0,0 0,0\nend\n");
  // A colour before the WINDOW: the header comes first, the WINDOW adds its scale.
  Pass late = run_pass("COLOR c=3\nWINDOW 0 0 10 10 0 4 0 0\n", {"-A"}, "out.dxb");
  EXPECT_EQ(dxb_text(late.output),
            "sentinel\nscale 0.025000000000000001\nlayer 3\nscale 0.10000000000000001\nend\n");
  // A plot of no kadrs at all still makes a readable file.
  Pass empty = run_pass("", {"-A"}, "out.dxb");
  EXPECT_EQ(empty.output, cat({kSentinel, {0x80, 0x9A, 0x99, 0x99, 0x99, 0x99, 0x99, 0x99, 0x3F},
                               {0x00}}));
}

TEST(DxbFile, DottedLinesAreDrawnSolidWithOneWarning) {
  const std::string warning = " *** Warning:  DOTTED/DASHED linetype converted to SOLID ***\n";
  Pass dotted = run_pass(std::string(kWindow) +
                             "LINE t=2 0,0 10,0\nLINE t=255 w=3 0,0 10,0\nRECT t=1 0,0 10,20\n",
                         {"-A"}, "out.dxb");
  Pass solid = run_pass(std::string(kWindow) + "LINE 0,0 10,0\nLINE w=3 0,0 10,0\nRECT 0,0 10,20\n",
                        {"-A"}, "out.dxb");
  EXPECT_EQ(count_of(dotted.result.err, warning), 1);
  EXPECT_EQ(count_of(solid.result.err, warning), 0);
  EXPECT_EQ(dotted.output, solid.output);
  // Plot output keeps the line type and says nothing.
  Pass plot = run_pass(std::string(kWindow) + "LINE t=2 0,0 10,0\n");
  EXPECT_EQ(count_of(plot.result.err, warning), 0);
}

TEST(DxbFile, FlashesAndPolygonEndsLeaveNoTrace) {
  Pass p = run_pass(std::string(kWindow) +
                        "FLSH apr=3 10,10\nPOLY 0,0 10,0 10,10\nEOPOLY\nFLSH 5,5 6,6\nEOPOLY\n",
                    {"-A"}, "out.dxb");
  EXPECT_EQ(dxb_text(body_of(p.output)), "line 0,0 10,0\next 10,10\next 0,0\n");
}

// Every geometric kadr, thin and wide, in both frames of the drawing.
constexpr const char* kEveryShape =
    "WINDOW -1000 -1000 1000 1000 0 1 0 0\n"
    "COLOR c=2\n"
    "LINE 0,0 100,0 100,50\n"
    "LINE w=7 -10,-20 30,40\n"
    "POLY w=4 0,0 200,0 200,100 0,100\n"
    "EOPOLY\n"
    "PVOID 10,10 50,10 30,40\n"
    "COLOR c=5\n"
    "RECT w=2 0,0 10,20 -50,-50 -40,-30\n"
    "FREC 100,100 150,120\n"
    "ARC w=9 0,0 100 0 0 90 500,500 20 0 350 10\n"
    "ARC_3 0,0 100,0 0,100 -200,-200 -150,-200 -200,-150\n"
    "CIRC w=3 300,300 40 0 0 0\n"
    "CVOID -300,300 15 0\n";

TEST(DxbFile, EveryShapeReachesTheFileAsItsLineKadrs) {
  for (std::vector<std::string> extra :
       {std::vector<std::string>{}, {"-R"}, {"-M"}, {"-S2.5"}, {"-R", "-M", "-S12"}}) {
    std::vector<std::string> options{"-A", "-DD"};
    options.insert(options.end(), extra.begin(), extra.end());
    Pass p = run_pass(kEveryShape, options, "out.dxb");
    ASSERT_EQ(p.result.status, 0);
    std::vector<Stroke> listed = listed_lines(p.result.out);
    // 2 lines, 2 polygons, 2 rectangles, the FREC outline, 2 + 2 arcs, circle, hole.
    EXPECT_EQ(listed.size(), 13u);
    EXPECT_EQ(dxb_strokes(p.output), listed);
    EXPECT_EQ(dxb_text(p.output).find("bad item"), std::string::npos);
  }
}

TEST(DxbFile, ShapesCloseAndKeepTheirWidth) {
  Pass p = run_pass(kEveryShape, {"-A"}, "out.dxb");
  std::vector<Stroke> s = dxb_strokes(p.output);
  ASSERT_EQ(s.size(), 13u);
  // A polygon returns to its start and is drawn as a hairline.
  EXPECT_EQ(s[2], (Stroke{0, {"0,0", "200,0", "200,100", "0,100", "0,0"}}));
  EXPECT_EQ(s[4], (Stroke{2, {"0,0", "0,20", "10,20", "10,0", "0,0"}}));
  EXPECT_EQ(s[6], (Stroke{0, {"100,100", "100,120", "150,120", "150,100", "100,100"}}));
  // An ARC_3 from (100, 0) to (0, 100) about (0, 0): radius 101, 10-degree steps.
  EXPECT_EQ(s[9].points.size(), 10u);
  EXPECT_EQ(s[9].points.front(), "100,-1");
  EXPECT_EQ(s[9].points.back(), "1,100");
  // A hole ends with its first point twice: the circle's own and the closing one.
  const std::vector<std::string>& hole = s[12].points;
  ASSERT_GE(hole.size(), 3u);
  EXPECT_EQ(hole[hole.size() - 1], hole[0]);
  EXPECT_EQ(hole[hole.size() - 2], hole[0]);
  EXPECT_EQ(s[11].w, 3);
  // The layers follow the colours.
  std::string text = dxb_text(p.output);
  EXPECT_LT(text.find("layer 2\n"), text.find("layer 5\n"));
}

TEST(DxbFile, FractionalScaleSetsTheArcStep) {
  const std::string arc = "WINDOW 0 0 1000 1000 0 1 0 0\nARC 500,500 50 0 0 90\n";
  // 50 x 25 / 10 = 125: 10-degree steps, 0 to 90 in 10 points.
  Pass fine = run_pass(arc, {"-A", "-S2.5"}, "out.dxb");
  std::vector<Stroke> s = dxb_strokes(fine.output);
  ASSERT_EQ(s.size(), 1u);
  EXPECT_EQ(s[0].points.size(), 10u);
  EXPECT_EQ(s[0].points[0], "549,499");
  EXPECT_EQ(s[0].points[1], "548,508");  // 10 degrees: 49, 8
  EXPECT_EQ(s[0].points[9], "501,549");
  // At scale 1 the same arc has v = 50: 15-degree steps, 7 points.
  Pass coarse = run_pass(arc, {"-A"}, "out.dxb");
  ASSERT_EQ(dxb_strokes(coarse.output).size(), 1u);
  EXPECT_EQ(dxb_strokes(coarse.output)[0].points.size(), 7u);
}

TEST(DxbFile, DerivedOutputNameEndsInDxb) {
  ScratchDir dir;
  dir.write_plot("board.plt", "WINDOW 0 0 10 10 0 1 0 0\nLINE 1,1 2,2\n");
  RunResult r = run_mox({"board.plt", "-A"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.entries(), (std::vector<std::string>{"board.dxb", "board.plt"}));
  EXPECT_EQ(dxb_text(dir.read("board.dxb")),
            "sentinel\nscale 0.025000000000000001\nline 1,1 2,2\nend\n");
  EXPECT_EQ(dir.read("board.plt"), plot_bytes("WINDOW 0 0 10 10 0 1 0 0\nLINE 1,1 2,2\n"));
}

// The writer on its own, for LINE kadrs no plot file can hold.
struct WriterFixture {
  CapturedConsole cc;
  MemorySink sink;
  PlotWriter plot{cc.console()};
  DxbWriter dxb{plot};
  KadrBuffer buffer;
  WriterFixture() {
    plot.attach(&sink, false);
    dxb.begin(1, 1);
    sink.data.clear();
  }
  // A LINE kadr of the given words, followed in the buffer by words that
  // must never be read.
  KadrView line(uint8_t w, std::vector<int16_t> words) {
    KadrBuilder b(buffer, 0);
    b.header(kadr::LINE, static_cast<uint16_t>(w << 8));
    for (int16_t v : words) b.push(v);
    const int32_t n = b.payload_length();
    for (int16_t junk : {777, 888, 999, 555}) b.push(junk);
    return KadrView(buffer, 0, n);
  }
};

TEST(DxbWriter, ShortLineKadrs) {
  struct Case {
    uint8_t w;
    std::vector<int16_t> words;
    const char* items;
  };
  const Case cases[] = {
      // One point: a line from the point to itself keeps the dot visible.
      {0, {5, 6}, "line 5,6 5,6\n"},
      {4, {5, 6}, "polyline 0\nwidth 4 4\nvertex 5,6\nvertex 5,6\nseqend\n"},
      // An odd last word is no point.
      {0, {5, 6, 7}, "line 5,6 5,6\n"},
      {0, {1, 2, 3, 4, 9}, "line 1,2 3,4\n"},
      // No points: nothing at all.
      {0, {}, ""},
      {3, {8}, ""},
  };
  for (const Case& c : cases) {
    WriterFixture f;
    f.dxb.line(f.line(c.w, c.words));
    EXPECT_EQ(dxb_text(f.sink.data), c.items) << c.words.size() << " words, w=" << int{c.w};
  }
}

// Long lines, hairline and wide, across the writer's piece boundaries: the
// items as a reader rebuilds them, one by one from the points.
TEST(DxbWriter, LongLinesItemByItem) {
  std::mt19937 rng(2606u);
  for (int32_t points : {2, 3, 203, 204, 205, 206, 409, 1000, 5001}) {
    for (uint8_t w : {uint8_t{0}, uint8_t{7}}) {
      std::vector<int16_t> words;
      for (int32_t i = 0; i < 2 * points; ++i) words.push_back(static_cast<int16_t>(rng()));
      std::vector<uint8_t> want;
      auto word = [&want](int16_t v) {
        want.push_back(static_cast<uint8_t>(v));
        want.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
      };
      if (w != 0) {
        want.push_back(19);
        word(0);
        want.push_back(134);
        word(w);
        word(w);
        for (int32_t i = 0; i < points; ++i) {
          want.push_back(20);
          word(words[2 * i]);
          word(words[2 * i + 1]);
        }
        want.push_back(17);
      } else {
        want.push_back(1);
        for (int i = 0; i < 4; ++i) word(words[i]);
        for (int32_t i = 2; i < points; ++i) {
          want.push_back(130);
          word(words[2 * i]);
          word(words[2 * i + 1]);
        }
      }
      WriterFixture f;
      f.dxb.line(f.line(w, words));
      ASSERT_EQ(std::vector<uint8_t>(f.sink.data.begin(), f.sink.data.end()), want)
          << points << " points, w=" << int{w};
    }
  }
}

TEST(DxbWriter, NothingWrittenBeforeTheHeader) {
  // A kadr of no points before any header writes nothing, not even the header.
  CapturedConsole cc;
  MemorySink sink;
  PlotWriter plot{cc.console()};
  DxbWriter dxb{plot};
  plot.attach(&sink, false);
  KadrBuffer buffer;
  KadrBuilder b(buffer, 0);
  b.header(kadr::LINE, 0);
  dxb.line(b.view());
  EXPECT_TRUE(sink.data.empty());
  dxb.end();
  EXPECT_EQ(dxb_text(sink.data), "sentinel\nscale 0.025000000000000001\nend\n");
}

}  // namespace
}  // namespace mox::test
