// keyboard.cpp - one key without echo, through termios.
#include "platform/keyboard.h"

#include <cerrno>

#include <termios.h>
#include <unistd.h>

namespace mox {

bool wait_for_key(int fd) {
  if (!isatty(fd)) return false;
  termios saved{};
  if (tcgetattr(fd, &saved) != 0) return false;
  termios raw = saved;
  // Without ISIG, Ctrl-C is just a key: the run is complete at this point,
  // and a signal here would leave the terminal without echo.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  // TCSAFLUSH drops the keys typed before the prompt, as the wait promises.
  tcsetattr(fd, TCSAFLUSH, &raw);
  char key;
  while (read(fd, &key, 1) < 0 && errno == EINTR) {
  }
  tcsetattr(fd, TCSANOW, &saved);
  return true;
}

}  // namespace mox
