// svg_picture_test.cpp - plots rendered as SVG pictures: groups per colour,
// the shapes of each kadr after the y flip, voids, and what bad input gets.
#include "converters/svg/picture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "converters/common/palette.h"
#include "support/pass.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

// --- a tiny tag scanner ------------------------------------------------------

struct Tag {
  std::string name;
  std::map<std::string, std::string> attrs;
  std::string text;   // character data right behind the tag
  int colour = -1;    // data-colour of the colour group around it
  std::string owner;  // class of the innermost group around it
  int parent = -1;    // index of the element around it, -1 for the root
  std::string attr(const std::string& key) const {
    auto it = attrs.find(key);
    return it == attrs.end() ? std::string() : it->second;
  }
  bool has(const std::string& key) const { return attrs.count(key) != 0; }
};

struct Scan {
  // In document order, so a parent's index is lower than its children's and the descendants of an
  // element follow it without a gap. mask_keeps and seen_at depend on this.
  std::vector<Tag> tags;
  bool balanced = true;  // every element closed, in order, one root
};

// Reads the plain markup the picture is written in, not XML at large: attribute values must be in
// double quotes and hold no '>', and entities are kept as they are written. Faults of nesting
// clear balanced instead of stopping the test, so the caller can print the picture.
Scan scan_svg(const std::string& svg) {
  Scan scan;
  std::vector<size_t> open;  // indices into tags
  size_t at = 0;
  int roots = 0;
  while ((at = svg.find('<', at)) != std::string::npos) {
    // The XML declaration is no element; counted as one it would be a second root.
    if (svg.compare(at, 2, "<?") == 0) {
      at = svg.find("?>", at) + 2;
      continue;
    }
    const size_t end = svg.find('>', at);
    if (end == std::string::npos) {
      scan.balanced = false;
      break;
    }
    if (svg[at + 1] == '/') {
      const std::string name = svg.substr(at + 2, end - at - 2);
      // A closing tag that does not match is recorded, and the innermost element is popped all the
      // same, so the scan can go on to the end.
      if (open.empty() || scan.tags[open.back()].name != name) scan.balanced = false;
      if (!open.empty()) open.pop_back();
      at = end + 1;
      continue;
    }
    Tag tag;
    size_t p = at + 1;
    while (p < end && svg[p] != ' ' && svg[p] != '/' && svg[p] != '>') tag.name += svg[p++];
    while (p < end) {
      while (p < end && (svg[p] == ' ' || svg[p] == '\n')) ++p;
      const size_t eq = svg.find('=', p);
      // Ends the attributes: behind the last one the next '=' belongs to a later tag or does not
      // exist. The slash of a self-closing tag ends here too.
      if (eq == std::string::npos || eq > end) break;
      // q1 is taken to be the opening quote directly behind the '='; the value runs from there to
      // the next quote.
      const size_t q1 = eq + 1, q2 = svg.find('"', q1 + 1);
      tag.attrs[svg.substr(p, eq - p)] = svg.substr(q1 + 1, q2 - q1 - 1);
      p = q2 + 1;
    }
    const bool closed = svg[end - 1] == '/';
    const size_t next = svg.find('<', end);
    tag.text = svg.substr(end + 1, (next == std::string::npos ? svg.size() : next) - end - 1);
    // Walks from the innermost open element outwards, so the nearest group with a class gives the
    // owner and the nearest colour group the colour. The tag itself is not open yet: a colour
    // group's own tag keeps colour -1, and just the elements in it carry the number.
    for (auto it = open.rbegin(); it != open.rend(); ++it) {
      const Tag& up = scan.tags[*it];
      if (up.name != "g") continue;
      if (tag.owner.empty()) tag.owner = up.attr("class");
      if (up.attr("class") == "colour" && tag.colour < 0) tag.colour = std::stoi(up.attr("data-colour"));
    }
    if (open.empty()) ++roots;
    tag.parent = open.empty() ? -1 : static_cast<int>(open.back());
    scan.tags.push_back(tag);
    // A self-closing element has no closing tag to pop it, so it must stay off the stack.
    if (!closed) open.push_back(scan.tags.size() - 1);
    at = end + 1;
  }
  if (!open.empty() || roots != 1) scan.balanced = false;
  return scan;
}

// The default -2 means no filter, because -1 is a real value: the colour of elements outside the
// colour groups, such as the legend. The pointers lead into s.tags, so the scan must outlive the
// result.
std::vector<const Tag*> tags_named(const Scan& s, const std::string& name, int colour = -2) {
  std::vector<const Tag*> found;
  for (const Tag& t : s.tags)
    if (t.name == name && (colour == -2 || t.colour == colour)) found.push_back(&t);
  return found;
}

std::vector<const Tag*> colour_groups(const Scan& s) {
  std::vector<const Tag*> groups;
  for (const Tag& t : s.tags)
    if (t.name == "g" && t.attr("class") == "colour") groups.push_back(&t);
  return groups;
}

using Points = std::vector<std::pair<int, int>>;

// Splits "x,y x,y" into whole numbers. Behind the last pair no space is found, and the oversized
// length makes substr run to the end of the text. An element without the attribute gives an empty
// list.
Points points_of(const Tag& t) {
  Points pts;
  const std::string s = t.attr("points");
  size_t at = 0;
  while (at < s.size()) {
    const size_t comma = s.find(',', at), space = s.find(' ', comma);
    pts.emplace_back(std::stoi(s.substr(at, comma - at)), std::stoi(s.substr(comma + 1, space - comma - 1)));
    at = space == std::string::npos ? s.size() : space + 1;
  }
  return pts;
}

// Drops the closing point of a full turn, for shapes drawn as polygons, which join their end to
// their start without repeating it. The list must not be empty.
Points without_last(Points p) {
  p.pop_back();
  return p;
}

// The points of an arc as the processor makes them, y flipped.
Points arc_flipped(Point c, int16_t r, int32_t a, int32_t b) {
  // arc_points fills one flat list, x0 y0 x1 y1, hence the loop in steps of two.
  std::vector<int16_t> xy;
  arc_points(xy, c, r, a, b, 1, 1);
  Points pts;
  for (size_t i = 0; i + 1 < xy.size(); i += 2) pts.emplace_back(xy[i], -xy[i + 1]);
  return pts;
}

