// fuzz_kadr_reader.cpp - the kadr reader on any bytes: every frame lies in
// the plot, the frames come in order without overlap, and a kadr view
// reads inside the reader's buffer.
#include <cstdint>
#include <cstdlib>

#include "fuzz_input.h"
#include "platform/file_io.h"
#include "plot/kadr_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  mox::fuzz::write_file("in.plt", data, size);
  mox::InputFile input;
  if (!input.open("in.plt")) std::abort();
  mox::KadrReader reader;
  reader.restart(input);
  mox::KadrFrame frame;
  int64_t next = 0;
  uint32_t sum = 0;
  while (reader.next(frame)) {
    if (frame.position < next) std::abort();
    next = frame.position + static_cast<int64_t>(frame.byte_length());
    if (next > static_cast<int64_t>(size)) std::abort();
    sum += reader.header_word(frame, 0);
    if (frame.too_long()) continue;
    const mox::KadrView k = reader.view(frame);
    for (int32_t i = 0; i < k.payload_length(); ++i) sum += static_cast<uint16_t>(k.word(i));
  }
  return static_cast<int>(sum & 0);
}
