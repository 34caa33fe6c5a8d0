// dxb_writer.cpp - DXB 1.0 items in the default 16-bit integer mode.
//
// Every geometric kadr reaches this file as a LINE kadr: a zero-width line
// becomes a chain of a line and line extensions, a wide one a polyline of
// constant width.  All numbers are written little-endian whatever the host.
#include "output/dxb_writer.h"

#include <cstring>
#include <string>

#include "output/plot_writer.h"

namespace mox {

namespace {
constexpr uint8_t kSentinel[19] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ', 'D', 'X',
                                   'B', ' ', '1', '.', '0', 0x0D, 0x0A, 0x1A, 0x00};
constexpr uint8_t kScaleFactor = 128;
constexpr uint8_t kNewLayer = 129;
constexpr uint8_t kLine = 1;
constexpr uint8_t kLineExtension = 130;
constexpr uint8_t kPolyline = 19;
constexpr uint8_t kWidth = 134;
constexpr uint8_t kVertex = 20;
constexpr uint8_t kSeqend = 17;
constexpr uint8_t kEndOfFile = 0;

// A few bytes of one item, written in one call.
struct Item {
  uint8_t bytes[16];
  size_t size = 0;
  Item& byte(uint8_t b) {
    bytes[size++] = b;
    return *this;
  }
  Item& word(int16_t w) {
    store_s16(bytes + size, w);
    size += 2;
    return *this;
  }
};
}  // namespace

void DxbWriter::start_file() {
  if (started_) return;
  started_ = true;
  out_.write_output(kSentinel, sizeof kSentinel);
}

// (num x 0.025) / den in double precision, in exactly that order.
void DxbWriter::put_scale(uint16_t scale_num, uint16_t scale_den) {
  double s = static_cast<double>(scale_num) * 0.025;
  s = s / static_cast<double>(scale_den);
  uint64_t bits;
  std::memcpy(&bits, &s, sizeof bits);
  Item item;
  item.byte(kScaleFactor);
  for (int i = 0; i < 8; ++i) item.byte(static_cast<uint8_t>(bits >> (8 * i)));
  out_.write_output(item.bytes, item.size);
}

void DxbWriter::begin(uint16_t scale_num, uint16_t scale_den) {
  start_file();
  put_scale(scale_num, scale_den);
}

// Anything before the first WINDOW kadr (or in a plot without one) still
// gets the sentinel and the scale of -S, so the file opens in a reader.
void DxbWriter::ensure_header() {
  if (!started_) begin(plot_scale_num_, plot_scale_den_);
}

void DxbWriter::new_layer(uint16_t colour) {
  ensure_header();
  std::string name = std::to_string(colour & 0xFF);
  Item item;
  item.byte(kNewLayer);
  for (char c : name) item.byte(static_cast<uint8_t>(c));
  item.byte(0);
  out_.write_output(item.bytes, item.size);
}

namespace {

// The items of one LINE kadr, gathered so they leave in a few writes.  A
// write may end the run (a full disk), so the last piece is written by
// flush(), never by a destructor.
class ItemRun {
 public:
  explicit ItemRun(PlotWriter& out) : out_(out) {}
  ItemRun(const ItemRun&) = delete;
  ItemRun& operator=(const ItemRun&) = delete;

  void add(const Item& item) {
    if (sizeof bytes_ - used_ < item.size) flush();
    std::memcpy(bytes_ + used_, item.bytes, item.size);
    used_ += item.size;
  }
  // An item of a code and one point, written in place.
  void add_point(uint8_t code, Point p) {
    if (sizeof bytes_ - used_ < 5) flush();
    uint8_t* at = bytes_ + used_;
    at[0] = code;
    store_s16(at + 1, p.x);
    store_s16(at + 3, p.y);
    used_ += 5;
  }

  // An item of a code and one point for each of `count` points stored as
  // little-endian words, which is how the items hold them too.
  void add_points(uint8_t code, const uint8_t* words, int32_t count) {
    while (count > 0) {
      int32_t fit = static_cast<int32_t>((sizeof bytes_ - used_) / 5);
      if (fit == 0) {
        flush();
        continue;
      }
      if (fit > count) fit = count;
      uint8_t* at = bytes_ + used_;
      for (int32_t i = 0; i < fit; ++i, at += 5, words += 4) {
        at[0] = code;
        std::memcpy(at + 1, words, 4);
      }
      used_ += 5 * static_cast<size_t>(fit);
      count -= fit;
    }
  }

  void flush() {
    if (used_ != 0) out_.write_output(bytes_, used_);
    used_ = 0;
  }

 private:
  PlotWriter& out_;
  size_t used_ = 0;
  uint8_t bytes_[1024];
};

}  // namespace

void DxbWriter::line(const KadrView& k) {
  int32_t n = k.point_count();
  if (n == 0) return;
  ensure_header();
  ItemRun items(out_);
  // A single point (a dot of a font stroke) is drawn as a line to itself,
  // so the dot stays visible.
  Point p0 = k.point(0);
  Point p1 = n >= 2 ? k.point(1) : p0;
  uint8_t width = k.w();
  const PointWords points = k.points();
  if (width != 0) {
    Item head;
    head.byte(kPolyline).word(0).byte(kWidth).word(width).word(width);
    items.add(head);
    items.add_points(kVertex, points.bytes, n);
    if (n < 2) items.add_point(kVertex, p0);
    Item end;
    end.byte(kSeqend);
    items.add(end);
    items.flush();
    return;
  }
  Item first;
  first.byte(kLine).word(p0.x).word(p0.y).word(p1.x).word(p1.y);
  items.add(first);
  if (n > 2) items.add_points(kLineExtension, points.bytes + 8, n - 2);
  items.flush();
}

void DxbWriter::end() {
  ensure_header();
  uint8_t b = kEndOfFile;
  out_.write_output(&b, 1);
}

}  // namespace mox
