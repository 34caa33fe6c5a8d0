// colour_collection.h - the copy of the input in which the kadrs of each
// colour stand together (the file known as "plod.srt").
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/file_io.h"

namespace mox {

// Copies `input` into a new temporary file in `dir`, colour after colour,
// and leaves `input` open on that copy.  The file is `sorted`'s to remove.
void collect_colours(Console& console, InputFile& input, const std::string& dir, TempFile& sorted);

}  // namespace mox
