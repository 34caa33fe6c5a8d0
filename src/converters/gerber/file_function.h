// gerber/file_function.h - the .FileFunction values a Gerber file may
// carry, so a layer is never sent to a board house under a function no
// reader knows.
#pragma once

#include <string>

namespace mox {

// Empty when `value` ("Copper,L1,Top") is a file function of the Gerber
// format; otherwise what is wrong with it, naming the part that is.
std::string file_function_fault(const std::string& value);

}  // namespace mox