struct Rendered {
  std::string svg;
  Scan scan;
  SvgReport report;
};

Rendered render(const std::string& plot_text, const SvgOptions& options = {}) {
  Rendered r;
  r.svg = svg_from_plot(plot_bytes(plot_text), options, &r.report);
  r.scan = scan_svg(r.svg);
  return r;
}

// For bytes that do not come from plot text, such as the processor's output or a file that is no
// plot. The default options apply.
Rendered render_bytes(const std::vector<uint8_t>& bytes) {
  Rendered r;
  r.svg = svg_from_plot(bytes, {}, &r.report);
  r.scan = scan_svg(r.svg);
  return r;
}

// A frame in picture units with y down: plot heights 200 to 3200 lie between y -3200 and -200, so
// y is the negated top of the plot.
struct Box {
  double x, y, w, h;
};
// The drawing is an svg element inside the root svg, so the class has to tell the two apart. If
// there is none, the failure is recorded and a zero box returned, which lets the test run on.
Box view_box_of(const Scan& s) {
  for (const Tag& t : s.tags)
    if (t.name == "svg" && t.attr("class") == "drawing") {
      Box b{};
      std::sscanf(t.attr("viewBox").c_str(), "%lf %lf %lf %lf", &b.x, &b.y, &b.w, &b.h);
      return b;
    }
  ADD_FAILURE() << "no drawing";
  return {};
}

// --- what a viewer sees -----------------------------------------------------

// The property as set on the tag or on the nearest element around it.
std::string inherited(const Scan& s, const Tag& t, const std::string& key) {
  // Climbs through the parent indices; the nearest element that has the attribute wins, and past
  // the root the answer is empty. It reads attributes alone, not the rules of the style sheet.
  for (const Tag* at = &t;; at = &s.tags[at->parent]) {
    if (at->has(key)) return at->attr(key);
    if (at->parent < 0) return "";
  }
}

// A paint with currentColor resolved at the tag that uses it.
std::string paint_of(const Scan& s, const Tag& t, const std::string& key) {
  const std::string paint = inherited(s, t, key);
  // The colour is looked up from the tag that uses the paint, not from the element that set
  // currentColor, as a viewer does it.
  return paint == "currentColor" ? inherited(s, t, "color") : paint;
}

// Asks for an ancestor of this name; the element itself does not count.
bool within(const Scan& s, size_t index, const std::string& name) {
  for (int up = s.tags[index].parent; up >= 0; up = s.tags[up].parent)
    if (s.tags[up].name == name) return true;
  return false;
}

// Like within, but for one particular ancestor given by its index, so that two masks are not taken
// for each other.
bool inside(const Scan& s, size_t index, size_t outer) {
  for (int up = s.tags[index].parent; up >= 0; up = s.tags[up].parent)
    if (static_cast<size_t>(up) == outer) return true;
  return false;
}

// Throws if the attribute is absent or no number, which fails the test.
double number(const Tag& t, const std::string& key) { return std::stod(t.attr(key)); }

bool in_area(const Tag& t, double x, double y) {
  return x >= number(t, "x") && x <= number(t, "x") + number(t, "width") &&
         y >= number(t, "y") && y <= number(t, "y") + number(t, "height");
}

// Whether a rect or polygon covers a point of the picture (y down); probes
// keep clear of edges.
bool covers(const Tag& t, double x, double y) {
  if (t.name == "rect") return in_area(t, x, y);
  if (t.name != "polygon") return false;
  const Points p = points_of(t);
  bool in = false;
  // Counts the edges crossed by a ray to the right; an odd number means inside. In the square 0,0
  // to 10,10 the point 5,5 meets just the edge at x = 10. The first half of the condition is false
  // for a level edge, so yi - yj is not zero where it divides.
  for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
    const double xi = p[i].first, yi = p[i].second, xj = p[j].first, yj = p[j].second;
    if ((yi > y) != (yj > y) && x < xj + (y - yj) * (xi - xj) / (yi - yj)) in = !in;
  }
  return in;
}

// Whether the mask named by "url(#id)" keeps a point: the last white or
// black fill over it decides; nothing, or outside the mask's region, hides.
bool mask_keeps(const Scan& s, const std::string& url, double x, double y) {
  // Strips the five characters "url(#" and the closing bracket: "url(#m1)" has 8 characters, and
  // substr(5, 2) leaves "m1".
  const std::string id = url.substr(5, url.size() - 6);
  for (size_t m = 0; m < s.tags.size(); ++m) {
    if (s.tags[m].name != "mask" || s.tags[m].attr("id") != id) continue;
    if (s.tags[m].has("width") && !in_area(s.tags[m], x, y)) return false;
    bool kept = false;
    // The contents of the mask follow it directly in the list, so the loop may stop at the first
    // element that is not inside it.
    for (size_t i = m + 1; i < s.tags.size() && inside(s, i, m); ++i) {
      const std::string fill = paint_of(s, s.tags[i], "fill");
      // Later fills replace earlier ones, as in painting: a pour keeps the point, a void over it
      // takes it away, and a pour after the void brings it back.
      if (covers(s.tags[i], x, y) && fill != "none") kept = fill == "#fff";
    }
    return kept;
  }
  ADD_FAILURE() << "no mask " << url;
  return false;
}

// The colour a viewer sees at plot point (x, y), judged by fills alone: that
// of the last fill over it that every mask on it and around it keeps, or -1
// for the background.
int seen_at(const Scan& s, int x, int y) {
  const double px = x, py = -y;
  int seen = -1;
  // Goes through the elements in painting order, so the last one that shows at the point gives the
  // answer.
  for (size_t i = 0; i < s.tags.size(); ++i) {
    const Tag& t = s.tags[i];
    // Shapes within a mask decide what is kept but are not painted themselves, and what lies
    // outside the colour groups is not part of the plot.
    if (t.colour < 0 || within(s, i, "mask") || !covers(t, px, py)) continue;
    const std::string fill = paint_of(s, t, "fill");
    if (fill == "none") continue;
    bool kept = true;
    // Checks the element and the groups around it, up to but not including the root. One mask that
    // hides the point is enough to drop the fill.
    for (const Tag* at = &t; kept && at->parent >= 0; at = &s.tags[at->parent])
      if (at->has("mask")) kept = mask_keeps(s, at->attr("mask"), px, py);
    if (kept) seen = fill == kSvgBackground ? -1 : t.colour;
  }
  return seen;
}

