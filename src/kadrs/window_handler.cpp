// window_handler.cpp - the WINDOW kadr: window, plot scale, layer table.
#include <algorithm>

#include "kadrs/handlers.h"
#include "plot/dump.h"
#include "run/run.h"

namespace mox {

namespace {

constexpr int32_t kHeaderWords = 8;
constexpr int32_t kScaleWord = 5;

// A short WINDOW kadr is completed with 0 for the missing words and the
// neutral scale 1, so the window, the scale and the kadr stay sound.
WindowWords read_window_words(Run& run, const KadrView& k) {
  WindowWords w{};
  w.word[kScaleWord] = 1;
  const int32_t present = std::min(k.payload_length(), kHeaderWords);
  for (int32_t i = 0; i < present; ++i) w.word[i] = k.word(i);
  if (present < kHeaderWords && run.warnings.short_window++ == 0)
    run.console.message(" *** Warning: Short WINDOW kadr completed with defaults ***\n");
  return w;
}

// Only the words the kadr really holds are written back.
void put_word(KadrView& k, int32_t i, int16_t v) {
  if (i < k.payload_length()) k.set_word(i, v);
}

}  // namespace

void window_handler(Run& run, KadrView k) {
  const WindowWords w = read_window_words(run, k);
  run.frame.window = Window{w.word[0], w.word[1], w.word[2], w.word[3]};
  run.frame.window_scale = static_cast<uint16_t>(w.word[kScaleWord]);
  if (dump_selected(run)) dump_window(run.console, k, w);
  // The test of later kadrs stays on the plot's own coordinates; only the
  // written window turns with the drawing.
  int16_t frame[4] = {w.word[0], w.word[1], w.word[2], w.word[3]};
  map_window_frame(run.frame, frame);
  const uint16_t scale = uwrap16(uint32_t{run.frame.window_scale} * run.options.scale_num);
  run.options.scale_num = scale;
  put_word(k, kScaleWord, static_cast<int16_t>(scale));
  for (int32_t i = 0; i < 4; ++i) put_word(k, i, frame[i]);
  if (run.dxb_form())
    run.dxb.begin(run.options.scale_num, run.options.scale_den);
  else
    run.writer.write_kadr(k, false);
}

}  // namespace mox
