// dxb_writer.h - the AutoCAD DXB 1.0 form of the drawing (-A).
#pragma once

#include <cstdint>

#include "plot/kadr.h"

namespace mox {

struct RunOptions;
class PlotWriter;

class DxbWriter {
 public:
  DxbWriter(const RunOptions& options, PlotWriter& out) : options_(options), out_(out) {}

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

  const RunOptions& options_;
  PlotWriter& out_;
  bool started_ = false;
};

}  // namespace mox
