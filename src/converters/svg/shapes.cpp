// svg/shapes.cpp - element markup of strokes, polygons, voids, boxes, flashes
// and text strokes, with the y axis turned to point up.
#include "converters/svg/shapes.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>

namespace mox {

namespace {

// Unicode of the bytes 0x80..0xFF of code page 866.
constexpr std::array<uint16_t, 128> kCp866High{
    0x0410, 0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A,
    0x041B, 0x041C, 0x041D, 0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425,
    0x0426, 0x0427, 0x0428, 0x0429, 0x042A, 0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430,
    0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437, 0x0438, 0x0439, 0x043A, 0x043B,
    0x043C, 0x043D, 0x043E, 0x043F, 0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562,
    0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514, 0x2534,
    0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560,
    0x2550, 0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x0440, 0x0441, 0x0442,
    0x0443, 0x0444, 0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D,
    0x044E, 0x044F, 0x0401, 0x0451, 0x0404, 0x0454, 0x0407, 0x0457, 0x040E, 0x045E, 0x00B0,
    0x2219, 0x00B7, 0x221A, 0x2116, 0x00A4, 0x25A0, 0x00A0,
};

void append_utf8(std::string& out, uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

void append_escaped_char(std::string& out, char c) {
  switch (c) {
    case '&': out += "&amp;"; break;
    case '<': out += "&lt;"; break;
    case '>': out += "&gt;"; break;
    case '"': out += "&quot;"; break;
    default: out.push_back(c);
  }
}

// " points=\"x,-y ...\"" of the first `count` points of xy.
void append_points(std::string& out, const std::vector<int16_t>& xy, size_t count) {
  out += " points=\"";
  for (size_t i = 0; i < count; ++i) {
    if (i) out.push_back(' ');
    append_int(out, xy[2 * i]);
    out.push_back(',');
    append_int(out, -int32_t{xy[2 * i + 1]});
  }
  out += '"';
}

// A stroke is closed when it comes back to its first point round at least
// three distinct points.  Fewer enclose nothing (a dot, a track out and
// back): closed, they would lose the square caps that show their ends.
bool returns_to_start(const std::vector<int16_t>& xy) {
  const size_t n = xy.size() / 2;
  auto same = [&](size_t a, size_t b) {
    return xy[2 * a] == xy[2 * b] && xy[2 * a + 1] == xy[2 * b + 1];
  };
  if (n < 4 || !same(0, n - 1)) return false;
  size_t second = 1;
  while (second < n && same(second, 0)) ++second;
  for (size_t i = second + 1; i < n; ++i)
    if (!same(i, 0) && !same(i, second)) return true;
  return false;
}

}  // namespace

void append_int(std::string& out, int64_t v) {
  char digits[24];
  auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
  (void)ec;
  out.append(digits, end);
}

void append_escaped(std::string& out, std::string_view text) {
  for (char c : text) append_escaped_char(out, c);
}

void append_cp866_escaped(std::string& out, std::string_view cp866) {
  for (char ch : cp866) {
    const auto b = static_cast<uint8_t>(ch);
    if (b < 0x20 || b == 0x7F) continue;  // XML cannot hold most control bytes
    if (b < 0x80)
      append_escaped_char(out, ch);
    else
      append_utf8(out, kCp866High[b - 0x80]);
  }
}

// Every point widens the bounds by the margin.
void SvgShapes::points(const std::vector<int16_t>& xy, size_t count, int32_t margin) {
  append_points(out_, xy, count);
  for (size_t i = 0; i < count; ++i) bounds_.add(xy[2 * i], xy[2 * i + 1], margin);
}

// A closed stroke leaves out its repeated last point: the polygon joins its
// ends with a mitre, as at every other corner, where a polyline would put a
// square cap on each end and show a bump where they overlap.
void SvgShapes::stroke(const std::vector<int16_t>& xy, uint8_t width, bool dashed) {
  const bool closed = returns_to_start(xy);
  out_ += closed ? "<polygon" : "<polyline";
  points(xy, xy.size() / 2 - (closed ? 1 : 0), (width + 1) / 2);
  if (width == 0) {
    out_ += " class=\"hairline\" stroke-width=\"1\" vector-effect=\"non-scaling-stroke\"";
    if (dashed) out_ += " stroke-dasharray=\"6 4\"";
  } else {
    out_ += " stroke-width=\"";
    append_int(out_, width);
    out_ += '"';
    if (dashed) {
      // Square caps lengthen each dash by the width; the gap stays 2 w.
      out_ += " stroke-dasharray=\"";
      append_int(out_, 3 * width);
      out_ += ' ';
      append_int(out_, 3 * width);
      out_ += '"';
    }
  }
  out_ += "/>\n";
}

void SvgShapes::polygon(const std::vector<int16_t>& xy) {
  out_ += "<polygon";
  points(xy, xy.size() / 2, 0);
  out_ += " fill=\"currentColor\" stroke=\"none\"/>\n";
}

void SvgShapes::filled_outlines(const std::vector<Outline>& outlines) {
  if (outlines.empty()) return;
  out_ += "<path class=\"outline-fill\" d=\"";
  for (const Outline& o : outlines) {
    for (size_t i = 0; i + 1 < o.size(); ++i) {
      out_.push_back(i ? 'L' : 'M');
      append_int(out_, o[i].x);
      out_.push_back(' ');
      append_int(out_, -int32_t{o[i].y});
      bounds_.add(o[i].x, o[i].y);
    }
    out_.push_back('Z');
  }
  out_ += "\" fill=\"currentColor\" fill-rule=\"nonzero\" stroke=\"none\"/>\n";
}

// Black in the mask hides what the colour drew before; what it draws later
// paints over the void.  The outline inherits fill="none" and the mask's
// white stroke; plain dash ends, as square caps would close the gaps.
void SvgShapes::cut_out(const std::vector<int16_t>& xy) {
  out_ += "<polygon class=\"void-edge\"";
  append_points(out_, xy, xy.size() / 2);
  out_ +=
      " stroke-width=\"2\" vector-effect=\"non-scaling-stroke\" stroke-dasharray=\"6 4\""
      " stroke-linecap=\"butt\"/>\n<polygon class=\"void\"";
  points(xy, xy.size() / 2, 0);
  out_ += " fill=\"#000\" stroke=\"none\"/>\n";
}

void SvgShapes::box(Point a, Point b) {
  const int32_t left = std::min(a.x, b.x), right = std::max(a.x, b.x);
  const int32_t bottom = std::min(a.y, b.y), top = std::max(a.y, b.y);
  out_ += "<rect x=\"";
  append_int(out_, left);
  out_ += "\" y=\"";
  append_int(out_, -top);
  out_ += "\" width=\"";
  append_int(out_, right - left);
  out_ += "\" height=\"";
  append_int(out_, top - bottom);
  out_ += "\" fill=\"currentColor\" stroke=\"none\"/>\n";
  bounds_.add(left, bottom);
  bounds_.add(right, top);
}

void SvgShapes::flash(uint8_t aperture, uint8_t orientation, const std::vector<int16_t>& xy) {
  out_ += "<g class=\"flash\"><title>aperture ";
  append_int(out_, aperture);
  if (orientation) {
    out_ += ", orientation ";
    append_int(out_, orientation);
  }
  out_ += "</title>";
  for (size_t i = 0; i + 1 < xy.size(); i += 2) {
    out_ += "<use xlink:href=\"#flash-mark\" x=\"";
    append_int(out_, xy[i]);
    out_ += "\" y=\"";
    append_int(out_, -int32_t{xy[i + 1]});
    out_ += "\"/>";
    bounds_.add(xy[i], xy[i + 1]);
  }
  out_ += "</g>\n";
}

void SvgShapes::text(std::string_view cp866, const std::vector<std::vector<int16_t>>& strokes) {
  if (strokes.empty()) return;
  out_ += "<g class=\"text\"><title>";
  append_cp866_escaped(out_, cp866);
  out_ += "</title>\n";
  for (const std::vector<int16_t>& xy : strokes) stroke(xy, 0, false);
  out_ += "</g>\n";
}

}  // namespace mox