// --- colours and layers ------------------------------------------------------

TEST(SvgPicture, OneGroupPerColourInFirstDrawnOrderLabelledWithItsLayer) {
  // Colour 2 comes back after colour 1: its second line must join the group it already has, which
  // keeps the order 2, 1, 7 and gives that group two polylines. Two layer records name colour 2,
  // and colour 7 has none.
  Rendered r = render(
      "WINDOW 0 0 1000 1000 0 1 0 0 layer:TOP:1:1 layer:BOT:2:2 layer:AGAIN:2:3\n"
      "COLOR c=2\nLINE w=5 0,0 10,10\n"
      "COLOR c=1\nLINE w=5 0,0 10,10\n"
      "COLOR c=2\nLINE 1,1 2,2\n"
      "COLOR c=7\nFLSH apr=1 5,5\n"
      "COLOR c=9\n");  // a colour with nothing drawn gets no group
  ASSERT_TRUE(r.scan.balanced) << r.svg;
  const auto groups = colour_groups(r.scan);
  ASSERT_EQ(groups.size(), 3u);
  EXPECT_EQ(groups[0]->attr("data-colour"), "2");
  EXPECT_EQ(groups[1]->attr("data-colour"), "1");
  EXPECT_EQ(groups[2]->attr("data-colour"), "7");
  EXPECT_EQ(groups[0]->attr("data-layer"), "BOT");  // the first record of the colour
  EXPECT_EQ(groups[1]->attr("data-layer"), "TOP");
  EXPECT_FALSE(groups[2]->has("data-layer"));
  EXPECT_EQ(tags_named(r.scan, "polyline", 2).size(), 2u);
  EXPECT_EQ(tags_named(r.scan, "polyline", 1).size(), 1u);
  EXPECT_NE(groups[0]->attr("color"), groups[1]->attr("color"));
  EXPECT_NE(groups[1]->attr("color"), groups[2]->attr("color"));

  // Flash and text groups have titles of their own, so the owner picks out those that belong to
  // the colour groups.
  std::vector<std::string> titles, legend;
  for (const Tag* t : tags_named(r.scan, "title"))
    if (t->owner == "colour") titles.push_back(t->text);
  for (const Tag* t : tags_named(r.scan, "text"))
    if (t->owner == "legend-entry") legend.push_back(t->text);
  EXPECT_EQ(titles, (std::vector<std::string>{"colour 2, layer BOT", "colour 1, layer TOP", "colour 7"}));
  EXPECT_EQ(legend, (std::vector<std::string>{"2 BOT", "1 TOP", "7"}));
}

TEST(SvgPicture, KadrsBeforeAnyColorKadrAreColourZero) {
  Rendered r = render("LINE 0,0 5,5\nCOLOR c=3\nLINE 0,0 5,5\n");
  const auto groups = colour_groups(r.scan);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->attr("data-colour"), "0");
  EXPECT_EQ(groups[1]->attr("data-colour"), "3");
}

TEST(SvgPicture, PaletteTellsEveryColourNumberApart) {
  std::map<std::string, int> seen;
  for (int c = 0; c < 256; ++c) {
    const std::string rgb = palette_colour(static_cast<uint8_t>(c));
    EXPECT_EQ(rgb.size(), 7u);
    EXPECT_NE(rgb, kSvgBackground) << c;
    // emplace refuses a string that is already there, so second is false for a repeated colour,
    // and seen then tells which number had it first.
    EXPECT_TRUE(seen.emplace(rgb, c).second) << c << " repeats " << seen[rgb];
  }
}

TEST(SvgPicture, ColourFilterDrawsOnlyTheChosenColoursAndFramesThem) {
  SvgOptions options;
  // The default set holds every colour, so it is emptied before the two are chosen.
  options.colours.reset();
  options.colours.set(1);
  options.colours.set(3);
  Rendered r = render(
      "COLOR c=1\nLINE 0,0 100,100\nCOLOR c=2\nLINE 5000,5000 6000,6000\n"
      "COLOR c=3\nFLSH 50,50\n",
      options);
  const auto groups = colour_groups(r.scan);
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[0]->attr("data-colour"), "1");
  EXPECT_EQ(groups[1]->attr("data-colour"), "3");
  // The line of colour 2 reaches 6000 while the chosen colours end near 100, so a right edge below
  // 1000 shows that the hidden line was left out of the frame.
  const Box b = view_box_of(r.scan);
  EXPECT_LT(b.x + b.w, 1000) << "the hidden colour widened the frame";
}

// --- frame and y flip --------------------------------------------------------

TEST(SvgPicture, WindowFramesThePictureWithYUp) {
  SvgOptions options;
  options.width_px = 500;
  Rendered r = render("WINDOW 100 200 4100 3200 0 1 0 0\nLINE 100,200 4100,3200\n", options);
  // The window covers 100 to 4100 across and 200 to 3200 up. Flipped, its top edge is y -3200 and
  // its bottom edge -200; the frame must hold both and add less than a tenth to either side
  // length.
  const Box b = view_box_of(r.scan);
  EXPECT_LE(b.x, 100);
  EXPECT_GE(b.x + b.w, 4100);
  EXPECT_LE(b.y, -3200);
  EXPECT_GE(b.y + b.h, -200);
  EXPECT_LT(b.w, 4000 * 1.1);  // a small margin only
  EXPECT_LT(b.h, 3000 * 1.1);
  EXPECT_EQ(points_of(*tags_named(r.scan, "polyline")[0]), (Points{{100, -200}, {4100, -3200}}));

  const Tag& root = r.scan.tags[0];
  EXPECT_EQ(root.attr("width"), "500");
  for (const Tag& t : r.scan.tags)
    if (t.attr("class") == "drawing") {
      EXPECT_EQ(t.attr("width"), "500");
      // The height follows from the frame's proportions at the given width. One pixel is allowed
      // for rounding.
      EXPECT_NEAR(std::stod(t.attr("height")), 500.0 * b.h / b.w, 1.0);
    }
  const auto frames = tags_named(r.scan, "rect");
  // The checks in the loop run just where the rectangle is found, so the flag is what fails the
  // test when no window is drawn.
  bool window_drawn = false;
  for (const Tag* t : frames)
    if (t->attr("class") == "window hairline") {
      window_drawn = true;
      EXPECT_EQ(t->attr("x"), "100");
      EXPECT_EQ(t->attr("y"), "-3200");
      EXPECT_EQ(t->attr("width"), "4000");
      EXPECT_EQ(t->attr("height"), "3000");
    }
  EXPECT_TRUE(window_drawn);
}

