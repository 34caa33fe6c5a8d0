// pass.cpp - one run over a plot given in the text form.
#include "support/pass.h"

namespace mox::test {

Pass run_pass(const std::string& plot, std::vector<std::string> options,
              const std::string& output_name) {
  ScratchDir dir;
  dir.write_plot("in.plt", plot);
  std::vector<std::string> args{"in.plt", output_name};
  args.insert(args.end(), options.begin(), options.end());
  Pass p;
  p.result = run_mox(args);
  p.output = dir.read(output_name);
  return p;
}

}  // namespace mox::test
