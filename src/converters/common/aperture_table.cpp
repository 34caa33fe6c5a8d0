// common/aperture_table.cpp - reading the aperture table text: one aperture a line,
// its number, its shape and its sizes in plot units or a physical unit.
#include "converters/common/aperture_table.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace mox {

namespace {

// Splits a line (without its comment) into words apart by blanks.
std::vector<std::string_view> words_of(std::string_view line) {
  // The words are views into the caller's text, nothing is copied, so they may be used only while
  // that text lives.
  std::vector<std::string_view> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    const size_t start = i;
    while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i]))) ++i;
    // Blanks at the end of a line leave start at line.size(), and this test keeps them from adding
    // an empty word.
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

// A whole word as a finite decimal number; the rest of the word, if any,
// is left in `rest`.
bool leading_number(std::string_view word, double& value, std::string_view& rest) {
  const char* first = word.data();
  const char* last = word.data() + word.size();
  if (first != last && *first == '+') ++first;  // from_chars takes no '+'
  // The fixed format takes no exponent: "1e3" reads as 1 and leaves "e3", which parse_length then
  // refuses as a unit. from_chars also accepts "inf" and "nan", hence the isfinite test.
  const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::fixed);
  if (ec != std::errc() || end == first || !std::isfinite(value)) return false;
  rest = std::string_view(end, static_cast<size_t>(last - end));
  return true;
}

// The sizes are compared first, so one index serves both views. The casts matter because tolower
// is undefined for a negative char.
bool equal_ignoring_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// A positive size: plot units, or a length with its unit glued on.
bool parse_length(std::string_view word, ApertureLength& out) {
  double value = 0;
  std::string_view unit;
  // Zero and negative sizes are refused here, before the unit is looked at.
  if (!leading_number(word, value, unit) || !(value > 0)) return false;
  struct Unit {
    const char* name;
    double mm;
  };
  // Millimetres in one of each unit: "40mil" becomes 40 * 0.0254 = 1.016 mm.
  static constexpr Unit kUnits[] = {{"mm", 1.0}, {"um", 0.001}, {"mil", 0.0254}, {"in", 25.4}};
  // A bare number stays in plot units and is marked so. The scale is not known here; in_units
  // applies it later, and only to millimetre values.
  if (unit.empty()) {
    out = ApertureLength{value, false};
    return true;
  }
  for (const Unit& u : kUnits) {
    if (equal_ignoring_case(unit, u.name)) {
      const double mm = value * u.mm;
      // The product is tested again because scaling can push a tiny value down to zero or a huge
      // one up to infinity.
      if (!(mm > 0) || !std::isfinite(mm)) return false;
      out = ApertureLength{mm, true};
      return true;
    }
  }
  return false;
}

// A whole number within [low, high], no unit.
bool parse_integer(std::string_view word, int32_t low, int32_t high, int32_t& out) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), value);
  // The whole word must be digits, with a minus sign at most: "3.5", "12x" and "+10" all fail. out
  // is written only on success.
  if (ec != std::errc() || end != word.data() + word.size()) return false;
  if (value < low || value > high) return false;
  out = value;
  return true;
}

struct ShapeWords {
  const char* name;
  ApertureShape shape;
  const char* expected;  // what follows the name
};

// parse_shape_words searches this table by name and then switches on the shape, so a new shape
// needs a row here and a case there. The third column is quoted in the error message.
constexpr ShapeWords kShapes[] = {
    {"circle", ApertureShape::Circle, "circle DIAMETER"},
    {"rectangle", ApertureShape::Rectangle, "rectangle WIDTH HEIGHT"},
    {"obround", ApertureShape::Obround, "obround WIDTH HEIGHT"},
    {"polygon", ApertureShape::Polygon, "polygon DIAMETER VERTICES(3-12) [ROTATION]"},
};