TEST(SvgPicture, WithoutWindowTheDrawingFramesItselfWidenedByLineWidth) {
  Rendered r = render("LINE w=10 100,100 300,200\n");
  // Half of the width 10 is added on each side of the points: 100 - 5 = 95 and 300 + 5 = 305
  // across, and the heights 95 to 205 become -205 to -95.
  const Box b = view_box_of(r.scan);
  EXPECT_LE(b.x, 95);
  EXPECT_GE(b.x + b.w, 305);
  EXPECT_LE(b.y, -205);
  EXPECT_GE(b.y + b.h, -95);
  EXPECT_LT(b.w, 400);
}

// --- shapes ------------------------------------------------------------------

TEST(SvgPicture, LinesAreStrokedWithTheirWidthAndOutlineStyle) {
  Rendered r = render(
      "LINE w=20 0,0 100,0 100,-100\n"
      "LINE w=0 -5,7 8,9\n"
      "LINE t=2 w=4 0,0 1,1\n");
  const auto lines = tags_named(r.scan, "polyline");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(points_of(*lines[0]), (Points{{0, 0}, {100, 0}, {100, 100}}));
  EXPECT_EQ(lines[0]->attr("stroke-width"), "20");
  // A line with a width of its own is copper and has to grow with the zoom, so it must not have
  // the effect that holds a hairline at its pixel width.
  EXPECT_FALSE(lines[0]->has("vector-effect"));
  EXPECT_FALSE(lines[0]->has("stroke-dasharray"));
  // Width 0: a hairline that keeps one pixel at any zoom.
  EXPECT_EQ(points_of(*lines[1]), (Points{{-5, -7}, {8, -9}}));
  EXPECT_EQ(lines[1]->attr("stroke-width"), "1");
  EXPECT_EQ(lines[1]->attr("vector-effect"), "non-scaling-stroke");
  EXPECT_EQ(lines[1]->attr("class"), "hairline");
  // A line type other than solid is dashed.
  EXPECT_EQ(lines[2]->attr("stroke-width"), "4");
  EXPECT_TRUE(lines[2]->has("stroke-dasharray"));

  // Caps, joins and the absent fill are set once on the colour group and inherited by its shapes.
  // Without fill none a viewer would fill polylines and closed outlines.
  const Tag& g = *colour_groups(r.scan)[0];
  EXPECT_EQ(g.attr("stroke-linecap"), "square");
  EXPECT_EQ(g.attr("stroke-linejoin"), "miter");
  EXPECT_EQ(g.attr("fill"), "none");
  EXPECT_NE(r.svg.find(".hairline{stroke-width:"), std::string::npos);
}

struct ShapeCase {
  const char* plot;
  const char* element;  // the one element drawn
  Points points;        // of a polyline or polygon
  const char* fill;     // expected fill attribute, "" when inherited
};

// The CIRC row expects the circle without its repeated last point, as a stroked shape is joined by
// the polygon itself. The CVOID row keeps that point; in a filled shape it changes nothing.
TEST(SvgPicture, EachKadrTypeDrawsItsShapeThroughTheProcessorsGeometry) {
  const ShapeCase cases[] = {
      {"POLY 0,0 10,0 10,10", "polygon", {{0, 0}, {10, 0}, {10, -10}}, "currentColor"},
      {"PVOID 0,0 10,0 10,10", "polygon", {{0, 0}, {10, 0}, {10, -10}}, "#000"},
      // A RECT outline is closed: its first point is not repeated.
      {"RECT w=3 0,0 10,20", "polygon", {{0, 0}, {0, -20}, {10, -20}, {10, 0}}, ""},
      // An ARC of radius 100 from 0 to 90 degrees at scale 1: 15-degree steps.
      {"ARC w=2 0,0 100 0 0 90",
       "polyline",
       {{99, 1}, {96, -25}, {86, -49}, {70, -70}, {49, -86}, {25, -96}, {1, -99}},
       ""},
      // ARC_3: the radius is the distance of the start point (101).
      {"ARC_3 0,0 100,0 0,100", "polyline", arc_flipped({0, 0}, 101, 0, 90), ""},
      {"CIRC w=7 30,40 100 0 0 0", "polygon", without_last(arc_flipped({30, 40}, 100, 0, 360)), ""},
      {"CVOID 30,40 10 0", "polygon", arc_flipped({30, 40}, 10, 0, 360), "#000"},
  };
  for (const ShapeCase& c : cases) {
    Rendered r = render(c.plot);
    ASSERT_TRUE(r.scan.balanced) << c.plot;
    std::vector<const Tag*> found;
    // The plots have no COLOR kadr, so the shapes are in colour 0. A void comes with a dashed
    // outline of the same element name, which is passed over here and does not count in
    // report.elements either.
    for (const Tag* t : tags_named(r.scan, c.element, 0))
      if (t->attr("class") != "void-edge") found.push_back(t);
    ASSERT_EQ(found.size(), 1u) << c.plot;
    EXPECT_EQ(r.report.elements, 1u) << c.plot;
    EXPECT_EQ(points_of(*found[0]), c.points) << c.plot;
    // attr gives an empty string for an absent attribute, so an empty fill in the table demands
    // that the shape sets none and inherits the group's.
    EXPECT_EQ(found[0]->attr("fill"), c.fill) << c.plot;
    if (std::string(c.fill) == "#000") {
      EXPECT_EQ(found[0]->attr("class"), "void");
    }
  }
  EXPECT_EQ(arc_flipped({0, 0}, 101, 0, 90).size(), 10u);  // 10-degree steps
  EXPECT_EQ(arc_flipped({0, 0}, 101, 0, 90).front(), std::make_pair(100, 1));
  EXPECT_EQ(arc_flipped({0, 0}, 101, 0, 90).back(), std::make_pair(1, -100));
}

