// keyboard.h - the final "Type any key" wait.
#pragma once

namespace mox {

// Waits for one key on the terminal fd: pending keys are discarded first and
// the key is read without echo.  Returns false without waiting when fd is not
// a terminal (a pipe or a file: nobody is there to press a key).
bool wait_for_key(int fd);

}  // namespace mox
