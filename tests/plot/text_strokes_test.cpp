// text_strokes_test.cpp - the layout of a text in strokes: glyph placement,
// orientation codes and their mapping under -M and -R, justification, the
// trailing apostrophe's overline, and what the layout does with odd input.
#include "plot/text_strokes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "platform/stroke_font.h"
#include "plot/transform.h"

namespace mox {
namespace {

// A font of a few glyphs, in the byte format:
//   'A'  one stroke (0,2) -> (4,8): the frame's baseline corner to its top
//   'B'  no strokes
//   'C'  one stroke of three points
//   'D'  two strokes, one of them a single point
//   '\'' one stroke (2,8) -> (2,6)
//   ' '  no strokes
//   'F'  a stroke of no points, then one of two
// and every other code a stroke (0,0) -> (4,0).
class TestFont final : public CharacterGenerator {
 public:
  TestFont() {
    for (unsigned c = 0; c < 256; ++c) add(static_cast<uint8_t>(c), {1, 2, 0, 0, 4, 0});
    add('A', {1, 2, 0, 2, 4, 8});
    add('B', {0});
    add('C', {1, 3, 0, 2, 2, 5, 4, 2});
    add('D', {2, 1, 1, 1, 2, 0, 8, 4, 8});
    add('\'', {1, 2, 2, 8, 2, 6});
    add(' ', {0});
    add('F', {2, 0, 2, 0, 2, 4, 2});
  }
  uint16_t glyph_start(uint8_t code) const override { return starts_.at(code); }
  uint8_t glyph_byte(uint16_t index) const override { return data_.at(index); }

 private:
  void add(uint8_t code, std::vector<uint8_t> bytes) {
    starts_[code] = static_cast<uint16_t>(data_.size());
    data_.insert(data_.end(), bytes.begin(), bytes.end());
  }
  std::vector<uint8_t> data_;
  std::map<uint8_t, uint16_t> starts_;
};

using Strokes = std::vector<std::vector<Point>>;

struct TextCase {
  std::string string;
  int32_t height = 600;
  uint8_t orientation = 0;
  uint8_t horizontal = 4;
  uint8_t vertical = 2;
  Point at{1000, 2000};
};

Strokes strokes_of(const TextCase& c, const TextSettings& settings = {}) {
  TextKadr text;
  text.at = c.at;
  text.orientation = c.orientation;
  text.height = c.height;
  text.horizontal = c.horizontal;
  text.vertical = c.vertical;
  text.string = c.string;
  Strokes out;
  trace_text(text, settings, TestFont(), [&out](const std::vector<Point>& s) { out.push_back(s); });
  return out;
}

Point shifted(Point p, int dx, int dy) {
  return Point{static_cast<int16_t>(p.x + dx), static_cast<int16_t>(p.y + dy)};
}

Strokes shifted(Strokes strokes, int dx, int dy) {
  for (auto& s : strokes)
    for (Point& p : s) p = shifted(p, dx, dy);
  return strokes;
}

// --- orientation -------------------------------------------------------------

TEST(TextOrientation, OffsetsTurnByTheEightCodes) {
  const struct {
    uint8_t o;
    int x, y;  // what (dx, dy) = (3, 5) adds
  } cases[] = {{0, 3, 5},  {1, -5, 3}, {2, -3, -5}, {3, 5, -3},
               {4, -3, 5}, {5, -5, -3}, {6, 3, -5}, {7, 5, 3}};
  for (const auto& c : cases) {
    int16_t x = 100, y = 200;
    offset_by_orientation(x, y, 3, 5, c.o);
    EXPECT_EQ(x, 100 + c.x) << "o=" << int{c.o};
    EXPECT_EQ(y, 200 + c.y) << "o=" << int{c.o};
  }
  // The sums wrap in 16 bits, and so does turning -32768.
  int16_t x = 32767, y = 0;
  offset_by_orientation(x, y, 1, -32768, 1);
  EXPECT_EQ(x, -32768 + 32767);
  EXPECT_EQ(y, 1);
}

TEST(TextOrientation, FollowsMirrorAndRotationOfTheDrawing) {
  const Transform none;
  Transform mirror, rotate, both;
  mirror.mirror_x = true;
  rotate.rotate = true;
  both.mirror_x = both.rotate = true;
  const struct {
    const Transform* t;
    uint8_t from, to;
  } cases[] = {{&mirror, 1, 7}, {&mirror, 0, 4}, {&rotate, 3, 0},
               {&rotate, 7, 4}, {&both, 0, 5},   {&none, 6, 6}};
  for (const auto& c : cases)
    EXPECT_EQ(map_text_orientation(*c.t, c.from), c.to) << int{c.from};
  // Mirroring twice, or turning four times, gives every code back.
  for (uint8_t o = 0; o < 8; ++o) {
    EXPECT_EQ(map_text_orientation(mirror, map_text_orientation(mirror, o)), o);
    uint8_t turned = o;
    for (int i = 0; i < 4; ++i) turned = map_text_orientation(rotate, turned);
    EXPECT_EQ(turned, o);
  }
}

// --- placement ---------------------------------------------------------------

TEST(TextStrokes, GlyphFrameLandsInTheCellAsTheSettingsSay) {
  // Height 600 (pitch 400) at the defaults: glyph x 0..4 at 68..316, the
  // baseline py = 2 at 60, py = 8 at 540; an overline at 720.
  EXPECT_EQ(strokes_of({"A"}), (Strokes{{{1068, 2060}, {1316, 2540}}}));
  EXPECT_EQ(strokes_of({"A'"}),
            (Strokes{{{1068, 2060}, {1316, 2540}}, {{1000, 2720}, {1400, 2720}}}));
  // A descender: py = 0 lies below the baseline, the division truncating.
  EXPECT_EQ(strokes_of({"E"}), (Strokes{{{1068, 1900}, {1316, 1900}}}));
  TextSettings wide;
  wide.TextGlyphWidthPercent = 100;  // glyph x span 92 % of the pitch, margin 2 %
  wide.TextGlyphHeightPercent = 50;
  wide.TextBaselinePercent = 0;
  wide.TextOverlinePercent = 0;
  EXPECT_EQ(strokes_of({"A'"}, wide),
            (Strokes{{{1008, 2000}, {1376, 2300}}, {{1000, 2600}, {1400, 2600}}}));
}

TEST(TextStrokes, EachStrokeKeepsItsPointsAndEachCharacterAdvancesOnePitch) {
  const Strokes c = strokes_of({"C"});
  ASSERT_EQ(c.size(), 1u);
  EXPECT_EQ(c[0].size(), 3u);
  const Strokes d = strokes_of({"D"});
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].size(), 1u);
  EXPECT_EQ(d[1].size(), 2u);
  // A stroke of no points makes no line.
  EXPECT_EQ(strokes_of({"F"}), (Strokes{{{1068, 2060}, {1316, 2060}}}));
  // A glyph of no strokes draws nothing and still moves the next one on.
  EXPECT_TRUE(strokes_of({"B"}).empty());
  EXPECT_EQ(strokes_of({"BBA"}), shifted(strokes_of({"A"}), 800, 0));
  // Control codes are spaces.
  EXPECT_EQ(strokes_of({"\x01\x1F" "A"}), strokes_of({"  A"}));
}