TEST(SvgPicture, EveryGroupOfAKadrIsOneShape) {
  Rendered r = render(
      "ARC 0,0 100 0 0 90 50,50 20 0 90 180\n"
      "CIRC 0,0 10 0 0 0 5,5 10 0 0 0 9,9 10 0 0 0\n"
      "FREC 0,0 10,20 30,40 20,30\n"
      "RECT 0,0 1,1 2,2 3,3\n"
      "EOPOLY\n");
  // The kadrs hold several shapes each: two arcs stay open, three circles and the two outlines of
  // the RECT make five polygons, and EOPOLY adds nothing.
  EXPECT_EQ(tags_named(r.scan, "polyline").size(), 2u);  // the arcs
  EXPECT_EQ(tags_named(r.scan, "polygon").size(), 3u + 2u);  // circles and outlines are closed
  const auto boxes = tags_named(r.scan, "rect", 0);
  ASSERT_EQ(boxes.size(), 2u);
  // Filled rectangles from either pair of corners.
  EXPECT_EQ(boxes[0]->attr("x"), "0");
  // A rect starts at its top left corner, so y is the larger plot height negated. For 30,40 20,30,
  // given from the far corner, that makes x 20, y -40 and a size of 10 by 10.
  EXPECT_EQ(boxes[0]->attr("y"), "-20");
  EXPECT_EQ(boxes[0]->attr("width"), "10");
  EXPECT_EQ(boxes[0]->attr("height"), "20");
  EXPECT_EQ(boxes[1]->attr("x"), "20");
  EXPECT_EQ(boxes[1]->attr("y"), "-40");
  EXPECT_EQ(boxes[1]->attr("width"), "10");
  EXPECT_EQ(boxes[1]->attr("height"), "10");
  EXPECT_EQ(boxes[1]->attr("fill"), "currentColor");
}

TEST(SvgPicture, ClosedStrokesAreJoinedPolygonsAndOpenOnesKeepTheirCaps) {
  const struct Case {
    const char* plot;
    const char* element;
    size_t points;
    const char* width;
  } cases[] = {
      {"CIRC w=120 0,0 300 0 0 0", "polygon", arc_flipped({0, 0}, 300, 0, 360).size() - 1, "120"},
      {"ARC w=40 0,0 300 0 45 45", "polygon", arc_flipped({0, 0}, 300, 45, 45).size() - 1, "40"},
      {"RECT w=50 0,0 100,200", "polygon", 4, "50"},
      {"LINE w=80 0,0 100,0 100,100 0,100 0,0", "polygon", 4, "80"},
      {"LINE 0,0 100,0 100,100 0,0", "polygon", 3, "1"},  // a hairline
      {"LINE w=80 0,0 100,0 100,100", "polyline", 3, "80"},
      // Fewer than three distinct points enclose nothing: the caps stay.
      {"LINE w=30 0,0 100,0 0,0", "polyline", 3, "30"},
      {"LINE w=30 5,5 5,5", "polyline", 2, "30"},
      {"RECT w=30 5,5 5,5", "polyline", 5, "30"},
  };
  for (const Case& c : cases) {
    Rendered r = render(c.plot);
    // Both kinds of element are collected, so a stroke drawn once as a polyline and again as a
    // polygon would fail the count.
    std::vector<const Tag*> strokes = tags_named(r.scan, "polyline", 0);
    for (const Tag* t : tags_named(r.scan, "polygon", 0)) strokes.push_back(t);
    ASSERT_EQ(strokes.size(), 1u) << c.plot;
    const Tag& t = *strokes[0];
    EXPECT_EQ(t.name, c.element) << c.plot;
    EXPECT_EQ(t.attr("stroke-width"), c.width) << c.plot;
    // A closed stroke has to stay an outline: filled, a circular track would turn into a disc of
    // copper.
    EXPECT_EQ(inherited(r.scan, t, "fill"), "none") << c.plot;
    const Points p = points_of(t);
    EXPECT_EQ(p.size(), c.points) << c.plot;
    if (t.name == "polygon") {
      // A repeated end point would add an edge of no length and spoil the join at the corner where
      // the outline closes.
      EXPECT_NE(p.front(), p.back()) << c.plot << ": the end is joined, not repeated";
    }
  }
}

// --- voids -------------------------------------------------------------------

TEST(SvgPicture, AVoidCutsOnlyWhatItsOwnColourDrewBeforeIt) {
  // Three pours overlap, and the kadrs of colours 1 and 2 alternate. A void must cut what its own
  // colour drew up to then, leave the other colours as they are, and not touch what its colour
  // draws later.
  Rendered r = render(
      "COLOR c=3\nPOLY 0,600 400,600 400,1000 0,1000\nEOPOLY\n"        // under colour 1
      "COLOR c=1\nPOLY 0,0 1000,0 1000,1000 0,1000\nEOPOLY\n"
      "COLOR c=2\nPOLY 500,0 1500,0 1500,1000 500,1000\nEOPOLY\n"      // over colour 1's right half
      "COLOR c=1\n"
      "PVOID 100,100 400,100 400,400 100,400\n"                          // over colour 1 alone
      "PVOID 600,100 900,100 900,400 600,400\n"                          // under colour 2
      "PVOID 100,700 300,700 300,900 100,900\n"                          // over colour 3
      "FREC 150,150 250,250\n"                                           // after the voids
      "COLOR c=2\n"
      "CVOID 800,700 60 0\n"                                             // over colours 1 and 2
      "PVOID 1100,100 1400,100 1400,400 1100,400\n"
      "POLY 1200,200 1300,200 1300,300 1200,300\nEOPOLY\n"
      "CVOID 1300,700 50 0\nCVOID 1330,700 50 0\n");                     // two, overlapping
  ASSERT_TRUE(r.scan.balanced) << r.svg;
  const struct Probe {
    int x, y, seen;
    const char* why;
  } probes[] = {
      {50, 50, 1, "colour 1, no void near"},
      {300, 300, -1, "colour 1's void cuts colour 1"},
      {200, 200, 1, "what colour 1 draws after its void is whole"},
      {750, 250, 2, "colour 1's void leaves colour 2 alone"},
      {200, 800, 3, "colour 1's void leaves colour 3 alone"},
      {350, 800, 1, "colour 1 beside its void"},
      {800, 700, 1, "colour 2's void shows colour 1 under it"},
      {1150, 150, -1, "colour 2's void cuts colour 2"},
      {1250, 250, 2, "what colour 2 draws after its void is whole"},
      {1270, 700, -1, "the first of two voids"},
      {1360, 700, -1, "the second of two voids"},
      {1450, 900, 2, "colour 2, no void near"},
  };
  // The probes are plot coordinates, which seen_at flips. At 800,700 the void of colour 2 uncovers
  // the pour of colour 1. The last two voids span 1250 to 1350 and 1280 to 1380, so 1270 lies in
  // the first alone and 1360 in the second alone.
  for (const Probe& p : probes) EXPECT_EQ(seen_at(r.scan, p.x, p.y), p.seen) << p.why;
}

