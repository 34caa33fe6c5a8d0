// file_names.h - the names a run derives from the names it was given.
#pragma once

#include <string>

namespace mox {

// The name cut at the first '.' after its last '/' or '\': "../board.plt"
// gives "../board", "board.v2.plt" gives "board".
std::string name_base(const std::string& name);

}  // namespace mox