TEST(TextStrokes, HeightZeroDrawsEveryCharacterAtTheOrigin) {
  const Strokes s = strokes_of({"AC", 0});
  ASSERT_EQ(s.size(), 2u);
  for (const auto& stroke : s)
    for (Point p : stroke) EXPECT_EQ(p, (Point{1000, 2000}));
}

// --- the apostrophe ----------------------------------------------------------

TEST(TextStrokes, OneTrailingApostropheDrawsAnOverlineInsteadOfItself) {
  const Strokes letters = strokes_of({"AC"});
  const std::vector<Point> over_two = {{1000, 2720}, {1800, 2720}};
  Strokes with_overline = letters;
  with_overline.push_back(over_two);
  EXPECT_EQ(strokes_of({"AC'"}), with_overline);
  // Two apostrophes: the first is drawn, and the overline spans three cells
  // ('B' draws nothing and keeps the first apostrophe from the end).
  Strokes three = strokes_of({"AC'B"});
  ASSERT_EQ(three.size(), 3u);
  three.push_back({{1000, 2720}, {2200, 2720}});
  EXPECT_EQ(strokes_of({"AC''"}), three);
  // Nothing left to draw: no stroke and no overline.
  EXPECT_TRUE(strokes_of({""}).empty());
  EXPECT_TRUE(strokes_of({"'"}).empty());
  // Only at the end.
  EXPECT_EQ(strokes_of({"'A"}).size(), 2u);
}

// --- justification -------------------------------------------------------------

