// handler_harness.cpp - kadrs from the text form straight to a handler.
#include "support/handler_harness.h"

#include <algorithm>
#include <stdexcept>

#include "converters/text/plot_text.h"
#include "driver/command_line.h"
#include "driver/run_setup.h"

namespace mox::test {

HandlerHarness::HandlerHarness(const std::vector<std::string>& options) : run_(console_.console()) {
  parse_words(run_, options);
  settle_options(run_);
  settle_scale(run_);
  prepare_passes(run_);
  run_.writer.attach(&sink_, run_.options.sort != 0);
}

void HandlerHarness::handle(const std::string& kadr_text, KadrHandler handler) {
  handle(kadr_text, handler, main_pass_mode(run_));
}

void HandlerHarness::handle(const std::string& kadr_text, KadrHandler handler, OutputMode mode) {
  const std::vector<uint8_t> bytes = assemble_plot(kadr_text);
  if (bytes.size() < 4) throw std::invalid_argument("no kadr in: " + kadr_text);
  read_.reserve(bytes.size());
  std::copy(bytes.begin(), bytes.end(), read_.data());
  begin_kadr(run_);
  OutputModeGuard guard(run_, mode);
  handler(run_, KadrView(read_, 0, static_cast<int32_t>(bytes.size() - 4) / 2));
}

std::vector<uint8_t> HandlerHarness::written_bytes() {
  run_.writer.flush();
  return sink_.data;
}

std::string HandlerHarness::written() { return disassemble_plot(written_bytes()); }
std::string HandlerHarness::listing() { return console_.out(); }
std::string HandlerHarness::messages() { return console_.err(); }

}  // namespace mox::test