TEST(SvgPicture, AVoidOverNothingShowsAsADashedOutline) {
  Rendered r = render(
      "COLOR c=1\nPOLY 0,0 100,0 100,100 0,100\nEOPOLY\n"
      "COLOR c=2\nCVOID 50,50 20 0\nPVOID 200,200 300,200 300,300\n");
  ASSERT_TRUE(r.scan.balanced) << r.svg;
  int voids = 0;
  // Runs by index because the outline of a void is found as the element just before it.
  for (size_t i = 0; i < r.scan.tags.size(); ++i) {
    const Tag& v = r.scan.tags[i];
    if (v.attr("class") != "void") continue;
    ++voids;
    EXPECT_EQ(v.colour, 2);
    // Just before the void, with its points: the void takes the inner half
    // of the outline, the outer half shows where no copper of colour 2 is.
    ASSERT_GT(i, 0u);
    const Tag& edge = r.scan.tags[i - 1];
    EXPECT_EQ(edge.attr("class"), "void-edge");
    EXPECT_EQ(edge.parent, v.parent);
    EXPECT_EQ(points_of(edge), points_of(v));
    EXPECT_EQ(inherited(r.scan, edge, "fill"), "none");
    // The outline lies in the mask, where white keeps what is below it; that is how the dashes
    // come to be seen in the colour itself.
    EXPECT_EQ(paint_of(r.scan, edge, "stroke"), "#fff") << "kept by the mask, seen in colour 2";
    EXPECT_EQ(edge.attr("stroke-width"), "2");
    EXPECT_EQ(edge.attr("vector-effect"), "non-scaling-stroke");
    EXPECT_TRUE(edge.has("stroke-dasharray"));
    EXPECT_EQ(edge.attr("stroke-linecap"), "butt") << "square caps close the gaps";
  }
  // Guards the loop above, which would pass without a single check if no void were drawn.
  EXPECT_EQ(voids, 2);
  EXPECT_NE(r.svg.find(".void-edge{stroke-width:"), std::string::npos);
  EXPECT_EQ(seen_at(r.scan, 50, 50), 1) << "colour 2's void leaves colour 1 alone";
}

TEST(SvgPicture, OnlyAColourWithVoidsIsDrawnThroughAMaskThatFramesTheDrawing) {
  // Colour 1 has a pour and a void, colour 2 just a line, so one mask is expected and it sits
  // inside the group of colour 1.
  Rendered r = render("COLOR c=1\nPOLY 0,0 100,0 100,100 0,100\nEOPOLY\nPVOID 10,10 20,10 20,20\n"
                      "COLOR c=2\nLINE 0,0 100,100\n");
  const auto polygons = tags_named(r.scan, "polygon", 1);
  ASSERT_EQ(polygons.size(), 3u);  // the pour, the void's outline, the void
  EXPECT_EQ(polygons[0]->attr("fill"), "currentColor");
  EXPECT_EQ(polygons[2]->attr("class"), "void");
  const auto masks = tags_named(r.scan, "mask");
  ASSERT_EQ(masks.size(), 1u);
  EXPECT_EQ(masks[0]->colour, 1);
  EXPECT_EQ(masks[0]->attr("maskUnits"), "userSpaceOnUse");
  const Box b = view_box_of(r.scan);
  // In user space the mask's region is given in drawing units. Equal to the frame, it hides
  // nothing that the frame shows; a smaller region would cut off copper at the edges.
  EXPECT_EQ(std::stod(masks[0]->attr("x")), b.x);
  EXPECT_EQ(std::stod(masks[0]->attr("y")), b.y);
  EXPECT_EQ(std::stod(masks[0]->attr("width")), b.w);
  EXPECT_EQ(std::stod(masks[0]->attr("height")), b.h);
  // A colour without voids has nothing to cut, so its elements must be drawn directly.
  for (const Tag& t : r.scan.tags)
    if (t.colour == 2) {
      EXPECT_FALSE(t.has("mask")) << t.name;
    }
}

TEST(SvgPicture, FlashesMarkEachPointWithTheApertureAsTooltip) {
  // Two FLSH kadrs make two groups, the first with two marks. An orientation is named in the
  // tooltip of the kadr that has one and left out for the other.
  Rendered r = render("COLOR c=4\nFLSH apr=10 or=1 5,5 -20,30\nFLSH apr=3 0,0\n");
  std::vector<const Tag*> flashes;
  for (const Tag* g : tags_named(r.scan, "g", 4))
    if (g->attr("class") == "flash") flashes.push_back(g);
  ASSERT_EQ(flashes.size(), 2u);
  std::vector<std::string> tips;
  std::vector<std::pair<std::string, std::string>> marks;
  for (const Tag* t : tags_named(r.scan, "title", 4))
    if (t->owner == "flash") tips.push_back(t->text);
  for (const Tag* u : tags_named(r.scan, "use", 4)) {
    EXPECT_EQ(u->attr("xlink:href"), "#flash-mark");
    marks.emplace_back(u->attr("x"), u->attr("y"));
  }
  EXPECT_EQ(tips, (std::vector<std::string>{"aperture 10, orientation 1", "aperture 3"}));
  EXPECT_EQ(marks, (std::vector<std::pair<std::string, std::string>>{
                       {"5", "-5"}, {"-20", "-30"}, {"0", "0"}}));
  // The marks are references, which show nothing unless an element with that id is in the picture.
  bool marker_defined = false;
  for (const Tag& t : r.scan.tags) marker_defined |= t.attr("id") == "flash-mark";
  EXPECT_TRUE(marker_defined);
}