TEST(TextStrokes, JustificationMovesTheFirstOriginAlongTheTextsAxes) {
  // Five characters of height 30, pitch 20.
  const struct {
    uint8_t horizontal, vertical;
    int dx, dy;
  } cases[] = {
      {5, 2, -100, 0}, {3, 2, -50, 0}, {4, 1, 0, -30}, {4, 3, 0, -15},
      {5, 1, -100, -30},
      // Codes outside the listed ones act as left and bottom.
      {0, 0, 0, 0}, {7, 4, 0, 0}, {1, 7, 0, 0},
  };
  for (uint8_t o = 0; o < 8; ++o) {
    const Strokes plain = strokes_of({"ACACA", 30, o});
    for (const auto& c : cases) {
      int16_t dx = 0, dy = 0;
      offset_by_orientation(dx, dy, static_cast<int16_t>(c.dx), static_cast<int16_t>(c.dy), o);
      EXPECT_EQ(strokes_of({"ACACA", 30, o, c.horizontal, c.vertical}), shifted(plain, dx, dy))
          << "o=" << int{o} << " h=" << int{c.horizontal} << " v=" << int{c.vertical};
    }
  }
}

TEST(TextStrokes, RightJustifiedIsLeftJustifiedMovedByItsLength) {
  // Whatever the glyphs, the string, the height and the turn.
  for (const char* s : {"A", "ABCD'", "CC C", "DA''"})
    for (int32_t h : {7, 30, 600, 5000})
      for (uint8_t o = 0; o < 8; ++o) {
        std::string drawn = s;
        if (drawn.back() == '\'') drawn.pop_back();
        const int32_t len = static_cast<int32_t>(drawn.size());
        const int32_t pitch = (4 * h + 3) / 6;
        int16_t dx = 0, dy = 0;
        offset_by_orientation(dx, dy, static_cast<int16_t>(-len * pitch), 0, o);
        EXPECT_EQ(strokes_of({s, h, o, 5}), shifted(strokes_of({s, h, o, 4}), dx, dy))
            << s << " h=" << h << " o=" << int{o};
      }
}

// --- the kadr --------------------------------------------------------------------

TEST(TextKadrFields, ReadFromTheKadrAsStored) {
  KadrBuffer buf;
  // x 100, y -200; orientation 7 with bits 3-7 set; height 3 + 128 × 5;
  // vertical 3, horizontal 5 with bits 6-7 set; the string "AB".
  const uint8_t bytes[] = {0xA2, 0x80, 0x12, 0x34, 100, 0, 0x38, 0xFF, 0xFF, 3,
                           5,    0xEB, 'A',  'B',  0,   0};
  std::copy(std::begin(bytes), std::end(bytes), buf.data());
  const TextKadr t = read_text_kadr(KadrView(buf, 0, 6));
  EXPECT_EQ(t.at, (Point{100, -200}));
  EXPECT_EQ(t.orientation, 7);
  EXPECT_EQ(t.height, 3 + 128 * 5);
  EXPECT_EQ(t.vertical, 3);
  EXPECT_EQ(t.horizontal, 5);
  EXPECT_EQ(t.string, "AB");
  // A string without its zero byte ends with the kadr.
  buf.data()[14] = 'C';
  buf.data()[15] = 'D';
  buf.data()[16] = 'E';
  EXPECT_EQ(read_text_kadr(KadrView(buf, 0, 6)).string, "ABCD");
}

// --- box drawing -------------------------------------------------------------

// The box-drawing glyphs of the built-in font fill their cell: their lines
// end on the cell's edges, single lines at the middle, double lines a
// quarter (across) or an eighth (up) either side of it, so that cells at
// the pitch and rows at the text height join.
struct CellEdges {
  // Where the glyph's lines end on each edge, along that edge.
  std::vector<int32_t> left, right, bottom, top;
};

CellEdges edges_of(uint8_t code, int32_t h) {
  TextKadr text;
  text.at = Point{0, 0};
  text.height = h;
  text.string = std::string(1, static_cast<char>(code));
  const int32_t w = (4 * h + 3) / 6;
  CellEdges e;
  trace_text(text, TextSettings{}, builtin_stroke_font(), [&](const std::vector<Point>& s) {
    for (const Point& p : {s.front(), s.back()}) {
      if (p.x == 0) e.left.push_back(p.y);
      if (p.x == w) e.right.push_back(p.y);
      if (p.y == 0) e.bottom.push_back(p.x);
      if (p.y == h) e.top.push_back(p.x);
    }
  });
  for (auto* v : {&e.left, &e.right, &e.bottom, &e.top}) std::sort(v->begin(), v->end());
  return e;
}