// from is the index of the shape's name: 1 in a table line, where the number comes first, and 0
// for a shape on its own. out is assigned only once every word has been accepted.
bool parse_shape_words(const std::vector<std::string_view>& words, size_t from, Aperture& out,
                       std::string& error) {
  if (from >= words.size()) {
    error = "expected a shape (circle, rectangle, obround or polygon)";
    return false;
  }
  const ShapeWords* found = nullptr;
  for (const ShapeWords& s : kShapes) {
    if (equal_ignoring_case(words[from], s.name)) found = &s;
  }
  if (!found) {
    error = "expected a shape (circle, rectangle, obround or polygon), not \"" +
            std::string(words[from]) + "\"";
    return false;
  }
  // For "11 rectangle 60 30" from is 1 and n is 4 - 1 - 1 = 2. Each case tests n before it indexes
  // words, and && stops there, so a short line never reads past the end.
  const size_t n = words.size() - from - 1;  // words after the shape name
  const std::string expected = std::string("expected \"") + found->expected +
                               "\", sizes positive, in plot units or with mm, um, mil or in";
  Aperture a;
  a.shape = found->shape;
  bool ok = false;
  switch (found->shape) {
    case ApertureShape::Circle:
      ok = n == 1 && parse_length(words[from + 1], a.x);
      break;
    case ApertureShape::Rectangle:
    case ApertureShape::Obround:
      ok = n == 2 && parse_length(words[from + 1], a.x) && parse_length(words[from + 2], a.y);
      break;
    case ApertureShape::Polygon: {
      ok = (n == 2 || n == 3) && parse_length(words[from + 1], a.x) &&
           parse_integer(words[from + 2], 3, 12, a.vertices);
      // The rotation is optional and stays 0 without a fourth word. It may be negative, but
      // nothing may be glued to it: "15deg" leaves "deg" in rest and fails.
      if (ok && n == 3) {
        std::string_view rest;
        ok = leading_number(words[from + 3], a.rotation, rest) && rest.empty();
      }
      break;
    }
  }
  if (!ok) {
    error = expected;
    return false;
  }
  out = a;
  return true;
}

}  // namespace

Aperture oriented(const Aperture& a, uint8_t quarter_turns) {
  Aperture turned = a;
  // Only the low two bits count, so 5 quarter turns act as 1.
  const int turns = quarter_turns & 3;
  switch (a.shape) {
    case ApertureShape::Circle:
      break;
    case ApertureShape::Rectangle:
    case ApertureShape::Obround:
      // Half a turn maps these two shapes onto themselves, so only odd turns change anything.
      if (turns & 1) std::swap(turned.x, turned.y);
      break;
    case ApertureShape::Polygon:
      // A rotation of 300 with 2 turns gives 480, reduced to 120. fmod keeps the sign of its
      // argument, so a negative sum stays negative: -100 with no turns remains -100.
      turned.rotation = std::fmod(a.rotation + 90.0 * turns, 360.0);
      break;
  }
  return turned;
}

std::string_view shape_name(ApertureShape shape) {
  switch (shape) {
    case ApertureShape::Circle: return "circle";
    case ApertureShape::Rectangle: return "rectangle";
    case ApertureShape::Obround: return "obround";
    case ApertureShape::Polygon: return "polygon";
  }
  // Reached only by a value outside the enumerators.
  return "circle";
}

bool ApertureTable::parse_shape(std::string_view text, Aperture& out, std::string& error) {
  // Without a '#' find gives npos, and substr then takes the whole text.
  const size_t hash = text.find('#');
  return parse_shape_words(words_of(text.substr(0, hash)), 0, out, error);
}

// The whole table is read before any entry is kept, so a faulty file leaves
// the table as it was.
bool ApertureTable::parse(std::string_view text, std::string& error) {
  std::array<std::optional<Aperture>, 256> read;
  size_t line_number = 0;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(pos, end - pos);
    // Steps over the newline. After a last line without one, pos is text.size() + 1, which also
    // ends the loop.
    pos = end + 1;
    // Counted before blank and comment lines are skipped, so the number in a message is the line's
    // place in the file.
    ++line_number;
    line = line.substr(0, line.find('#'));
    const std::vector<std::string_view> words = words_of(line);
    if (words.empty()) continue;
    const std::string where = "line " + std::to_string(line_number) + ": ";
    int32_t number = 0;
    if (!parse_integer(words[0], 0, 255, number)) {
      error = where + "expected an aperture number 0 to 255, not \"" + std::string(words[0]) + "\"";
      return false;
    }
    // parse_integer has held number to 0..255, so it is a valid index into the 256 entries.
    if (read[static_cast<size_t>(number)]) {
      error = where + "aperture " + std::to_string(number) + " is named twice";
      return false;
    }
    Aperture a;
    std::string why;
    if (!parse_shape_words(words, 1, a, why)) {
      error = where + why;
      return false;
    }
    read[static_cast<size_t>(number)] = a;
  }
  // The whole array is replaced: numbers the text does not name become empty, including those
  // given earlier through set().
  entries_ = read;
  return true;
}

}  // namespace mox
