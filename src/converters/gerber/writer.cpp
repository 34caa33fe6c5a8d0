// gerber/writer.cpp - RS-274X syntax: blocks, modal interpolation, the
// aperture dictionary and the header written in front of the body.
#include "converters/gerber/writer.h"

#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace mox {

namespace {

// Gathers one layer's drawing calls into Gerber text and adds the header only when the file is
// written, because the number format and the aperture list are not settled until drawing ends. The
// drawing methods append to one body and share modal state: the selected aperture, the
// interpolation mode, the polarity and the current point. A select or mode change that would
// repeat the state is left out. An arc needs the current point set by an earlier call.
int64_t magnitude(int64_t v) { return v < 0 ? -v : v; }

}  // namespace

std::string gerber_millimetres(int64_t nanometres) {
  char text[40];
  // The sign is printed apart from the digits, as the whole millimetres alone would lose it:
  // -500000 divides to 0 and comes out as "-0.500000".
  const int64_t m = magnitude(nanometres);
  std::snprintf(text, sizeof text, "%s%lld.%06lld", nanometres < 0 ? "-" : "",
                static_cast<long long>(m / 1000000), static_cast<long long>(m % 1000000));
  return text;
}

std::string gerber_attribute_field(const std::string& text) {
  std::string out;
  for (char c : text) {
    const unsigned char u = static_cast<unsigned char>(c);
    out += (c == ',' || c == '*' || c == '%' || u < 32 || u == 127) ? '_' : c;
  }
  return out;
}

int GerberWriter::aperture(const std::string& template_text, int preferred) {
  const auto found = codes_.find(template_text);
  if (found != codes_.end()) return found->second;
  int code = preferred;
  // Reserved codes are passed over only in the search, so a preferred code may be one that
  // reserve() kept. With 10 defined and 11 reserved, a new aperture without a preference gets 12.
  if (code < 10 || definitions_.count(code)) {
    code = 10;
    while (definitions_.count(code) || reserved_.count(code)) ++code;
  }
  codes_.emplace(template_text, code);
  definitions_.emplace(code, template_text);
  return code;
}

int GerberWriter::circle_aperture(int64_t diameter_nm) {
  if (diameter_nm < 1) diameter_nm = 1;
  return aperture("C," + gerber_millimetres(diameter_nm));
}

void GerberWriter::select(int d_code) {
  if (d_code == current_) return;
  current_ = d_code;
  body_ += "D" + std::to_string(d_code) + "*\n";
}

void GerberWriter::coordinate(char axis, int64_t v) {
  if (magnitude(v) > extent_) extent_ = magnitude(v);
  body_ += axis;
  body_ += std::to_string(v);
}

void GerberWriter::interpolation(int mode) {
  if (mode == mode_) return;
  mode_ = mode;
  body_ += mode == 1 ? "G01*\n" : (mode == 2 ? "G02*\n" : "G03*\n");
}

void GerberWriter::move(GerberPoint p) {
  sync_polarity();
  coordinate('X', p.x);
  coordinate('Y', p.y);
  body_ += "D02*\n";
  at_ = p;
  at_known_ = true;
}

void GerberWriter::line_to(GerberPoint p) {
  sync_polarity();
  interpolation(1);
  coordinate('X', p.x);
  coordinate('Y', p.y);
  body_ += "D01*\n";
  at_ = p;
  drew_ = true;
}

void GerberWriter::arc_to(GerberPoint end, GerberPoint centre, bool counter_clockwise) {
  sync_polarity();
  interpolation(counter_clockwise ? 3 : 2);
  coordinate('X', end.x);
  coordinate('Y', end.y);
  // Offsets run from the start of the arc, so at_ may change only after they are written. An arc
  // from 0,0 to 2000000,0 around 1000000,0 ends in I1000000J0D01*.
  coordinate('I', centre.x - at_.x);
  coordinate('J', centre.y - at_.y);
  body_ += "D01*\n";
  at_ = end;
  drew_ = true;
}

void GerberWriter::flash(GerberPoint p) {
  sync_polarity();
  coordinate('X', p.x);
  coordinate('Y', p.y);
  body_ += "D03*\n";
  at_ = p;
  drew_ = true;
}

void GerberWriter::begin_region() {
  sync_polarity();
  body_ += "G36*\n";
}

void GerberWriter::end_region() {
  body_ += "G37*\n";
}

void GerberWriter::polarity(bool dark) { wanted_dark_ = dark; }

// A change of polarity is written only when something is drawn in it: a
// polarity with nothing in it at the end of a file makes gerbv's export
// fail.
void GerberWriter::sync_polarity() {
  if (wanted_dark_ == dark_) return;
  dark_ = wanted_dark_;
  body_ += dark_ ? "%LPD*%\n" : "%LPC*%\n";
}

void GerberWriter::comment(const std::string& text) {
  body_ += "G04 " + gerber_attribute_field(text) + "*\n";
}

int GerberWriter::integer_digits() const {
  int digits = 1;
  // An extent of 123456789 nm is 123 whole millimetres, divided down to 12 and then 1, which makes
  // three digits.
  for (int64_t whole = extent_ / 1000000; whole >= 10; whole /= 10) ++digits;
  return digits < 2 ? 2 : digits;
}

std::string GerberWriter::finish(const GerberFileInfo& info) const {
  std::ostringstream out;
  write(info, out);
  return out.str();
}

bool GerberWriter::write(const GerberFileInfo& info, std::ostream& out) const {
  std::string head;
  auto attribute = [&](const std::string& body) {
    head += info.x2_commands ? "%TF" + body + "*%\n" : "G04 #@! TF" + body + "*\n";
  };
  attribute(".GenerationSoftware,mox10 tools,plt2gbr," + gerber_attribute_field(info.version));
  if (!info.creation_date.empty()) attribute(".CreationDate," + info.creation_date);
  if (info.same_coordinates) attribute(".SameCoordinates");
  attribute(".FileFunction," + info.function);
  attribute(".FilePolarity,Positive");
  if (!info.comment.empty()) head += "G04 " + gerber_attribute_field(info.comment) + "*\n";
  const std::string d = std::to_string(integer_digits());
  head += "%FSLAX" + d + "6Y" + d + "6*%\n%MOMM*%\n%LPD*%\nG75*\n";
  // Readers take a file without any aperture for an RS-274D one, whose
  // apertures come from elsewhere: a file of regions alone defines one.
  if (definitions_.empty()) head += "%ADD10C,0.010000*%\n";
  for (const auto& [code, text] : definitions_)
    head += "%ADD" + std::to_string(code) + text + "*%\n";
  out << head;
  // The spool holds the older text and must come before body_.text. The head is already out, so a
  // false result leaves an incomplete file in the stream.
  const bool whole = body_.spool.copy(0, body_.spool.size(), out);
  out << body_.text << "M02*\n";
  return whole;
}

}  // namespace mox
