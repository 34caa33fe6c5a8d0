// text/plot_summary.cpp - one pass over a plot, counting what it holds.
#include "converters/text/plot_summary.h"

#include <cstdio>

#include "plot/kadr_reader.h"
#include "plot/kadr_rule.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// The string therefore begins at byte 12 of the kadr: 4 bytes of type and attribute words, then 4
// words of 2 bytes.
constexpr int32_t kTextHeadWords = 4;  // x, y and two words before the string

// A string's bytes as the text form writes them: \" \\ and \xNN escaped.
std::string shown_string(const uint8_t* b, size_t n) {
  // The escapes must stay in step with put_string in plot_text.cpp, or a string would read
  // differently in the summary and in the plot text.
  std::string s;
  for (size_t i = 0; i < n; ++i) {
    const uint8_t c = b[i];
    if (c == '"' || c == '\\') {
      s += '\\';
      s += static_cast<char>(c);
    } else if (c >= 32 && c < 127) {
      s += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      s += hex;
    }
  }
  return s;
}

// A type without a name shows as 0x and four upper-case hex digits, the form put_kadr uses too.
std::string type_name(uint16_t type) {
  const std::string_view name = kadr_name(type);
  if (!name.empty()) return std::string(name);
  char hex[8];
  std::snprintf(hex, sizeof hex, "0x%04X", type);
  return hex;
}

// The backslashes of shown_string are escaped once more: byte 0x9F is \x9F there and \\x9F here,
// which a JSON parser turns back into \x9F. Bytes from 0x80 up, as in a file name, pass unchanged.
std::string json_string(const std::string& s) {
  std::string out = "\"";
  for (const char ch : s) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 32) {
      char esc[8];
      std::snprintf(esc, sizeof esc, "\\u%04x", c);
      out += esc;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string box_json(const int32_t* b) {
  return "[" + std::to_string(b[0]) + "," + std::to_string(b[1]) + "," + std::to_string(b[2]) +
         "," + std::to_string(b[3]) + "]";
}

}  // namespace

// The loop carries the current colour and the last window from kadr to kadr, so each kadr is
// judged by those before it. Every kadr counts in s.kadrs and in at most one of too_long, unknown,
// broken and outside.
PlotSummary summarise_plot(InputFile& input, Progress* progress) {
  PlotSummary s;
  s.bytes = static_cast<uint64_t>(input.length());
  KadrReader reader;
  reader.restart(input);
  KadrFrame frame;
  // Kadrs before the first COLOR are counted under colour 0.
  uint8_t colour = 0;
  bool window_set = false;
  int16_t window[4] = {0, 0, 0, 0};
  while (reader.next(frame)) {
    if (progress) progress->at(frame.position);
    ++s.kadrs;
    // Such a kadr is skipped before a view of it is taken, so it enters neither the type table nor
    // the extent.
    if (frame.too_long()) {
      ++s.too_long;
      continue;
    }
    const KadrView k = reader.view(frame);
    const uint16_t type = k.type();
    const KadrRule* rule = find_kadr_rule(type);
    // WINDOW is handled below without a rule, so the lack of one must not make it unknown.
    if (type != kadr::WINDOW && !rule) {
      ++s.unknown;
      ++s.per_type_colour[{type, colour}];
      continue;
    }
    const int32_t n = k.payload_length();
    if (type == kadr::WINDOW) {
      ++s.per_type_colour[{type, colour}];
      // A WINDOW of fewer than four words is counted by type but leaves the window before it in
      // force.
      if (n >= 4) {
        for (int i = 0; i < 4; ++i) window[i] = k.word(i);
        window_set = true;
        s.windows.push_back({window[0], window[1], window[2], window[3]});
      }
      continue;
    }
    // A kadr of a wrong length stays out of the type table and has no effect on later ones: a
    // broken COLOR does not change the colour.
    if (!fits_rule(*rule, n)) {
      ++s.broken;
      continue;
    }
    // Set before the count, so a COLOR kadr is listed under the colour it selects, not the one it
    // ends.
    if (type == kadr::COLOR) colour = k.w();
    ++s.per_type_colour[{type, colour}];
    if (type == kadr::FLSH) ++s.apertures[k.t()];
    if (type == kadr::TEXT && n > kTextHeadWords) {
      const uint8_t* b = k.bytes() + 4 + 2 * kTextHeadWords;
      // Seven payload words leave three for the string, so room is 6 bytes; the scan stops there
      // if no zero byte comes first.
      const size_t room = 2 * static_cast<size_t>(n - kTextHeadWords);
      size_t len = 0;
      while (len < room && b[len] != 0) ++len;
      s.texts.push_back(shown_string(b, len));
    }
    // A flag rather than a count, so a kadr with several points outside the window adds just one
    // to s.outside.
    bool outside = false;
    walk_rule(*rule, n, [&](int32_t i) {
      const int16_t x = k.word(i), y = k.word(i + 1);
      // The first point sets all four limits; starting from the zeros would pull the origin into
      // the extent. Points 100,200 and 50,300 give 50,200 to 100,300.
      if (!s.drawn) {
        s.extent[0] = s.extent[2] = x;
        s.extent[1] = s.extent[3] = y;
        s.drawn = true;
      }
      if (x < s.extent[0]) s.extent[0] = x;
      if (y < s.extent[1]) s.extent[1] = y;
      if (x > s.extent[2]) s.extent[2] = x;
      if (y > s.extent[3]) s.extent[3] = y;
      // A point on the window's edge is inside, and until a usable WINDOW has come no point is
      // outside. The extent takes in points outside as well.
      if (window_set && (x < window[0] || x > window[2] || y < window[1] || y > window[3]))
        outside = true;
      return true;
    }, [](int32_t) {});
    s.outside += outside;
  }
  return s;
}

