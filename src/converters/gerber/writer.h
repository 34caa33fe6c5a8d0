// gerber/writer.h - the text of one RS-274X file: header, file attributes,
// the aperture dictionary and the draws, flashes and regions of a layer.
//
// Coordinates are whole nanometres (millionths of a millimetre), written
// with six decimals in millimetres and leading zeros omitted, so a value
// is written as its own digits and the integer digits of %FS% are chosen
// from the largest value once the layer is complete.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <ostream>
#include <string>
#include <vector>

#include "converters/common/spool.h"

namespace mox {

// A point in nanometres.
struct GerberPoint {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(const GerberPoint&, const GerberPoint&) = default;
};

// What the file says about itself.
struct GerberFileInfo {
  std::string function = "Other,Drawing";  // value of .FileFunction
  std::string version = "1.0";             // of the generating software
  std::string comment;                     // a G04 line at the top, if any
  bool x2_commands = false;                // %TF...*% rather than G04 #@! TF...*
  std::string creation_date;               // .CreationDate, when not empty
  bool same_coordinates = false;           // .SameCoordinates: the files of a plot align
};

// The largest coordinate six integer digits of millimetres hold.
constexpr int64_t kGerberMaxNanometres = int64_t{999999999999};

class GerberWriter {
 public:
  // The D code of an aperture, defined once however often it is used;
  // `template_text` is the part of %ADD after the code ("C,0.500000").
  // A `preferred` code of 10 or more is taken when still free (a table
  // aperture keeps its number); others get the lowest free code.
  int aperture(const std::string& template_text, int preferred = 0);
  // Keeps a code free for aperture(..., code).
  void reserve(int d_code) { reserved_.insert(d_code); }
  // A circle of the diameter, at least one nanometre.
  int circle_aperture(int64_t diameter_nm);

  void select(int d_code);
  void move(GerberPoint p);
  void line_to(GerberPoint p);
  // A circular arc from the current point to `end` around `centre`,
  // counter-clockwise or clockwise; end equal to the current point is a
  // full circle.
  void arc_to(GerberPoint end, GerberPoint centre, bool counter_clockwise);
  void flash(GerberPoint p);
  // Regions: begin, move and line_to/arc_to round the contour, end.
  void begin_region();
  void end_region();
  // Dark (true) or clear polarity for what follows.
  void polarity(bool dark);
  void comment(const std::string& text);

  // Whether anything has been drawn.
  bool empty() const { return !drew_; }
  // The largest absolute coordinate or offset written.
  int64_t extent() const { return extent_; }
  // The integer digits %FS% needs for the extent; above 6 the file cannot
  // be written.
  int integer_digits() const;
  // The whole file: header, apertures, the body, M02; write() gives it to
  // a stream, false when the spooled body could not be read back.
  std::string finish(const GerberFileInfo& info) const;
  bool write(const GerberFileInfo& info, std::ostream& out) const;

 private:
  void coordinate(char axis, int64_t v);
  void interpolation(int mode);
  void sync_polarity();

  // The body as it is drawn: a short run of text in memory, and what came
  // before it in a spool that moves to a temporary file past 1 MB, so a
  // long plot's colours do not all stay in memory.
  struct Body {
    std::string text;
    MarkupSpool spool{size_t{1} << 20};
    template <typename T>
    Body& operator+=(const T& more) {
      text += more;
      if (text.size() >= (size_t{1} << 16)) {
        spool.append(text);
        text.clear();
      }
      return *this;
    }
  };

  Body body_;
  std::map<std::string, int> codes_;
  std::map<int, std::string> definitions_;  // by code
  std::set<int> reserved_;
  int current_ = 0;
  int mode_ = 0;          // 1 linear, 2 clockwise, 3 counter-clockwise; 0 unset
  bool dark_ = true;         // as written
  bool wanted_dark_ = true;  // for what is drawn next
  bool drew_ = false;
  int64_t extent_ = 0;
  GerberPoint at_;
  bool at_known_ = false;
};

// A length in millimetres with six decimals ("0.025000").
std::string gerber_millimetres(int64_t nanometres);

// Quotes a field of an attribute: the characters an attribute value may
// not hold (',' '*' '%' and control bytes) become '_'.
std::string gerber_attribute_field(const std::string& text);

}  // namespace mox
