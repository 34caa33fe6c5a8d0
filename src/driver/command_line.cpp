// command_line.cpp - option words and file names.
#include "driver/command_line.h"

#include "driver/config_file.h"
#include "run/run.h"
#include "base/run_abort.h"

namespace mox {

const char* const kCommandLineError = "\n *** Delected errors in command line ***\n\n";

const char* const kHelpText =
    "\n"
    " Usage:\n"
    "    MOX10 [<filename.plt>] [<output.ext>] [options]\n"
    "        options:\n"
    "         -A        - AutoCAD DXB output format\n"
    "         -C<conf>  - configuration file of MOX11, MOX12 or MOX13\n"
    "         -D        - dump information\n"
    "         -F        - MOX PCB output format\n"
    "         -H        - HELP message\n"
    "         -J        - contour information\n"
    "         -K        - contour & hide information\n"
    "         -N        - create contour coordinate table & numeration\n"
    "         -M        - mirror by X\n"
    "         -Q        - sort information\n"
    "         -R        - rotate 90 degree\n"
    "         -S<scale> - scale of drawing\n"
    "         -T<step>  - polyline step check\n"
    "         -Z<step>  - hatch contours\n"
    "\n"
    " Examples:\n"
    "\n"
    "    MOX10 -A test.plt test.dxb -S2.5 -OR -MX\n"
    "    MOX10 test.plt -Q -S4 -Cmox13.cfg\n";

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The longest run of digits at pos, value x 10 + digit in 16 bits.
uint16_t read_number(std::string_view word, size_t& pos) {
  uint16_t value = 0;
  while (pos < word.size() && is_digit(word[pos]))
    value = uwrap16(value * 10u + static_cast<uint32_t>(word[pos++] - '0'));
  return value;
}

// A leading '/' makes an option only in a word without a further '/', so
// absolute paths stay file names.
bool is_option(std::string_view word) {
  if (word.empty()) return false;
  if (word[0] == '-') return true;
  return word[0] == '/' && word.find('/', 1) == std::string_view::npos;
}

// The scale words are unsigned 16-bit: a numerator (its decimals
// appended) beyond 65535 or more than four decimals has no word to go in.
// Such a scale is kept as 0, which the settled scale refuses exactly like
// a scale of 0, instead of wrapping silently to another scale.
void parse_scale(RunOptions& o, std::string_view word) {
  constexpr uint32_t kMaxNumerator = 65535;
  constexpr uint32_t kMaxDenominator = 10000;
  uint32_t num = 0;
  uint32_t den = 1;
  bool fits = true;
  auto take_digit = [&](char c) {
    num = num * 10 + static_cast<uint32_t>(c - '0');
    fits = fits && num <= kMaxNumerator;
    if (!fits) num = kMaxNumerator + 1;  // stays beyond, never wraps
  };
  size_t pos = 2;
  while (pos < word.size() && is_digit(word[pos])) take_digit(word[pos++]);
  if (pos < word.size() && word[pos] == '.') {
    ++pos;
    while (pos < word.size() && is_digit(word[pos])) {
      take_digit(word[pos++]);
      if (den <= kMaxDenominator) den *= 10;
      fits = fits && den <= kMaxDenominator;
    }
  }
  o.scale_num = fits ? static_cast<uint16_t>(num) : uint16_t{0};
  o.scale_den = fits ? static_cast<uint16_t>(den) : uint16_t{1};
}

void parse_hatch(RunOptions& o, std::string_view word) {
  size_t pos = 2;
  int32_t sign = 1;
  if (pos < word.size() && word[pos] == '-') {
    sign = -1;
    ++pos;
  }
  uint16_t step = read_number(word, pos);
  if (step == 0) step = 30;
  o.hatch_step = wrap16(sign * static_cast<int32_t>(step));
  o.hatch_attribute = pos < word.size() ? 1 : 0;
  o.contour_mode = 1;
}

void load_config(Run& run, std::string_view word) {
  switch (load_configuration_file(std::string(word.substr(2)), run.text)) {
    case ConfigStatus::Loaded:
      return;
    case ConfigStatus::NotFound:
      abort_usage(" *** Configuration file not found ***\n");
    case ConfigStatus::InvalidFormat:
      abort_usage(" *** Invalid configuration file format ***\n");
  }
}

void parse_option(Run& run, std::string_view word) {
  RunOptions& o = run.options;
  if (word.size() < 2) abort_usage(kCommandLineError);
  size_t pos = 2;
  switch (word[1]) {
    case 'A': case 'a': o.dxb_output = 1; break;
    case 'C': case 'c': load_config(run, word); break;
    case 'D': case 'd': o.dump_level = word.size() == 2 ? 1 : 2; break;
    case 'F': case 'f': o.pcb_output = 1; break;
    case 'H': case 'h': throw RunAbort{"", kStatusOk, true};
    case 'J': case 'j': o.contour_mode = 1; break;
    case 'K': case 'k': o.contour_mode = 1; o.hide = 1; break;
    case 'M': case 'm': o.mirror_x = 1; break;
    case 'N': case 'n': {
      uint16_t height = read_number(word, pos);
      o.contour_number = 1;
      o.label_height = height ? height : 40;
      o.contour_mode = 1;
      break;
    }
    case 'Q': case 'q': o.sort = 1; break;
    case 'R': case 'r': o.rotate = 1; break;
    case 'S': case 's': parse_scale(o, word); break;
    case 'T': case 't': o.poly_step = static_cast<int16_t>(read_number(word, pos)); break;
    case 'V': case 'v': o.unit_conversion = 1; break;
    case 'Z': case 'z': parse_hatch(o, word); break;
    default: abort_usage(kCommandLineError);
  }
}

}  // namespace

std::vector<std::string> split_prompt_line(std::string_view line) {
  std::vector<std::string> words;
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 0x20; };
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && blank(line[i])) ++i;
    size_t start = i;
    while (i < line.size() && !blank(line[i])) ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

void parse_words(Run& run, const std::vector<std::string>& words) {
  RunOptions& o = run.options;
  o.input_name.reset();
  o.output_name.reset();
  for (const std::string& word : words) {
    if (is_option(word)) {
      parse_option(run, word);
    } else if (!o.input_name) {
      o.input_name = word;
    } else if (!o.output_name) {
      o.output_name = word;
    } else {
      abort_usage(kCommandLineError);
    }
  }
}

}  // namespace mox