std::string summary_text(const PlotSummary& s, const std::string& name) {
  std::string out = name + ": " + std::to_string(s.bytes) + " bytes, " +
                    std::to_string(s.kadrs) + " kadrs\n";
  for (const auto& w : s.windows)
    out += "window " + std::to_string(w[0]) + "," + std::to_string(w[1]) + " to " +
           std::to_string(w[2]) + "," + std::to_string(w[3]) + "\n";
  if (s.windows.empty()) out += "no window\n";
  if (s.drawn)
    out += "drawn " + std::to_string(s.extent[0]) + "," + std::to_string(s.extent[1]) + " to " +
           std::to_string(s.extent[2]) + "," + std::to_string(s.extent[3]) + "\n";
  else
    out += "nothing drawn\n";
  out += "kadrs by type and colour:\n";
  // The map's key order lists types by number and, within a type, colours ascending.
  for (const auto& [key, count] : s.per_type_colour)
    out += "  " + type_name(key.first) + " colour " + std::to_string(key.second) + ": " +
           std::to_string(count) + "\n";
  if (!s.apertures.empty()) {
    out += "apertures flashed:";
    for (const auto& [apr, count] : s.apertures)
      out += " " + std::to_string(apr) + " (" + std::to_string(count) + ")";
    out += "\n";
  }
  // The strings were escaped when collected, so a quote or line break in one cannot break up its
  // line.
  for (const std::string& t : s.texts) out += "text \"" + t + "\"\n";
  out += "would be dropped: " + std::to_string(s.outside) + " outside the window, " +
         std::to_string(s.unknown) + " of unknown type, " + std::to_string(s.too_long) +
         " too long, " + std::to_string(s.broken) + " of a wrong length\n";
  return out;
}

// The only newline is the one at the end, as control characters in strings are escaped; this keeps
// one object to a line for several plots.
std::string summary_json(const PlotSummary& s, const std::string& name) {
  std::string out = "{\"file\":" + json_string(name) + ",\"bytes\":" + std::to_string(s.bytes) +
                    ",\"kadrs\":" + std::to_string(s.kadrs) + ",\"windows\":[";
  for (size_t i = 0; i < s.windows.size(); ++i) {
    const int32_t w[4] = {s.windows[i][0], s.windows[i][1], s.windows[i][2], s.windows[i][3]};
    out += (i ? "," : "") + box_json(w);
  }
  // null tells a plot without points from one whose only point is 0,0, which gives [0,0,0,0].
  out += "],\"drawn\":" + (s.drawn ? box_json(s.extent) : std::string("null"));
  out += ",\"types\":[";
  bool first = true;
  for (const auto& [key, count] : s.per_type_colour) {
    // The std::string makes + a concatenation; two character pointers cannot be added.
    out += std::string(first ? "" : ",") + "{\"type\":" + json_string(type_name(key.first)) +
           ",\"colour\":" + std::to_string(key.second) + ",\"count\":" + std::to_string(count) +
           "}";
    first = false;
  }
  out += "],\"apertures\":{";
  first = true;
  for (const auto& [apr, count] : s.apertures) {
    // JSON keys must be strings, so the aperture number is quoted: three flashes of aperture 12
    // give "12":3.
    out += std::string(first ? "" : ",") + "\"" + std::to_string(apr) +
           "\":" + std::to_string(count);
    first = false;
  }
  out += "},\"texts\":[";
  for (size_t i = 0; i < s.texts.size(); ++i) out += (i ? "," : "") + json_string(s.texts[i]);
  out += "],\"dropped\":{\"outside\":" + std::to_string(s.outside) +
         ",\"unknown\":" + std::to_string(s.unknown) + ",\"too_long\":" +
         std::to_string(s.too_long) + ",\"wrong_length\":" + std::to_string(s.broken) + "}}\n";
  return out;
}

}  // namespace mox
