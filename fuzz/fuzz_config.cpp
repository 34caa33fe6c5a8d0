// fuzz_config.cpp - the configuration-file parser on any text.
#include <cstdint>
#include <vector>

#include "driver/config_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A copy of its own size, so a read past the text is seen.
  std::vector<uint8_t> text(data, data + size);
  mox::TextSettings settings;
  mox::load_configuration(text.data(), text.size(), settings);
  return 0;
}