// The strokes of each polyline and polygon in the picture, in order.
std::vector<std::pair<std::string, Points>> strokes_of(const Scan& s) {
  // The points are copied, so the result stays valid when the scan is a temporary, as in the text
  // test below.
  std::vector<std::pair<std::string, Points>> strokes;
  for (const Tag& t : s.tags)
    if (t.name == "polyline" || t.name == "polygon") strokes.emplace_back(t.name, points_of(t));
  return strokes;
}

TEST(SvgPicture, TextIsDrawnInTheStrokesTheProcessorMakes) {
  // Height 30 (word 0x1E00) bottom left; a quarter turn, bottom centre; and
  // an overline over code page 866 letters.
  const std::string plot =
      "WINDOW -1000 -1000 1000 1000 0 1 0 0\n"
      "TEXT 100,200 0x1E00 0x2200 \"A<B&\"\n"
      "TEXT 100,200 0x1E01 0x1A00 \"\\x80\\xE0'\"\n";
  Rendered r = render(plot);
  Pass processed = run_pass(plot);
  ASSERT_EQ(processed.result.status, 0);
  // The processor turns the text into line kadrs, and its output is drawn as a second picture.
  // Equal element names and points in equal order show that both make the same strokes.
  const auto lines = strokes_of(render_bytes(processed.output).scan);
  EXPECT_EQ(strokes_of(r.scan), lines);
  // Two empty lists would be equal as well, so a minimum of strokes is demanded.
  EXPECT_GT(lines.size(), 6u);
  // One group per text, named by its string.
  std::vector<std::string> titles;
  for (const Tag* t : tags_named(r.scan, "title"))
    if (t->owner == "text") titles.push_back(t->text);
  // The scanner does not decode entities, so the escaped form is expected. The bytes 0x80 and 0xE0
  // of code page 866 are the Cyrillic capital A and small er, in UTF-8 D0 90 and D1 80.
  EXPECT_EQ(titles, (std::vector<std::string>{"A&lt;B&amp;", "\xD0\x90\xD1\x80'"}));
  EXPECT_EQ(r.report.elements, 2u);
  // The legend does use text elements, but outside the colour groups; the filter on colour 0
  // leaves those out.
  EXPECT_TRUE(tags_named(r.scan, "text", 0).empty());  // no font text in the drawing
}

// --- bad input ---------------------------------------------------------------

// The lines of the report that contain `word`.
int warnings_with(const SvgReport& report, const std::string& word) {
  int n = 0;
  // Adds one for a line that contains the word, however often it occurs in it.
  for (const std::string& line : svg_warnings(report)) n += line.find(word) != std::string::npos;
  return n;
}

TEST(SvgPicture, UnknownKadrsAreSkippedWithOneWarning) {
  Rendered r = render("LINE 0,0 1,1\n0x8123 attr=0 1 2\nLINE 0,0 1,1\n0x8124 1 2\n");
  EXPECT_EQ(tags_named(r.scan, "polyline").size(), 2u);
  // Both kadrs are counted but share one warning line, which names the first. It starts at byte 12
  // because the LINE before it takes six words: type, attributes and four coordinates.
  EXPECT_EQ(r.report.unknown.count, 2u);
  const auto lines = svg_warnings(r.report);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("unknown"), std::string::npos);
  EXPECT_NE(lines[0].find("8123 at byte 12"), std::string::npos) << lines[0];
  EXPECT_TRUE(r.report.is_plot());
}

TEST(SvgPicture, BadInputGetsAPictureOfWhatIsWholeAndAClearReport) {
  // Each added point is two words, so 16400 of them make 32800 words, which gets the warning that
  // the kadr is too long; the short LINE after it must still be drawn.
  std::string long_line = "LINE";
  for (int i = 0; i < 16400; ++i) long_line += " 1,1";  // 32800 words
  const struct Case {
    const char* name;
    std::string plot;
    size_t shapes;
    const char* warning;  // a word of the one warning, or "" for none
  } cases[] = {
      {"empty", "", 0, ""},
      {"partial last unit", "LINE 0,0 10,10\nBYTES 1 2", 1, "bytes"},
      {"only a partial unit", "BYTES 1 2 3", 0, "bytes"},
      {"too short for its type", "LINE 0,0\nARC 0,0 10 0 0 90 1 2\nFLSH 1,1", 1, "wrong length"},
      {"too long", long_line + "\nLINE 0,0 1,1", 1, "longer"},
      {"outside the window", "WINDOW 0 0 10 10 0 1 0 0\nLINE 0,0 20,20", 1, "outside"},
      {"short window", "WINDOW 0 0\nLINE 1,1 2,2", 1, ""},
      {"unterminated text", "TEXT 0,0 0x1E00 0x2200 0x4141 0x4141", 1, ""},
  };
  for (const Case& c : cases) {
    Rendered r = render(c.plot);
    EXPECT_TRUE(r.scan.balanced) << c.name << "\n" << r.svg;
    EXPECT_EQ(r.scan.tags.at(0).name, "svg") << c.name;
    // Even an empty file and one with nothing but a partial unit count as plots here; a file is
    // refused for holding kadrs of which none is known.
    EXPECT_TRUE(r.report.is_plot()) << c.name;
    EXPECT_EQ(r.report.elements, c.shapes) << c.name;
    // The number of lines is checked besides the word, so a case that gives its expected warning
    // and another one as well fails.
    const size_t expected_lines = *c.warning ? 1u : 0u;
    EXPECT_EQ(svg_warnings(r.report).size(), expected_lines) << c.name;
    if (*c.warning) {
      EXPECT_EQ(warnings_with(r.report, c.warning), 1) << c.name;
    }
  }
  // An unterminated string ends with its kadr.
  Rendered text = render("TEXT 0,0 0x1E00 0x2200 0x4141 0x4141");
  std::vector<std::string> titles;
  for (const Tag* t : tags_named(text.scan, "title"))
    if (t->owner == "text") titles.push_back(t->text);
  // The two words 0x4141 hold four letters A and no end mark. The string must stop at the end of
  // the kadr and not read on.
  EXPECT_EQ(titles, std::vector<std::string>{"AAAA"});
}

