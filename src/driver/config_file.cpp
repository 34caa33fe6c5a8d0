// config_file.cpp - loading the text settings from a -C configuration file.
//
// The file belongs to a sibling design program; we walk its comma-separated
// fields only far enough to find the six numbers that shape text strokes.
#include "driver/config_file.h"

#include <vector>

#include "base/run_abort.h"
#include "base/word16.h"
#include "platform/file_io.h"

namespace mox {

namespace {

// The configuration text is what fits in the kadr buffer, which holds no
// kadr yet while the command line is parsed.
constexpr size_t ConfigTextLimit = 8192;

// Commas before field 10, and again from after the 3 characters to the tail.
constexpr int FieldCommas = 9;

// Characters taken from field 10 right after its '.'.
constexpr size_t FractionDigits = 3;

constexpr int SettingCount = 6;

bool is_digit(uint8_t c) { return c >= '0' && c <= '9'; }

// The tail runs over printable ASCII (and DEL); a blank, a line end, a
// control character or a byte of 0x80 and above ends it.
bool is_tail_byte(uint8_t c) { return c >= 0x21 && c <= 0x7F; }

// Moves pos to the character after the count-th comma; false if the text ends first.
bool skip_commas(const uint8_t*& pos, const uint8_t* end, int count) {
  while (count > 0) {
    if (pos >= end) return false;
    if (*pos++ == ',') --count;
  }
  return true;
}

// Moves pos to the character after the next '.'; false if there is none.
bool skip_past_dot(const uint8_t*& pos, const uint8_t* end) {
  while (pos < end) {
    if (*pos++ == '.') return true;
  }
  return false;
}

const uint8_t* tail_end(const uint8_t* pos, const uint8_t* end) {
  while (pos < end && is_tail_byte(*pos)) ++pos;
  return pos;
}

// The 3 characters, a ',' and the tail, with one spare byte behind them so
// that a cursor stepping one past the last number still points into the array.
std::vector<uint8_t> join_numbers(const uint8_t* fraction, const uint8_t* tail,
                                  const uint8_t* tail_stop) {
  std::vector<uint8_t> joined(fraction, fraction + FractionDigits);
  joined.push_back(',');
  joined.insert(joined.end(), tail, tail_stop);
  joined.push_back(0);
  return joined;
}

// Six numbers from the joined string; those a short tail lacks read as 0.
TextSettings read_settings(const std::vector<uint8_t>& joined) {
  const uint8_t* cursor = joined.data();
  const uint8_t* end = joined.data() + joined.size() - 1;
  int16_t numbers[SettingCount];
  for (int16_t& n : numbers) n = static_cast<int16_t>(read_config_number(cursor, end));
  return TextSettings{numbers[0], numbers[1], numbers[2],
                      numbers[3], numbers[4], numbers[5]};
}

// The first ConfigTextLimit bytes of the file; a read error leaves no text.
std::vector<uint8_t> read_text(InputFile& file) {
  std::vector<uint8_t> text(ConfigTextLimit);
  try {
    text.resize(file.read(text.data(), text.size()));
  } catch (const RunAbort&) {
    text.clear();
  }
  return text;
}

}  // namespace

uint16_t read_config_number(const uint8_t*& cursor, const uint8_t* end) {
  if (cursor > end) return 0;
  uint16_t value = 0;
  while (cursor < end && is_digit(*cursor)) {
    value = uwrap16(uint32_t{value} * 10 + static_cast<uint32_t>(*cursor - '0'));
    ++cursor;
  }
  ++cursor;
  return value;
}

bool load_configuration(const uint8_t* text, size_t length, TextSettings& settings) {
  const uint8_t* end = text + length;
  const uint8_t* pos = text;
  if (!skip_commas(pos, end, FieldCommas)) return false;
  if (!skip_past_dot(pos, end)) return false;
  if (static_cast<size_t>(end - pos) < FractionDigits) return false;
  const uint8_t* fraction = pos;
  pos += FractionDigits;
  if (!skip_commas(pos, end, FieldCommas)) return false;
  settings = read_settings(join_numbers(fraction, pos, tail_end(pos, end)));
  return true;
}

ConfigStatus load_configuration_file(const std::string& name, TextSettings& settings) {
  InputFile file;  // a directory cannot be opened as one
  if (!file.open(name) && !file.open(name + ".cfg")) return ConfigStatus::NotFound;
  const std::vector<uint8_t> text = read_text(file);
  return load_configuration(text.data(), text.size(), settings) ? ConfigStatus::Loaded
                                                                : ConfigStatus::InvalidFormat;
}

}  // namespace mox
