// dxb_writer.h - the AutoCAD DXB 1.0 form of the drawing (-A).
#pragma once

#include <cstdint>

#include "plot/kadr.h"

namespace mox {

class PlotWriter;

class DxbWriter {
 public:
  explicit DxbWriter(PlotWriter& out) : out_(out) {}

  // The scale of -S, for a file whose first item comes before any WINDOW
  // kadr (1/1 until it is set).
  void set_plot_scale(uint16_t scale_num, uint16_t scale_den) {
    plot_scale_num_ = scale_num;
    plot_scale_den_ = scale_den;
  }

  // A WINDOW kadr: the sentinel (once per file) and a scale factor item.
  void begin(uint16_t scale_num, uint16_t scale_den);
  // A COLOR kadr: a new layer named by the colour number.
  void new_layer(uint16_t colour);
  // A LINE kadr: a chain of lines, or a constant-width polyline.
  void line(const KadrView& k);
  // The end-of-file byte.
  void end();

 private:
  void start_file();
  void ensure_header();
  void put_scale(uint16_t scale_num, uint16_t scale_den);
  // Items of a code and one point each, for `count` points stored as
  // little-endian words.
  void put_points(uint8_t code, const uint8_t* words, int32_t count);

  PlotWriter& out_;
  uint16_t plot_scale_num_ = 1;
  uint16_t plot_scale_den_ = 1;
  bool started_ = false;
};

}  // namespace mox
