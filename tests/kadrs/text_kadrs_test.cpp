// text_kadrs_test.cpp - TEXT kadrs drawn as LINE kadrs of their strokes: the
// attribute word, the listing, the orientation under -M and -R, the height
// under -V, and the strokes travelling like lines into every output.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "converters/text/plot_text.h"
#include "kadrs/handlers.h"
#include "platform/stroke_font.h"
#include "plot/text_strokes.h"
#include "support/handler_harness.h"
#include "support/pass.h"

namespace mox::test {
namespace {

constexpr const char* kWideWindow = "WINDOW -8000 -8000 8000 8000 0 1 0 0\n";

// A configuration line whose first number (TextLineWidth) is `width`.
std::string config_with_width(const char* width) {
  return std::string("a,b,c,d,e,f,g,h,i,0.") + width + ",k,l,m,n,o,p,q,r,70,80,10,10,20\r\n";
}

// The LINE kadrs, in the text form, that the layout makes of a text.
std::string stroke_lines(const TextKadr& text, int width, const TextSettings& settings = {}) {
  std::string lines;
  trace_text(text, settings, builtin_stroke_font(), [&](const std::vector<Point>& stroke) {
    lines += "LINE t=0 w=" + std::to_string(width);
    for (Point p : stroke) lines += " " + std::to_string(p.x) + "," + std::to_string(p.y);
    lines += "\n";
  });
  return lines;
}

TextKadr text_at(Point at, int32_t height, const std::string& s) {
  TextKadr t;
  t.at = at;
  t.height = height;
  t.string = s;
  return t;
}

// What the TEXT handler writes for one kadr in a run with these options.
std::string vectorised(const std::string& kadr, const std::vector<std::string>& options = {}) {
  HandlerHarness h(options);
  h.handle(kadr, vectorise_text);
  EXPECT_EQ(h.messages(), "") << kadr;
  return h.written();
}

TEST(TextKadrs, EachStrokeIsALineKadrInTheWidthOfTheSettings) {
  // Height 30 (style word 0x1E00), left bottom; the TEXT kadr's own
  // attribute word plays no part.
  const std::string kadr = "TEXT t=5 w=9 100,200 0x1E00 0x2200 \"R1'\"";
  const TextKadr text = text_at({100, 200}, 30, "R1'");
  EXPECT_EQ(vectorised(kadr), stroke_lines(text, 0));
  // TextLineWidth 999 is drawn in its low byte, 231.
  ScratchDir dir;
  dir.write_text("text.cfg", config_with_width("999"));
  EXPECT_EQ(vectorised(kadr, {"-Ctext.cfg"}), stroke_lines(text, 231));
  // With the contour engine on the strokes are zero-width lines.
  HandlerHarness contours({"-Ctext.cfg", "-J"});
  EXPECT_EQ(contours.run().text.TextLineWidth, 0);
  contours.handle(kadr, vectorise_text, OutputMode::Emitting);
  EXPECT_EQ(contours.written(), stroke_lines(text, 0));
}

TEST(TextKadrs, EmptyTextsWriteNothing) {
  for (const char* s : {"\"\"", "\"'\"", "0 0"}) {
    const std::string kadr = std::string("TEXT 0,0 0x1E00 0x2200 ") + s;
    EXPECT_EQ(vectorised(kadr), "") << kadr;
  }
  // Spaces draw nothing either, and an overline over them is still drawn.
  EXPECT_EQ(vectorised("TEXT 0,0 0x1E00 0x2200 \"  \""), "");
  EXPECT_EQ(vectorised("TEXT 0,0 0x1E00 0x2200 \"  '\""), "LINE t=0 w=0 0,36 40,36\n");
}

TEST(TextKadrs, ListingShowsTheTextAsReadAndItsStrokesOneLevelDown) {
  const std::string kadr = "TEXT 100,200 0x1E00 0x2200 \"A'\"";
  const std::string entry = "TEXT: (6) t=0 w=0\n    x=100,y=200,f=0,m=0,j=LB \"A'\"\n";
  HandlerHarness once({"-D"});
  once.handle(kadr, vectorise_text);
  EXPECT_EQ(once.listing(), entry);

  HandlerHarness twice({"-DD"});
  twice.handle(kadr, vectorise_text);
  std::string expected = entry;
  trace_text(text_at({100, 200}, 30, "A'"), {}, builtin_stroke_font(),
             [&](const std::vector<Point>& stroke) {
               expected += ">LINE: (" + std::to_string(2 * stroke.size()) + ") t=0 w=0\n    ";
               for (Point p : stroke)
                 expected += "x=" + std::to_string(p.x) + ",y=" + std::to_string(p.y) + ",";
               expected += "\n";
             });
  EXPECT_EQ(twice.listing(), expected);
}

TEST(TextKadrs, OrientationFollowsMirrorAndRotation) {
  // The harness hands the kadr on without the point transforms, so only
  // the orientation code differs between the two runs.
  const struct {
    std::vector<std::string> options;
    int read, drawn;
  } cases[] = {
      {{"-M"}, 1, 7}, {{"-M"}, 0, 4}, {{"-R"}, 3, 0}, {{"-R"}, 7, 4}, {{"-M", "-R"}, 0, 5},
  };
  auto text = [](int orientation) {
    return "TEXT 100,200 " + std::to_string(0x1E00 + orientation) + " 0x2200 \"\\x861'\"";  // Ж1'
  };
  for (const auto& c : cases)
    EXPECT_EQ(vectorised(text(c.read), c.options), vectorised(text(c.drawn)))
        << c.options[0] << " " << c.read;
}

TEST(TextKadrs, HeightIsConvertedLikeACoordinate) {
  // -V at window scale 1 turns 4250 units into 209.  Height 4250 is
  // 26 + 128 × 33: style word 0x1A00, justification word 0x2221.
  EXPECT_EQ(vectorised("TEXT 0,0 0x1A00 0x2221 \"\\x99\"", {"-V"}),  // Щ
            vectorised("TEXT 0,0 0xD100 0x2200 \"\\x99\""));
}

// --- through the whole run ---------------------------------------------------

// Height 100, one text left bottom with an overline, one turned a quarter
// and justified right top: "R12 ЖШЩЫЮ'" and "№ 7".
const std::string kTextPlot = std::string(kWideWindow) +
                              "COLOR c=1\n"
                              "LINE 3000,0 3000,500\n"
                              "TEXT w=3 0,0 0x6400 0x2200 \"R12 \\x86\\x98\\x99\\x9B\\x9E'\"\n"
                              "LINE 0,-500 100,-500\n"
                              "COLOR c=2\n"
                              "TEXT -1000,2000 0x6401 0x2900 \"\\xFC 7\"\n";

// The plot with every TEXT kadr replaced by the LINE kadrs a plain run
// makes of it.
std::string plot_with_strokes(const std::string& plot) {
  Pass plain = run_pass(plot);
  EXPECT_EQ(plain.result.status, 0);
  const std::string text = disassemble_plot(plain.output);
  EXPECT_EQ(text.find("TEXT"), std::string::npos) << "a TEXT kadr was written";
  return text;
}

TEST(TextKadrs, StrokesTravelLikeLinesIntoEveryOutput) {
  const std::string strokes = plot_with_strokes(kTextPlot);
  size_t lines = 0;
  for (size_t at = 0; (at = strokes.find("LINE", at)) != std::string::npos; ++at) ++lines;
  EXPECT_GT(lines, 20u);
  for (const std::vector<std::string>& options :
       {std::vector<std::string>{"-Q"}, {"-A"}, {"-A", "-Q"}, {"-J"}, {"-M", "-R"}}) {
    const std::string output = options[0] == "-A" ? "out.dxb" : "out.plt";
    Pass text = run_pass(kTextPlot, options, output);
    Pass lines = run_pass(strokes, options, output);
    EXPECT_EQ(text.result.status, 0) << options[0];
    EXPECT_EQ(text.result.err, lines.result.err) << options[0];
    EXPECT_EQ(text.output, lines.output) << options[0];
  }
}

}  // namespace
}  // namespace mox::test
