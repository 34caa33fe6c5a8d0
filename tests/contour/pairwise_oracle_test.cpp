// pairwise_oracle_test.cpp - merging, hiding and hatching against the
// plain pairwise walks they replace: every entry against every later entry
// for merging and hiding, every segment of the store for every hatch line
// with the exchange sort.  The walks are kept here as they were; on many
// random drawings (tracks on a grid that touch, cross, fold back, share end
// points and turn straight back; a thousand lines through one point;
// nested and overlapping closed lines; drawings over the whole 16-bit
// range) both must leave the same store words, print the same progress and
// draw the same hatch kadrs.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/point.h"
#include "contour/contour_engine.h"
#include "contour/contour_store.h"
#include "contour/form_outlines.h"
#include "contour/hatch.h"
#include "contour/hatch_line.h"
#include "contour/merge.h"
#include "contour/shade.h"
#include "support/contour_entries.h"
#include "support/run_harness.h"

namespace mox {

namespace {

using test::Points;

// --- The pairwise walks ------------------------------------------------------

// One merging pass: each raised entry R against every later raised entry S,
// the box test first; the first S that joins wins.
int32_t pairwise_merge_pass(ContourStore& store, Console& console) {
  const size_t end = raise_entries(store);
  int32_t visited = 0;
  int32_t joins = 0;
  for (size_t r = 0; r < end;) {
    ++visited;
    const ConstEntry entry_r = raised_entry_at(std::as_const(store), r);
    const size_t r_words = entry_r.words();
    if (entry_r.count() < 0) {
      r += r_words;
      continue;
    }
    bool joined = false;
    for (size_t s = r + r_words; s < end;) {
      const ConstEntry entry_s = raised_entry_at(std::as_const(store), s);
      const size_t s_words = entry_s.words();
      if (entry_s.count() >= 0 && entry_s.width() == entry_r.width() &&
          boxes_overlap(entry_s, entry_r) && join_entries(store, s, r)) {
        console.message("\b\b\b\b\b%5d", static_cast<int>(visited));
        ++joins;
        joined = true;
        break;
      }
      s += s_words;
    }
    if (!joined) {
      copy_raised_entry(store, r);
      console.message(" \b");
    }
    r += r_words;
  }
  return joins;
}

void pairwise_merge(ContourStore& store, Console& console) {
  while (pairwise_merge_pass(store, console) != 0) {
  }
}

void hide(Entry e) { e.consume(); }

// Hiding: each visible entry A against every later visible entry whose box
// meets A's.  Leaves the hidden entries marked; shading the store after it
// then hides nothing more (every visible pair tested gave 0) and compacts
// and measures what this walk left.
void pairwise_hide(ContourStore& store, Console& console) {
  int32_t compared = 0;
  for (size_t a = 0; a < store.cursor;) {
    const Entry entry_a = entry_at(store, a);
    const size_t a_words = entry_a.words();
    if (entry_a.count() >= 0) {
      ++compared;
      console.message("\b\b\b\b\b%5d", static_cast<int>(compared));
      for (size_t b = a + a_words; b < store.cursor;) {
        const Entry entry_b = entry_at(store, b);
        const size_t b_words = entry_b.words();
        if (entry_b.count() >= 0 && boxes_overlap(entry_a, entry_b)) {
          const int r = nesting_test(entry_a, entry_b);
          if (r < 0) {
            hide(entry_a);
            break;
          }
          if (r > 0) hide(entry_b);
        }
        b += b_words;
      }
    }
    a += a_words;
  }
}

// What hatching hands on, as one string of words.
class Recorder : public ContourSink {
 public:
  std::string drawn;

