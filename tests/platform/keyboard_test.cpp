// keyboard_test.cpp - the key wait reads one key from a terminal without
// echo, dropping keys typed before, and never waits on a pipe.
#include "platform/keyboard.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace mox {
namespace {

TEST(KeyWait, DoesNotWaitWithoutATerminal) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  EXPECT_FALSE(wait_for_key(fds[0]));  // nothing written: it would block if it waited
  close(fds[0]);
  close(fds[1]);
}

TEST(KeyWait, ReadsOneKeyWithoutEchoAndRestoresTheTerminal) {
  int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  ASSERT_EQ(unlockpt(master), 0);
  int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  ASSERT_GE(slave, 0);
  termios before{};
  tcgetattr(slave, &before);

  // A key typed before the wait is dropped; the wait ends with the next key.
  ASSERT_EQ(write(master, "x", 1), 1);
  // The terminal takes typed keys in asynchronously: its echo shows that
  // "x" is in the input queue before the wait starts.
  pollfd echo{master, POLLIN, 0};
  ASSERT_EQ(poll(&echo, 1, 5000), 1);
  char echoed = 0;
  ASSERT_EQ(read(master, &echoed, 1), 1);
  EXPECT_EQ(echoed, 'x');
  std::thread typist([&] {
    usleep(200000);
    (void)!write(master, "k", 1);
  });
  EXPECT_TRUE(wait_for_key(slave));
  typist.join();

  // The awaited key was not echoed, and nothing is left unread.
  pollfd p{slave, POLLIN, 0};
  EXPECT_EQ(poll(&p, 1, 0), 0);
  std::string screen;
  char c;
  pollfd pm{master, POLLIN, 0};
  while (poll(&pm, 1, 50) > 0 && read(master, &c, 1) == 1) screen.push_back(c);
  EXPECT_EQ(screen.find('k'), std::string::npos);

  termios after{};
  tcgetattr(slave, &after);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  close(slave);
  close(master);
}

}  // namespace
}  // namespace mox
