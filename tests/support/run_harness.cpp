// run_harness.cpp - in-process runs with memory streams for the console.
#include "support/run_harness.h"

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "driver/run_sequence.h"
#include "platform/console.h"
#include "converters/text/plot_text.h"

namespace mox::test {

const char* const kBannerText =
    "\n   MOX PCB CAE/CAD System Plot File Processor V4.58     Linux edition\n";

ScratchDir::ScratchDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "mox-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  path_ = tmpl;
  previous_ = std::filesystem::current_path().string();
  std::filesystem::current_path(path_);
}

ScratchDir::~ScratchDir() {
  std::error_code ec;
  std::filesystem::current_path(previous_, ec);
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ec);
  std::filesystem::remove_all(path_, ec);
}

void ScratchDir::write(const std::string& name, const std::vector<uint8_t>& bytes) const {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void ScratchDir::write_text(const std::string& name, std::string_view text) const {
  std::ofstream f(name, std::ios::binary | std::ios::trunc);
  f.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void ScratchDir::write_plot(const std::string& name, std::string_view plot_text) const {
  write(name, plot_bytes(plot_text));
}

std::vector<uint8_t> ScratchDir::read(const std::string& name) const {
  std::ifstream f(name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}

bool ScratchDir::exists(const std::string& name) const {
  return std::filesystem::exists(std::filesystem::path(path_) / name);
}

std::vector<std::string> ScratchDir::entries() const {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(path_))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

RunResult run_mox(const std::vector<std::string>& args, std::string_view typed, FileLayer& files) {
  char* out_buf = nullptr;
  char* err_buf = nullptr;
  size_t out_len = 0;
  size_t err_len = 0;
  FILE* out = open_memstream(&out_buf, &out_len);
  FILE* err = open_memstream(&err_buf, &err_len);
  std::string input(typed);
  FILE* in = input.empty() ? std::fopen("/dev/null", "r")
                           : fmemopen(input.data(), input.size(), "r");
  Console console{out, err, in};
  RunResult r;
  r.status = run_mox10(args, console, files);
  std::fclose(out);
  std::fclose(err);
  std::fclose(in);
  r.out.assign(out_buf, out_len);
  r.err.assign(err_buf, err_len);
  std::free(out_buf);
  std::free(err_buf);
  return r;
}

std::vector<uint8_t> plot_bytes(std::string_view plot_text) { return assemble_plot(plot_text); }

}  // namespace mox::test

namespace mox::test {

CapturedConsole::CapturedConsole() {
  console_.out = open_memstream(&out_buf_, &out_len_);
  console_.err = open_memstream(&err_buf_, &err_len_);
  console_.in = std::fopen("/dev/null", "r");
}

CapturedConsole::~CapturedConsole() {
  std::fclose(console_.out);
  std::fclose(console_.err);
  std::fclose(console_.in);
  std::free(out_buf_);
  std::free(err_buf_);
}

std::string CapturedConsole::out() {
  console_.flush();
  return std::string(out_buf_, out_len_);
}

std::string CapturedConsole::err() {
  std::fflush(console_.err);
  return std::string(err_buf_, err_len_);
}

}  // namespace mox::test
