// run_options.h - the settings of one run, as the command line leaves them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace mox {

// Every setting is a 16-bit word, as the option words set it.
struct RunOptions {
  uint16_t dxb_output = 0;       // -A
  uint16_t rotate = 0;           // -R
  uint16_t mirror_x = 0;         // -M
  uint16_t sort = 0;             // -Q
  uint16_t dump_level = 0;       // -D: 1, -DD: 2
  int16_t contour_mode = 0;      // 1: a contour option (-J -K -N -Z); its stages are the OutputMode
  uint16_t hide = 0;             // -K
  uint16_t pcb_output = 0;       // -F
  int16_t contour_number = 0;    // -N; also counts the numbered contours
  uint16_t label_height = 40;    // -N<height>
  int16_t hatch_step = 0;        // -Z[-]<step>
  uint16_t hatch_attribute = 0;  // -Z<step><anything>
  int16_t poly_step = 0;         // -T<step>
  uint16_t unit_conversion = 0;  // -V
  uint16_t scale_num = 1;        // -S<num>[.<frac>]
  uint16_t scale_den = 1;

  std::optional<std::string> input_name;
  std::optional<std::string> output_name;
  std::optional<std::string> table_name;
};

}  // namespace mox
