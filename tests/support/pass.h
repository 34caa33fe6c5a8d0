// pass.h - one run over a plot given in the text form.
#pragma once

#include <string>
#include <vector>

#include "support/run_harness.h"

namespace mox::test {

struct Pass {
  RunResult result;
  std::vector<uint8_t> output;
};

// Runs `in.plt out.ext options...` over the plot in a scratch directory.
Pass run_pass(const std::string& plot, std::vector<std::string> options = {},
              const std::string& output_name = "out.plt");

}  // namespace mox::test
