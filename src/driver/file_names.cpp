// file_names.cpp - base names without extension.
#include "driver/file_names.h"

namespace mox {

std::string name_base(const std::string& name) {
  size_t last_separator = name.find_last_of("/\\");
  size_t from = last_separator == std::string::npos ? 0 : last_separator + 1;
  size_t dot = name.find('.', from);
  return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace mox