TEST(SvgPicture, ColoursChosenOfWhichThePlotDrawsNoneAreReported) {
  const std::string plot =
      "COLOR c=1\nLINE 0,0 10,10\nCOLOR c=2\nFLSH 5,5\nCOLOR c=3\nCVOID 0,0 5 0\n"
      "COLOR c=7\nLINE 0,0 1,1\nCOLOR c=9\n";
  const struct Case {
    std::vector<int> chosen;  // empty: every colour
    std::string plot;
    const char* says;  // the end of the warning, or "" for none
  } cases[] = {
      {{5}, plot, ", which draws in colours 1-3,7"},
      {{9, 200}, plot, ", which draws in colours 1-3,7"},  // a COLOR kadr draws nothing
      {{5}, "", ", which draws nothing"},
      {{3, 5}, plot, ""},
      {{}, "", ""},
  };
  for (const Case& c : cases) {
    SvgOptions options;
    // An empty list leaves the default of every colour in place, for which no choice can go unmet;
    // a chosen list starts from an empty set.
    if (!c.chosen.empty()) options.colours.reset();
    for (int colour : c.chosen) options.colours.set(colour);
    Rendered r = render(c.plot, options);
    EXPECT_TRUE(r.scan.balanced) << c.says;
    const std::string line = "none of the colours chosen with --colours is in the plot";
    if (*c.says) {
      // Compares the whole line, so the list of drawn colours is fixed too: 1, 2 and 3 are joined
      // to 1-3. Colour 3 has just a void and is listed, while colour 9 is selected without a shape
      // and is not.
      EXPECT_EQ(svg_warnings(r.report), std::vector<std::string>{line + c.says});
    } else {
      EXPECT_EQ(warnings_with(r.report, "--colours"), 0) << c.plot;
    }
  }
}

TEST(SvgPicture, AFileOfNoKnownKadrIsNotAPlot) {
  const std::string words = "Hello, this is a letter and not a plot file.\n";
  Rendered r = render_bytes(std::vector<uint8_t>(words.begin(), words.end()));
  // The letter is read as kadrs like a plot would be, but none of a known type is found. A whole
  // document still comes out, with no colour group in it.
  EXPECT_FALSE(r.report.is_plot());
  EXPECT_TRUE(r.scan.balanced);
  EXPECT_TRUE(colour_groups(r.scan).empty());
}

// --- streaming ---------------------------------------------------------------

TEST(SvgPicture, SpooledToDiskTheDocumentIsTheSame) {
  std::string plot = "WINDOW 0 0 1000 1000 0 1 0 0\n";
  // The colours take turns, so each group has to be put together from kadrs scattered over the
  // plot. Widths 0 to 6 mix hairlines and strokes, and a void every 20 steps falls in each of the
  // three colours in turn.
  for (int i = 0; i < 300; ++i) {
    plot += "COLOR c=" + std::to_string(i % 3 + 1) + "\nLINE w=" + std::to_string(i % 7) + " " +
            std::to_string(i) + ",0 0," + std::to_string(i) + "\n";
    if (i % 20 == 0) plot += "CVOID " + std::to_string(i) + "," + std::to_string(i) + " 9 0\n";
  }
  SvgOptions small;
  // Far less than the shapes of 300 lines need, so the document has to pass through the spool
  // instead of staying in memory.
  small.memory_limit = 100;
  Rendered in_memory = render(plot);
  Rendered spooled = render(plot, small);
  EXPECT_EQ(spooled.svg, in_memory.svg);
  // A failed spool would make the comparison above meaningless, so it is ruled out separately.
  EXPECT_EQ(spooled.report.spool_failures, 0u);
  // Every third of the 300 lines is in colour 2, which makes 100, and shows that the two equal
  // documents are not equally short of shapes.
  EXPECT_EQ(tags_named(in_memory.scan, "polyline", 2).size(), 100u);
}

}  // namespace
}  // namespace mox::test

namespace mox::test {
namespace {

// --window frames the picture by the part asked for and leaves out what
// does not reach it; a shape that crosses its edge is drawn whole.
TEST(SvgPicture, AWindowFramesAPartOfThePlot) {
  const std::string plot =
      "WINDOW 0 0 3000 3000 0 1 0 0\nCOLOR c=1\nLINE w=0 10,10 50,50\n"
      "LINE w=0 90,90 200,200\nLINE w=0 1000,1000 1100,1100\n";
  SvgOptions options;
  options.view_set = true;
  // Corners as x0, y0, x1, y1 in plot units with y up. The first line lies inside, the second
  // leaves the area at 100,100 on its way to 200,200, and the third does not reach it.
  const int32_t view[4] = {0, 0, 100, 100};
  std::copy(view, view + 4, options.view);
  const Rendered part = render(plot, options);
  EXPECT_NE(part.svg.find("10,-10 50,-50"), std::string::npos) << part.svg;
  EXPECT_NE(part.svg.find("90,-90 200,-200"), std::string::npos);
  EXPECT_EQ(part.svg.find("1000,-1000"), std::string::npos);
  const Box whole = view_box_of(render(plot).scan), framed = view_box_of(part.scan);
  // The plot's window is 3000 wide and the chosen part 100, a thirtieth. The bound of a tenth
  // leaves room for the margin, yet fails if the crossing line or the WINDOW kadr sets the frame.
  EXPECT_LT(framed.w, whole.w / 10);
  EXPECT_LT(framed.h, whole.h / 10);
}

}  // namespace
}  // namespace mox::test