  void write_line(const int16_t* x, const int16_t* y, int32_t count, uint16_t attribute) override {
    drawn += "L" + std::to_string(attribute);
    for (int32_t i = 0; i < count; ++i)
      drawn += " " + std::to_string(x[i]) + "," + std::to_string(y[i]);
    drawn += "\n";
  }
  void write_colour(uint8_t colour) override { drawn += "C" + std::to_string(colour) + "\n"; }
  void write_text(Point, uint16_t, uint16_t, std::string_view) override { drawn += "T\n"; }
};

// Hatching with every segment of the store for every line, and the
// exchange sort.
void pairwise_hatch(const ContourStore& store, const HatchSettings& settings, Console& console,
                    ContourSink& sink) {
  using namespace hatching;
  if (settings.step == 0) return;
  console.message("\r  Hatching     ");
  sink.write_colour(settings.pcb_output ? 17 : 2);
  const Box box = overall_box(store);
  const bool rising = settings.step > 0;
  const int32_t spacing = line_spacing(settings.step);
  int32_t c = box.x_min - (box.y_max - box.y_min) - kOverreach;
  int32_t d = box.x_min + kOverreach;
  int32_t attempt = 1;
  std::vector<Point> crossings;
  while (c < box.x_max) {
    console.message("\b\b\b\b%4d", static_cast<int>(attempt));
    const HatchLine line = hatch_line(c, d, box, rising);
    crossings.clear();
    for (size_t at = 0; at < store.cursor;) {
      const ConstEntry e = entry_at(store, at);
      at += e.words();
      if (stretch_near(line, e.x_min(), e.x_max(), e.y_min(), e.y_max()).empty()) continue;
      for (int32_t k = 0; k + 1 < e.points(); ++k)
        add_crossing(line, {e.xs()[k], e.ys()[k]}, {e.xs()[k + 1], e.ys()[k + 1]}, crossings);
    }
    bool paired = crossings.size() % 2 == 0;
    const size_t n = crossings.size();
    for (size_t i = 0; paired && i < n; ++i) {
      for (size_t j = i + 1; j < n; ++j) {
        if (crossings[j] == crossings[i]) {
          paired = false;
          break;
        }
        if (crossings[j].x < crossings[i].x) std::swap(crossings[i], crossings[j]);
      }
    }
    if (paired) {
      for (size_t i = 0; i + 1 < n; i += 2) {
        const int16_t x[2] = {crossings[i].x, crossings[i + 1].x};
        const int16_t y[2] = {crossings[i].y, crossings[i + 1].y};
        sink.write_line(x, y, 2, settings.attribute);
      }
    }
    const int32_t move = paired ? spacing : 1;
    c += move;
    d += move;
    ++attempt;
  }
  console.message("\r               \r");
}

// --- Random drawings ---------------------------------------------------------

struct Track {
  Points points;
  uint8_t width = 0;
};
using Drawing = std::vector<Track>;

class Draw {
 public:
  explicit Draw(uint32_t seed) : rng_(seed) {}
  int32_t in(int32_t lo, int32_t hi) { return std::uniform_int_distribution<int32_t>(lo, hi)(rng_); }
  bool chance(int percent) { return in(1, 100) <= percent; }
  int16_t word(int32_t v) { return static_cast<int16_t>(std::clamp(v, -32768, 32767)); }

