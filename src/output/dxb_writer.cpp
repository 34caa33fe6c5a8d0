// dxb_writer.cpp - DXB 1.0 items in the default 16-bit integer mode.
//
// Every geometric kadr reaches this file as a LINE kadr: a zero-width line
// becomes a chain of a line and line extensions, a wide one a polyline of
// constant width.  All numbers are written little-endian whatever the host.
#include "output/dxb_writer.h"

#include <bit>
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

// Items of one point each (vertices, line extensions) are built straight
// in the output: the code and the point's two words as the kadr holds them,
// little-endian, which is how the items hold them too.  A piece of at most
// this many points is built at a time.
constexpr int32_t kPointsAtOnce = 1024;

// Eight bytes stored for each five-byte item, so a point's item is two
// stores; the room asked for covers the three beyond the last item.
uint8_t* put_point_items(uint8_t* at, uint8_t code, const uint8_t* words, int32_t count) {
  if constexpr (std::endian::native == std::endian::little) {
    for (int32_t i = 0; i < count; ++i, at += 5, words += 4) {
      uint32_t point;
      std::memcpy(&point, words, 4);
      const uint64_t item = code | uint64_t{point} << 8;
      std::memcpy(at, &item, 8);
    }
  } else {
    for (int32_t i = 0; i < count; ++i, at += 5, words += 4) {
      at[0] = code;
      std::memcpy(at + 1, words, 4);
    }
  }
  return at;
}

uint8_t* put_word(uint8_t* at, int16_t w) {
  store_s16(at, w);
  return at + 2;
}

}  // namespace

// The items of each piece of points go to the output as they are built;
// a write that fails there ends the run (a full disk).
void DxbWriter::put_points(uint8_t code, const uint8_t* words, int32_t count) {
  while (count > 0) {
    const int32_t piece = count < kPointsAtOnce ? count : kPointsAtOnce;
    uint8_t* at = out_.output_room(5 * static_cast<size_t>(piece) + 8);
    out_.output_commit(put_point_items(at, code, words, piece));
    words += 4 * static_cast<size_t>(piece);
    count -= piece;
  }
}

void DxbWriter::line(const KadrView& k) {
  const int32_t n = k.point_count();
  if (n == 0) return;
  ensure_header();
  const uint8_t* words = k.bytes() + 4;
  const uint8_t width = k.w();
  // Most lines are built in one piece; a long one's points go in pieces.
  const bool whole = n <= kPointsAtOnce;
  uint8_t* at = out_.output_room(whole ? 5 * static_cast<size_t>(n) + 32 : 16);
  if (width != 0) {
    // Polyline, width, one vertex for each point (a single point twice:
    // the dot of a font stroke stays visible), seqend.
    at[0] = kPolyline;
    at = put_word(at + 1, 0);
    at[0] = kWidth;
    at = put_word(at + 1, width);
    at = put_word(at, width);
    if (whole) {
      at = put_point_items(at, kVertex, words, n);
      if (n < 2) at = put_point_items(at, kVertex, words, 1);
    } else {
      out_.output_commit(at);
      put_points(kVertex, words, n);
      at = out_.output_room(1);
    }
    at[0] = kSeqend;
    out_.output_commit(at + 1);
    return;
  }
  // A line through the first two points (a single point: a line to
  // itself), then a line extension for each further point.
  at[0] = kLine;
  std::memcpy(at + 1, words, 4);
  std::memcpy(at + 5, n >= 2 ? words + 4 : words, 4);
  at += 9;
  if (n <= 2) {
    out_.output_commit(at);
  } else if (whole) {
    out_.output_commit(put_point_items(at, kLineExtension, words + 8, n - 2));
  } else {
    out_.output_commit(at);
    put_points(kLineExtension, words + 8, n - 2);
  }
}

void DxbWriter::end() {
  ensure_header();
  uint8_t b = kEndOfFile;
  out_.write_output(&b, 1);
}

}  // namespace mox
