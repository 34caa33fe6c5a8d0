// plt2txt.cpp - prints a plot file as plot text: plt2txt IN.plt [OUT.txt].
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "devtools/plot_text.h"

namespace {

void report(const char* file, const char* message) {
  std::fprintf(stderr, "plt2txt: %s: %s\n", file, message);
}

bool read_plot(const char* name, std::vector<uint8_t>& bytes) {
  std::FILE* f = std::fopen(name, "rb");
  if (!f) return false;
  uint8_t chunk[65536];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
    bytes.insert(bytes.end(), chunk, chunk + n);
  const bool ok = !std::ferror(f);
  const int saved = errno;
  std::fclose(f);
  errno = saved;
  return ok;
}

// Writes the whole text and closes the stream (standard output is flushed,
// not closed); false with errno set when any of it failed.
bool write_text(std::FILE* f, const std::string& text, bool close) {
  const bool written = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  int saved = errno;
  const bool finished = close ? std::fclose(f) == 0 : std::fflush(f) == 0;
  if (written && finished) return true;
  if (written) saved = errno;
  errno = saved;
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && argc != 3) {
    std::fputs("usage: plt2txt IN.plt [OUT.txt]\n", stderr);
    return 1;
  }
  std::vector<uint8_t> bytes;
  if (!read_plot(argv[1], bytes)) {
    report(argv[1], std::strerror(errno));
    return 1;
  }
  const std::string text = mox::disassemble_plot(bytes);
  const char* out_name = argc == 3 ? argv[2] : "standard output";
  std::FILE* out = argc == 3 ? std::fopen(argv[2], "wb") : stdout;
  if (!out || !write_text(out, text, argc == 3)) {
    report(out_name, std::strerror(errno));
    return 1;
  }
  return 0;
}
