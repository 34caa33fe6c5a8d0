// console_test.cpp - listing and messages keep their order in one log file.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

namespace mox {
namespace {

// `mox10 ... > log 2>&1`: two fully buffered streams on one file.
TEST(Console, StreamsSharingAFileKeepThePrintedOrder) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FILE* out = fdopen(dup(fileno(file)), "w");
  FILE* err = fdopen(dup(fileno(file)), "w");
  ASSERT_TRUE(out && err);
  std::setvbuf(out, nullptr, _IOFBF, 4096);
  std::setvbuf(err, nullptr, _IOFBF, 4096);
  {
    Console console(out, err, stdin);
    console.message("banner\n");
    console.print("LINE: (4) t=0 w=0\n");
    console.print("    x=1,y=1,x=2,y=2,\n");
    console.message(" *** Warning ***\n");
    console.print("COLOR 2\n");
    console.flush();
  }
  std::fclose(out);
  std::fclose(err);
  std::rewind(file);
  std::string log;
  for (int c; (c = std::fgetc(file)) != EOF;) log.push_back(static_cast<char>(c));
  std::fclose(file);
  EXPECT_EQ(log, "banner\nLINE: (4) t=0 w=0\n    x=1,y=1,x=2,y=2,\n *** Warning ***\nCOLOR 2\n");
}

}  // namespace
}  // namespace mox