TEST(BoxDrawing, LinesRunToTheEdgesOfTheCell) {
  // Per edge (left, right, bottom, top): no line, a single or a double one.
  enum Line { N, S, D };
  const struct {
    const char* name;
    uint8_t code;  // code page 866
    Line left, right, bottom, top;
  } glyphs[] = {
      {"═", 0xCD, D, D, N, N}, {"║", 0xBA, N, N, D, D}, {"╔", 0xC9, N, D, D, N},
      {"╗", 0xBB, D, N, D, N}, {"╚", 0xC8, N, D, N, D}, {"╝", 0xBC, D, N, N, D},
      {"╠", 0xCC, N, D, D, D}, {"╣", 0xB9, D, N, D, D}, {"╦", 0xCB, D, D, D, N},
      {"╩", 0xCA, D, D, N, D}, {"╬", 0xCE, D, D, D, D}, {"─", 0xC4, S, S, N, N},
      {"│", 0xB3, N, N, S, S}, {"┌", 0xDA, N, S, S, N}, {"┐", 0xBF, S, N, S, N},
      {"└", 0xC0, N, S, N, S}, {"┘", 0xD9, S, N, N, S}, {"├", 0xC3, N, S, S, S},
      {"┤", 0xB4, S, N, S, S}, {"┬", 0xC2, S, S, S, N}, {"┴", 0xC1, S, S, N, S},
      {"┼", 0xC5, S, S, S, S},
  };
  for (const int32_t h : {600, 300, 37, 10}) {
    const int32_t w = (4 * h + 3) / 6;
    auto along = [](Line line, int32_t span) {
      if (line == S) return std::vector<int32_t>{span / 2};
      if (line == D) return std::vector<int32_t>{span / 4, 3 * span / 4};
      return std::vector<int32_t>{};
    };
    auto across = [](Line line, int32_t span) {  // up a side: eighths of H
      if (line == S) return std::vector<int32_t>{span / 2};
      if (line == D) return std::vector<int32_t>{3 * span / 8, 5 * span / 8};
      return std::vector<int32_t>{};
    };
    for (const auto& g : glyphs) {
      const CellEdges e = edges_of(g.code, h);
      const std::string label = std::string(g.name) + " H=" + std::to_string(h);
      EXPECT_EQ(e.left, across(g.left, h)) << label;
      EXPECT_EQ(e.right, across(g.right, h)) << label;
      EXPECT_EQ(e.bottom, along(g.bottom, w)) << label;
      EXPECT_EQ(e.top, along(g.top, w)) << label;
    }
  }
}

// A framed table as a plot holds it: one TEXT kadr per row, the rows one
// text height apart.  Every line end on an edge of a cell is met by the
// neighbour's, and no line runs out of the frame.
TEST(BoxDrawing, AFramedTableJoinsAtTheDefaultPitch) {
  const std::vector<std::vector<std::string>> tables = {
      {
          "\xC9\xCD\xCD\xCB\xCD\xBB",  // ╔══╦═╗
          "\xBA" "AB\xBA" "C\xBA",        // ║AB║C║  (letters keep their margins)
          "\xCC\xCD\xCD\xCE\xCD\xB9",  // ╠══╬═╣
          "\xBA  \xBA \xBA",              // ║  ║ ║
          "\xC8\xCD\xCD\xCA\xCD\xBC",  // ╚══╩═╝
      },
      {
          "\xDA\xC4\xC2\xBF",  // ┌─┬┐
          "\xB3" "A\xB3\xB3",   // │A││
          "\xC3\xC4\xC5\xB4",  // ├─┼┤
          "\xC0\xC4\xC1\xD9",  // └─┴┘
      },
  };
  const int32_t h = 300, w = 200;
  for (const auto& rows : tables) {
    // Line ends on the edges of cells, and how many lines end there.
    std::map<std::pair<int32_t, int32_t>, int> ends;
    for (size_t r = 0; r < rows.size(); ++r) {
      TextKadr text;
      text.at = Point{0, static_cast<int16_t>(-h * static_cast<int32_t>(r))};
      text.height = h;
      text.string = rows[r];
      trace_text(text, TextSettings{}, builtin_stroke_font(), [&](const std::vector<Point>& s) {
        for (const Point& p : {s.front(), s.back()})
          if (p.x % w == 0 || p.y % h == 0) ++ends[{p.x, p.y}];
      });
    }
    EXPECT_FALSE(ends.empty());
    const int32_t right = w * static_cast<int32_t>(rows[0].size());
    const int32_t bottom = -h * static_cast<int32_t>(rows.size() - 1);
    for (const auto& [at, n] : ends) {
      const auto [x, y] = at;
      EXPECT_TRUE(x > 0 && x < right && y < h && y > bottom) << "out of the frame at " << x << "," << y;
      EXPECT_EQ(n, 2) << "a line ends alone at " << x << "," << y << " in " << rows[0];
    }
  }
}

}  // namespace
}  // namespace mox
