// text/plot_text.cpp - assembling plot text into plot files and plot files into text.
//
// The assembler reads one kadr per line and fails at the first faulty line
// with its number.  The disassembler frames the file exactly as the kadr
// reader does, so each line is one kadr the reader would see, and chooses a
// spelling for every payload that assembles back into the same bytes.
#include "converters/text/plot_text.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <system_error>
#include <utility>

#include "plot/kadr_types.h"
#include "base/word16.h"

namespace mox {

PlotTextError::PlotTextError(int line_number, const std::string& message)
    : std::runtime_error("line " + std::to_string(line_number) + ": " + message),
      line(line_number) {}

PlotTextError::PlotTextError(int line_number, int column_number, const std::string& message)
    : std::runtime_error("line " + std::to_string(line_number) + ", column " +
                         std::to_string(column_number) + ": " + message),
      line(line_number),
      column(column_number) {}

namespace {

// Bytes of a layer record and of its name.
constexpr size_t kLayerBytes = 8;
constexpr size_t kLayerNameBytes = 6;
// Payload words of a WINDOW before its layer records, and of a TEXT before
// its string.
constexpr size_t kWindowHeadWords = 8;
constexpr size_t kTextHeadWords = 4;

[[noreturn]] void fail(int line, const std::string& message) {
  throw PlotTextError(line, message);
}
[[noreturn]] void fail_at(int line, size_t column, const std::string& message) {
  throw PlotTextError(line, static_cast<int>(column), message);
}

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string upper(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string quoted(std::string_view s) { return "\"" + std::string(s) + "\""; }

constexpr char kHexDigits[] = "0123456789ABCDEF";

// 0x and `digits` upper-case hex digits.
void put_hex(std::string& out, uint32_t value, int digits) {
  out += "0x";
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4)
    out += kHexDigits[(value >> shift) & 0xF];
}

// ---- lines into tokens ----------------------------------------------------

struct Token {
  std::string text;     // as written; for a string, its bytes with escapes resolved
  bool string = false;  // written in double quotes
  size_t column = 0;    // where it begins in its line, from 1
  std::vector<size_t> byte_columns;  // a string's: where each byte is written
};

// Reads the string whose opening quote is at line[i] into the token's
// bytes, noting where each is written; returns the index just past its
// closing quote.
size_t read_string(std::string_view line, size_t i, int line_no, Token& token) {
  std::string& bytes = token.text;
  for (++i;; ++i) {
    if (i >= line.size()) fail(line_no, "missing closing quote");
    char c = line[i];
    if (c == '"') return i + 1;
    token.byte_columns.push_back(i + 1);
    if (c != '\\') {
      bytes += c;
      continue;
    }
    if (++i >= line.size()) fail(line_no, "missing closing quote");
    c = line[i];
    if (c == '"' || c == '\\') {
      bytes += c;
    } else if (c == 'x' || c == 'X') {
      const int hi = i + 1 < line.size() ? hex_digit(line[i + 1]) : -1;
      const int lo = i + 2 < line.size() ? hex_digit(line[i + 2]) : -1;
      if (hi < 0 || lo < 0) fail(line_no, "\\x in a string needs two hex digits");
      bytes += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      fail(line_no, std::string("unknown escape \\") + c +
                        " in a string (use \\\", \\\\ or \\xNN)");
    }
  }
}

std::vector<Token> split_line(std::string_view line, int line_no) {
  std::vector<Token> tokens;
  size_t i = 0;
  while (i < line.size()) {
    if (is_blank(line[i])) {
      ++i;
      continue;
    }
    if (line[i] == '#') break;
    Token token;
    token.column = i + 1;
    if (line[i] == '"') {
      token.string = true;
      i = read_string(line, i, line_no, token);
      if (i < line.size() && !is_blank(line[i]) && line[i] != '#')
        fail(line_no, "a blank must follow the closing quote of a string");
    } else {
      const size_t start = i;
      while (i < line.size() && !is_blank(line[i]) && line[i] != '#' && line[i] != '"') ++i;
      token.text = std::string(line.substr(start, i - start));
      if (i < line.size() && line[i] == '"')
        fail(line_no, "quote inside " + quoted(token.text) +
                          "; a string must stand apart from other tokens");
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

// ---- numbers --------------------------------------------------------------

// A decimal integer (with an optional '-') or a 0x hex one; none when
// malformed.  A value beyond 64 bits comes back as the extreme of its sign,
// so that every range check rejects it.
std::optional<int64_t> parse_integer(std::string_view s) {
  const char* end = s.data() + s.size();
  if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint64_t v = 0;
    const auto [p, ec] = std::from_chars(s.data() + 2, end, v, 16);
    if (p != end) return std::nullopt;
    if (ec == std::errc::result_out_of_range) return std::numeric_limits<int64_t>::max();
    if (ec != std::errc{}) return std::nullopt;
    if (v > static_cast<uint64_t>(std::numeric_limits<int64_t>::max()))
      return std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(v);
  }
  int64_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), end, v, 10);
  if (p != end) return std::nullopt;
  if (ec == std::errc::result_out_of_range)
    return s[0] == '-' ? std::numeric_limits<int64_t>::min()
                       : std::numeric_limits<int64_t>::max();
  if (ec != std::errc{}) return std::nullopt;
  return v;
}

// The number `text` within lo..hi; `what` names it in the messages
// ("bad number \"1x\"", "number 70000 is out of range -32768..65535").
int64_t number_in(int line, std::string_view text, const std::string& what, int64_t lo,
                  int64_t hi) {
  const std::optional<int64_t> v = parse_integer(text);
  if (!v) fail(line, "bad " + what + " " + quoted(text));
  if (*v < lo || *v > hi)
    fail(line, what + " " + std::string(text) + " is out of range " + std::to_string(lo) +
                   ".." + std::to_string(hi));
  return *v;
}

// A 16-bit word, written signed or unsigned.
uint16_t word_in(int line, std::string_view text, const std::string& what) {
  return uwrap16(static_cast<uint32_t>(number_in(line, text, what, -32768, 65535)));
}

uint8_t byte_in(int line, std::string_view text, const std::string& what, int64_t lo) {
  return static_cast<uint8_t>(number_in(line, text, what, lo, 255));
}

// ---- kadrs ------------------------------------------------------------------

struct KadrText {
  uint16_t type = 0;
  std::optional<uint8_t> low, high;  // bytes of the attribute word, once set
  std::vector<uint16_t> payload;
  // Where each payload word is written: the column of its token, of a
  // point's y, or of a string's byte that makes the word's high byte.
  std::vector<size_t> columns;
  bool has_string = false;
  size_t string_begin = 0, string_end = 0;  // the payload words of the string

