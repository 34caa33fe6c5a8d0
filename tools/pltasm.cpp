// pltasm.cpp - writes the plot file of a plot text: pltasm IN.txt OUT.plt.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/plot_text.h"

namespace {

void report(const char* file, const std::string& message) {
  std::fprintf(stderr, "pltasm: %s: %s\n", file, message.c_str());
}

bool read_text(const char* name, std::string& text) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  char chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  const bool ok = !std::ferror(f);
  const int saved = errno;
  std::fclose(f);
  errno = saved;
  return ok;
}

// A failed write leaves no half-written plot behind.
bool write_plot(const char* name, const std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (!f) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  int saved = errno;
  const bool closed = std::fclose(f) == 0;
  if (written && closed) return true;
  if (written) saved = errno;
  std::remove(name);
  errno = saved;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: pltasm IN.txt OUT.plt\n", stderr);
    return 1;
  }
  std::string text;
  if (!read_text(argv[1], text)) {
    report(argv[1], std::strerror(errno));
    return 1;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes = mox::assemble_plot(text);
  } catch (const mox::PlotTextError& e) {
    report(argv[1], e.what());
    return 1;
  }
  if (!write_plot(argv[2], bytes)) {
    report(argv[2], std::strerror(errno));
    return 1;
  }
  return 0;
}