  // Tracks on a grid of pads, each step along an axis or a diagonal; some
  // start where the one before ended, some fold back or turn straight back,
  // some repeat a point or close on their start.
  Drawing grid_tracks(int count, int32_t pitch, int32_t pads) {
    static constexpr int kDirections[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                              {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    Drawing out;
    Point last{0, 0};
    for (int t = 0; t < count; ++t) {
      Track track;
      Point p = !out.empty() && chance(30)
                    ? last
                    : Point{word(pitch * in(0, pads)), word(pitch * in(0, pads))};
      track.points.push_back(p);
      int heading = in(0, 7);
      const int steps = in(1, 6);
      for (int s = 0; s < steps; ++s) {
        const int turn = in(0, 9);
        heading = (heading + (turn < 5 ? 0 : turn < 7 ? 1 : turn < 9 ? 7 : 4)) % 8;
        const int32_t length = pitch * in(1, 3);
        p = {word(p.x + kDirections[heading][0] * length),
             word(p.y + kDirections[heading][1] * length)};
        track.points.push_back(p);
        if (chance(5)) track.points.push_back(p);
      }
      if (chance(10)) track.points.push_back(track.points.front());
      track.width = static_cast<uint8_t>(chance(20) ? 0 : in(1, 4) * pitch / 8);
      last = track.points.back();
      out.push_back(track);
    }
    return out;
  }

  // Lines through one point, of width 0 or thin.
  Drawing star(int count, int32_t reach) {
    Drawing out;
    for (int t = 0; t < count; ++t) {
      Track track;
      track.points = {{word(in(-reach, reach)), word(in(-reach, reach))},
                      {0, 0},
                      {word(in(-reach, reach)), word(in(-reach, reach))}};
      track.width = static_cast<uint8_t>(chance(97) ? 0 : 4);
      out.push_back(track);
    }
    return out;
  }

  // Closed and open lines of width 0: boxes and polygons nested in and
  // overlapping one another, some sharing corners.
  Drawing nested(int count, int32_t span) {
    Drawing out;
    for (int t = 0; t < count; ++t) {
      Track track;
      const int32_t cx = in(-span, span), cy = in(-span, span), r = in(10, span / 2);
      const int corners = in(3, 8);
      for (int k = 0; k < corners; ++k) {
        const int32_t rr = chance(70) ? r : in(r / 3, r);
        const int32_t sx = k * 8 / corners;  // round the centre, roughly
        static constexpr int kRound[8][2] = {{1, 0}, {1, 1}, {0, 1}, {-1, 1},
                                             {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
        track.points.push_back({word(cx + kRound[sx][0] * rr), word(cy + kRound[sx][1] * rr)});
      }
      if (chance(85)) track.points.push_back(track.points.front());
      out.push_back(track);
    }
    return out;
  }

  // Points anywhere in the 16-bit range, wide and thin, open and closed.
  Drawing whole_range(int count) {
    Drawing out;
    for (int t = 0; t < count; ++t) {
      Track track;
      const int n = in(2, 5);
      for (int k = 0; k < n; ++k) track.points.push_back({word(in(-32768, 32767)), word(in(-32768, 32767))});
      if (chance(40)) track.points.push_back(track.points.front());
      track.width = static_cast<uint8_t>(chance(50) ? 0 : in(1, 255));
      out.push_back(track);
    }
    return out;
  }

 private:
  std::mt19937 rng_;
};

// --- The comparison ----------------------------------------------------------

std::vector<int16_t> words_of(const std::vector<int16_t>& buffer, size_t cursor) {
  return {buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(cursor)};
}

void expect_same_store(const ContourStore& fast, const ContourStore& oracle, const char* step) {
  ASSERT_EQ(fast.cursor, oracle.cursor) << step;
  EXPECT_EQ(words_of(fast.x, fast.cursor), words_of(oracle.x, oracle.cursor)) << step;
  EXPECT_EQ(words_of(fast.y, fast.cursor), words_of(oracle.y, oracle.cursor)) << step;
}

// Copies the committed entries (only what lies below the cursor counts).
ContourStore copy_of(const ContourStore& store) {
  ContourStore out;
  out.x = words_of(store.x, store.cursor);
  out.y = words_of(store.y, store.cursor);
  out.cursor = store.cursor;
  return out;
}

void expect_same_merge(ContourStore& store, const char* step) {
  ContourStore oracle = copy_of(store);
  test::CapturedConsole fast_console, oracle_console;
  merge_entries(store, fast_console.console());
  pairwise_merge(oracle, oracle_console.console());
  expect_same_store(store, oracle, step);
  EXPECT_EQ(fast_console.err(), oracle_console.err()) << step;
}

void expect_same_hatching(const ContourStore& store, int16_t step, uint16_t attribute) {
  const HatchSettings settings{step, attribute, false};
  test::CapturedConsole fast_console, oracle_console;
  Recorder fast, oracle;
  std::vector<Point> crossings;
  hatch_contours(store, settings, fast_console.console(), fast, crossings);
  pairwise_hatch(store, settings, oracle_console.console(), oracle);
  EXPECT_EQ(fast.drawn, oracle.drawn) << "hatching with step " << step;
  EXPECT_EQ(fast_console.err(), oracle_console.err()) << "hatching with step " << step;
}

// The whole flush of one colour, each of the three passes against its
// pairwise walk, going on from the (equal) stores: merging, outline
// forming, merging the outlines, hiding with its statistics, hatching
// with each of the steps, before and after hiding.
void expect_same_passes(const Drawing& drawing, const std::vector<int16_t>& hatch_steps) {
  ContourStore store;
  for (const Track& t : drawing)
    test::collect_points(store, t.points, static_cast<uint16_t>(t.width << 8));
  expect_same_merge(store, "merging lines");
  form_outlines(store);
  expect_same_merge(store, "merging outlines");
  for (const int16_t step : hatch_steps) expect_same_hatching(store, step, 0);

  ContourStore oracle = copy_of(store);
  test::CapturedConsole fast_console, oracle_console, again;
  const ContourStatistics fast_statistics = shade_outlines(store, fast_console.console());
  pairwise_hide(oracle, oracle_console.console());
  const ContourStatistics oracle_statistics = shade_outlines(oracle, again.console());
  expect_same_store(store, oracle, "shading");
  EXPECT_EQ(fast_statistics, oracle_statistics);
  EXPECT_EQ(fast_console.err(), oracle_console.err()) << "shading";
  for (const int16_t step : hatch_steps) expect_same_hatching(store, step, 1);
}

TEST(PairwiseOracle, TracksOnAGridThatMeetCrossFoldAndTurnBack) {
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    const int32_t pitch = draw.chance(50) ? 8 : 100;
    expect_same_passes(draw.grid_tracks(draw.in(2, 60), pitch, draw.in(3, 12)),
                       {static_cast<int16_t>(draw.in(1, 12) * pitch / 8 + 1),
                        static_cast<int16_t>(-draw.in(1, 40))});
  }
}

TEST(PairwiseOracle, NestedAndOverlappingClosedLines) {
  for (uint32_t seed = 100; seed <= 140; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    expect_same_passes(draw.nested(draw.in(2, 60), draw.in(40, 3000)),
                       {static_cast<int16_t>(draw.in(2, 60)), static_cast<int16_t>(-draw.in(2, 60))});
  }
}

TEST(PairwiseOracle, AThousandLinesThroughOnePoint) {
  for (uint32_t seed = 200; seed <= 201; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    expect_same_passes(draw.star(1000, draw.in(50, 600)), {seed % 2 == 0 ? int16_t{97} : int16_t{-131}});
  }
}

TEST(PairwiseOracle, DrawingsOverTheWhole16BitRange) {
  for (uint32_t seed = 300; seed <= 320; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    expect_same_passes(draw.whole_range(draw.in(1, 6)),
                       {static_cast<int16_t>(draw.in(300, 32767)), -32768});
  }
}

// Outlines that run round over themselves, as an ARC of many turns does:
// a polygon traced several rounds in one entry (some a round and a part),
// drawn again as another entry, reversed or a unit off; some reach the
// edges of the range.  Nearly every line that meets them crosses two
// segments at one point and is moved on unit by unit.
TEST(PairwiseOracle, OutlinesTracedRoundAndRoundOverThemselves) {
  for (uint32_t seed = 800; seed <= 900; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    const bool whole_range = seed % 20 == 0;
    const int32_t span = whole_range ? 32767 : draw.in(20, 400);
    ContourStore store;
    const int polygons = draw.in(1, whole_range ? 2 : 4);
    for (int k = 0; k < polygons; ++k) {
      Points corners;
      const int n = draw.in(3, 9);
      for (int i = 0; i < n; ++i)
        corners.push_back({draw.word(draw.in(-span, span)), draw.word(draw.in(-span, span))});
      Points traced;
      const int rounds = draw.in(1, 5);
      const int part = draw.chance(40) ? draw.in(1, n - 1) : 0;
      for (int r = 0; r < rounds; ++r) traced.insert(traced.end(), corners.begin(), corners.end());
      traced.insert(traced.end(), corners.begin(), corners.begin() + part);
      traced.push_back(corners.front());
      test::write_entry(store, traced);
      if (draw.chance(50)) test::write_entry(store, traced);
      if (draw.chance(30)) test::write_entry(store, Points(traced.rbegin(), traced.rend()));
      if (draw.chance(30)) {
        Points moved = traced;
        for (Point& p : moved) p.x = draw.word(p.x + 1);
        test::write_entry(store, moved);
      }
    }
    const int16_t step = static_cast<int16_t>(whole_range ? draw.in(300, 3000) : draw.in(2, 40));
    const int16_t fine = whole_range ? step : int16_t{1};
    for (const int16_t s : {fine, static_cast<int16_t>(-fine), step, static_cast<int16_t>(-step)})
      expect_same_hatching(store, s, 0);
  }
}

// Many small boards, to meet the rare cases: lines moved unit by unit,
// crossings of one x, lines through vertices.
TEST(PairwiseOracle, SmallBoardsHatchedAtFineSteps) {
  for (uint32_t seed = 400; seed <= 700; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Draw draw(seed);
    Drawing d = draw.chance(50) ? draw.grid_tracks(draw.in(1, 12), 4, 6) : draw.nested(draw.in(1, 8), 30);
    expect_same_passes(d, {1, -1, static_cast<int16_t>(draw.in(2, 9))});
  }
}

}  // namespace

}  // namespace mox