  void push(uint16_t word, size_t column) {
    payload.push_back(word);
    columns.push_back(column);
  }
};

std::string kadr_label(uint16_t type) {
  const std::string_view name = kadr_name(type);
  if (!name.empty()) return std::string(name);
  std::string s;
  put_hex(s, type, 4);
  return s;
}

// Packs bytes into little-endian words, a zero byte completing the last;
// `column_of(i)` is where byte i is written.
template <class ColumnOf>
void push_bytes(KadrText& k, const std::string& bytes, ColumnOf column_of) {
  for (size_t i = 0; i < bytes.size(); i += 2) {
    const auto lo = static_cast<uint8_t>(bytes[i]);
    const bool has_hi = i + 1 < bytes.size();
    const auto hi = has_hi ? static_cast<uint8_t>(bytes[i + 1]) : uint8_t{0};
    k.push(static_cast<uint16_t>(lo | (hi << 8)), column_of(has_hi ? i + 1 : i));
  }
}

void set_byte(std::optional<uint8_t>& slot, uint8_t value, const char* which, int line) {
  if (slot) fail(line, std::string("the ") + which + " byte of the attribute is set twice");
  slot = value;
}

// t=, w=, attr= and the names COLOR and FLSH give the two bytes.
void read_attribute(KadrText& k, std::string_view token, size_t eq, int line) {
  const std::string key = lower(token.substr(0, eq));
  const std::string_view value = token.substr(eq + 1);
  if (key == "attr") {
    const uint16_t word = word_in(line, value, "attribute word");
    set_byte(k.low, static_cast<uint8_t>(word & 0xFF), "low", line);
    set_byte(k.high, static_cast<uint8_t>(word >> 8), "high", line);
    return;
  }
  bool low = false;
  if (key == "t" || key == "w") {
    low = key == "t";
  } else if (key == "c") {
    if (k.type != kadr::COLOR) fail(line, "c= is for COLOR kadrs only");
  } else if (key == "apr" || key == "or") {
    if (k.type != kadr::FLSH) fail(line, key + "= is for FLSH kadrs only");
    low = key == "apr";
  } else {
    fail(line, "unknown attribute " + quoted(std::string(token.substr(0, eq + 1))) +
                   " (use t=, w= or attr=; c= for COLOR; apr=, or= for FLSH)");
  }
  set_byte(low ? k.low : k.high, byte_in(line, value, "value of " + key + "=", 0),
           low ? "low" : "high", line);
}

// layer:NAME:COLOUR:NUMBER, the 8 bytes of one layer record of a WINDOW.
void read_layer(KadrText& k, std::string_view token, size_t column, int line) {
  if (k.type != kadr::WINDOW) fail(line, "a layer record belongs in a WINDOW kadr");
  std::vector<std::string_view> parts;
  std::string_view rest = token.substr(token.find(':') + 1);
  for (size_t colon; (colon = rest.find(':')) != std::string_view::npos;) {
    parts.push_back(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }
  parts.push_back(rest);
  if (parts.size() != 3)
    fail(line, "bad layer record " + quoted(token) + " (write layer:NAME:COLOUR:NUMBER)");
  if (parts[0].size() > kLayerNameBytes)
    fail(line, "layer name " + quoted(parts[0]) + " is longer than 6 characters");
  std::string record(parts[0]);
  record.resize(kLayerNameBytes, '\0');
  record += static_cast<char>(byte_in(line, parts[1], "layer colour", -128));
  record += static_cast<char>(byte_in(line, parts[2], "layer number", -128));
  push_bytes(k, record, [column](size_t) { return column; });
}

// "..." in a TEXT: its bytes and the terminating zero.
void read_string_token(KadrText& k, const Token& token, int line) {
  if (k.type != kadr::TEXT) fail(line, "a string belongs in a TEXT kadr");
  // The terminating zero stands where the closing quote is.
  const size_t closing = token.byte_columns.empty() ? token.column + 1
                                                    : token.byte_columns.back() + 1;
  if (!k.has_string) k.string_begin = k.payload.size();
  push_bytes(k, token.text + '\0', [&token, closing](size_t i) {
    return i < token.byte_columns.size() ? token.byte_columns[i] : closing;
  });
  k.string_end = k.payload.size();
  k.has_string = true;
}

// x,y: two words.
void read_point(KadrText& k, std::string_view token, size_t column, size_t comma, int line) {
  const std::string_view x = token.substr(0, comma);
  const std::string_view y = token.substr(comma + 1);
  if (x.empty() || y.empty() || y.find(',') != std::string_view::npos)
    fail(line, "bad point " + quoted(token) + " (a point is x,y)");
  k.push(word_in(line, x, "coordinate"), column);
  k.push(word_in(line, y, "coordinate"), column + comma + 1);
}

void read_payload_token(KadrText& k, const Token& token, int line) {
  const std::string& s = token.text;
  if (token.string) {
    read_string_token(k, token, line);
  } else if (lower(s.substr(0, 6)) == "layer:") {
    read_layer(k, s, token.column, line);
  } else if (const size_t eq = s.find('='); eq != std::string::npos) {
    read_attribute(k, s, eq, line);
  } else if (const size_t comma = s.find(','); comma != std::string::npos) {
    read_point(k, s, token.column, comma, line);
  } else {
    k.push(word_in(line, s, "number"), token.column);
  }
}

std::string signed_and_hex(uint16_t word) {
  std::string s = std::to_string(static_cast<int16_t>(word)) + " = ";
  put_hex(s, word, 4);
  return s;
}

// A reader takes every unit whose first word is a type word for the header
// of a new kadr: such a word inside a payload would split the kadr, and a
// type word outside that range would join it to the kadr before.  Neither
// is written.
void check_framing(const KadrText& k, const Token& first, bool first_in_file, int line) {
  if (!first_in_file && !is_header_word(k.type))
    fail_at(line, first.column,
            "type word " + signed_and_hex(k.type) +
                " does not begin a kadr: only the first kadr of a file may have a type word "
                "outside 0x8001..0x82FF");
  for (size_t i = 0; i < k.payload.size(); i += 2) {
    const uint16_t word = k.payload[i];
    if (!is_header_word(word)) continue;
    if (i >= k.string_begin && i < k.string_end) {
      std::string byte;
      put_hex(byte, word >> 8, 2);
      fail_at(line, k.columns[i],
              "string byte " + byte +
                  " falls on the second byte of a 4-byte unit, which makes the unit begin "
                  "with the type word " + signed_and_hex(word) +
                  " and a reader would end the kadr there (start the string one byte "
                  "earlier or later, or give the character a TEXT kadr of its own)");
    }
    fail_at(line, k.columns[i],
            "word " + signed_and_hex(word) +
                " begins a 4-byte unit of the payload, where a reader takes it for the type "
                "word of a new kadr (the first word of a unit must lie outside "
                "-32767..-32001 = 0x8001..0x82FF)");
  }
}

// The type word of the first token: a name or a number.
uint16_t read_type(const Token& first, int line) {
  if (first.string) fail(line, "a line must begin with a kadr name, a type word or BYTES");
  if (const std::optional<uint16_t> type = kadr_type_by_name(upper(first.text))) return *type;
  const char c = first.text[0];
  if ((c >= '0' && c <= '9') || c == '-')
    return static_cast<uint16_t>(number_in(line, first.text, "type word", 0, 65535));
  fail(line, "unknown kadr name " + quoted(first.text));
}

void assemble_kadr(const std::vector<Token>& tokens, int line, std::vector<uint8_t>& out) {
  KadrText k;
  k.type = read_type(tokens[0], line);
  for (size_t i = 1; i < tokens.size(); ++i) read_payload_token(k, tokens[i], line);
  if (k.payload.size() % 2 != 0) {
    if (!k.has_string)
      fail(line, kadr_label(k.type) + " kadr has an odd number of payload words (" +
                     std::to_string(k.payload.size()) +
                     "); a kadr is made of whole 4-byte units");
    k.push(0, 0);  // the string's kadr is filled out to a whole unit
  }
  check_framing(k, tokens[0], out.empty(), line);
  const size_t at = out.size();
  out.resize(at + 4 + 2 * k.payload.size());
  store_u16(&out[at], k.type);
  store_u16(&out[at + 2], static_cast<uint16_t>(k.low.value_or(0) | (k.high.value_or(0) << 8)));
  for (size_t i = 0; i < k.payload.size(); ++i) store_u16(&out[at + 4 + 2 * i], k.payload[i]);
}

void assemble_bytes(const std::vector<Token>& tokens, int line, std::vector<uint8_t>& out) {
  for (size_t i = 1; i < tokens.size(); ++i) {
    if (tokens[i].string) fail(line, "BYTES takes byte values 0..255, not strings");
    out.push_back(byte_in(line, tokens[i].text, "byte", 0));
  }
}

// ---- disassembly --------------------------------------------------------

void put_words(std::string& out, const uint8_t* payload, size_t from, size_t to) {
  for (size_t i = from; i < to; ++i) out += " " + std::to_string(load_s16(payload + 2 * i));
}

void put_points(std::string& out, const uint8_t* payload, size_t words) {
  for (size_t i = 0; i + 1 < words; i += 2)
    out += " " + std::to_string(load_s16(payload + 2 * i)) + "," +
           std::to_string(load_s16(payload + 2 * i + 2));
}

void put_attribute(std::string& out, uint16_t type, uint16_t attr) {
  const std::string low = std::to_string(attr & 0xFF);
  const std::string high = std::to_string(attr >> 8);
  if (type == kadr::COLOR)
    out += " t=" + low + " c=" + high;
  else if (type == kadr::FLSH)
    out += " apr=" + low + " or=" + high;
  else
    out += " t=" + low + " w=" + high;
}

// Bytes a layer name may show as they are: the assembler splits a layer
// record at ':' and a line at '#', '"' and blanks.
bool is_name_byte(uint8_t b) {
  return b > 0x20 && b < 0x7F && b != ':' && b != '#' && b != '"';
}

// A layer record shows as layer:... when its name is printable and zero-padded.
bool layer_printable(const uint8_t* record) {
  size_t n = 0;
  while (n < kLayerNameBytes && record[n] != 0) {
    if (!is_name_byte(record[n])) return false;
    ++n;
  }
  for (; n < kLayerNameBytes; ++n)
    if (record[n] != 0) return false;
  return true;
}

void put_layer(std::string& out, const uint8_t* record) {
  out += " layer:";
  for (size_t i = 0; i < kLayerNameBytes && record[i] != 0; ++i)
    out += static_cast<char>(record[i]);
  out += ":" + std::to_string(record[6]) + ":" + std::to_string(record[7]);
}

void put_window(std::string& out, const uint8_t* payload, size_t words) {
  if (words < kWindowHeadWords) return put_words(out, payload, 0, words);
  put_words(out, payload, 0, kWindowHeadWords);
  const size_t record_words = kLayerBytes / 2;
  size_t i = kWindowHeadWords;
  for (; i + record_words <= words; i += record_words) {
    if (layer_printable(payload + 2 * i))
      put_layer(out, payload + 2 * i);
    else
      put_words(out, payload, i, i + record_words);
  }
  put_words(out, payload, i, words);
}

void put_string(std::string& out, const uint8_t* bytes, size_t n) {
  out += " \"";
  for (size_t i = 0; i < n; ++i) {
    const uint8_t b = bytes[i];
    if (b == '"' || b == '\\') {
      out += '\\';
      out += static_cast<char>(b);
    } else if (b >= 0x20 && b < 0x7F) {
      out += static_cast<char>(b);
    } else {
      out += "\\x";
      out += kHexDigits[b >> 4];
      out += kHexDigits[b & 0xF];
    }
  }
  out += '"';
}

// The string shows as "..." when it ends in a zero byte within the payload
// and a filling byte after it, if any, is zero: exactly what the assembler
// makes of it.  A last zero word behind it is left to the assembler's
// filling-out of the kadr.
void put_text(std::string& out, const uint8_t* payload, size_t words) {
  const size_t bytes = 2 * words;
  const size_t start = 2 * kTextHeadWords;
  size_t zero = start;
  while (zero < bytes && payload[zero] != 0) ++zero;
  const bool shown = zero < bytes && ((zero - start) % 2 == 1 || payload[zero + 1] == 0);
  if (!shown) return put_words(out, payload, 0, words);
  put_words(out, payload, 0, kTextHeadWords);
  put_string(out, payload + start, zero - start);
  const size_t after = (zero + 2) / 2;  // first word behind the string
  size_t end = words;
  if (end > after && load_u16(payload + 2 * (end - 1)) == 0) --end;
  put_words(out, payload, after, end);
}

void put_payload(std::string& out, uint16_t type, const uint8_t* payload, size_t words) {
  switch (type) {
    case kadr::LINE:
    case kadr::POLY:
    case kadr::PVOID:
    case kadr::FLSH:
      return put_points(out, payload, words);
    case kadr::WINDOW:
      return put_window(out, payload, words);
    case kadr::TEXT:
      return put_text(out, payload, words);
    default:
      return put_words(out, payload, 0, words);
  }
}

void put_kadr(std::string& out, const uint8_t* kadr, size_t payload_words) {
  const uint16_t type = load_u16(kadr);
  const uint16_t attr = load_u16(kadr + 2);
  const std::string_view name = kadr_name(type);
  if (name.empty()) {
    put_hex(out, type, 4);
    out += " attr=";
    put_hex(out, attr, 4);
    put_words(out, kadr + 4, 0, payload_words);
  } else {
    out += name;
    put_attribute(out, type, attr);
    put_payload(out, type, kadr + 4, payload_words);
  }
  out += '\n';
}

}  // namespace

std::vector<uint8_t> assemble_plot(std::string_view text) {
  std::vector<uint8_t> out;
  int line_no = 0;
  while (!text.empty()) {
    ++line_no;
    const size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const std::vector<Token> tokens = split_line(line, line_no);
    if (tokens.empty()) continue;
    if (!tokens[0].string && upper(tokens[0].text) == "BYTES")
      assemble_bytes(tokens, line_no, out);
    else
      assemble_kadr(tokens, line_no, out);
  }
  return out;
}

std::string disassemble_plot(const std::vector<uint8_t>& bytes) {
  std::string out;
  const size_t units = bytes.size() / kUnitBytes;
  size_t start = 0;  // first unit of the current kadr
  for (size_t u = 1; u <= units; ++u) {
    if (u < units && !is_header_word(load_u16(&bytes[kUnitBytes * u]))) continue;
    put_kadr(out, &bytes[kUnitBytes * start], 2 * (u - start) - 2);
    start = u;
  }
  if (const size_t tail = bytes.size() % kUnitBytes; tail != 0) {
    out += "BYTES";
    for (size_t i = bytes.size() - tail; i < bytes.size(); ++i) {
      out += ' ';
      put_hex(out, bytes[i], 2);
    }
    out += '\n';
  }
  return out;
}

}  // namespace mox
