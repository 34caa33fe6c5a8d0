// fsync_cost.cpp - what the durable replacement of the output costs: one
// plot run as mox10 runs it (the finished file and its directory synced)
// and the same run with the syncs left out.
//
//   fsync_cost IN.plt OUT.plt [options...]
//
// Prints the best of three wall-clock times of each and their difference.
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "driver/run_sequence.h"
#include "platform/file_layer.h"

namespace {

// Every operation as the system makes it, but nothing is sent to the disk
// before its time: fsync returns at once, and so does the early writeback.
class NoSync : public mox::FileLayer {
 public:
  int fsync(int) override { return 0; }
  int start_writeback(int, off_t, off_t) override { return 0; }
};

double best_of_three(const std::vector<std::string>& args, mox::FileLayer& files) {
  double best = 1e30;
  for (int i = 0; i < 3; ++i) {
    FILE* quiet = std::fopen("/dev/null", "w+");
    mox::Console console(quiet, quiet, quiet);
    const auto start = std::chrono::steady_clock::now();
    const int status = mox::run_mox10(args, console, files);
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fclose(quiet);
    if (status != 0) {
      std::fprintf(stderr, "fsync_cost: the run failed (status %d)\n", status);
      return -1;
    }
    if (took.count() < best) best = took.count();
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: fsync_cost IN.plt OUT.plt [options...]\n");
    return 1;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  NoSync no_sync;
  const double without = best_of_three(args, no_sync);
  const double with = best_of_three(args, mox::system_files());
  if (with < 0 || without < 0) return 1;
  std::printf("%-30s %8.3f s  without fsync %.3f s  (+%.3f s, %+.1f %%)\n", "fsync of the output", with,
              without, with - without, without > 0 ? 100.0 * (with - without) / without : 0.0);
  return 0;
}
