// console_test.cpp - listing and messages keep their order in one log file.
#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// One stream for both (a console on /dev/null, a test's one file).
TEST(Console, OneStreamForBothKeepsThePrintedOrder) {
  char* text = nullptr;
  size_t length = 0;
  FILE* both = open_memstream(&text, &length);
  ASSERT_NE(both, nullptr);
  {
    Console console(both, both, stdin);
    console.print("LINE: (4) t=0 w=0\n");
    console.message(" *** Warning ***\n");
    console.print("COLOR 2\n");
    console.flush();
  }
  std::fclose(both);
  EXPECT_EQ(std::string(text, length), "LINE: (4) t=0 w=0\n *** Warning ***\nCOLOR 2\n");
  std::free(text);
}

// The console gathers standard output in a block of its own: a listing
// larger than the block, a text longer than the room left and one that
// bypasses the block keep their order with the messages between them.
TEST(Console, ListingLargerThanItsBlockKeepsItsOrderWithMessages) {
  FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  FILE* out = fdopen(dup(fileno(file)), "w");
  FILE* err = fdopen(dup(fileno(file)), "w");
  ASSERT_TRUE(out && err);
  const std::string entry = "LINE: (4) t=0 w=0\n    x=1,y=1,x=2,y=2,\n";
  const std::string long_name(5000, 'n');
  const std::string huge(3 << 20, 'h');
  std::string want;
  {
    Console console(out, err, stdin);
    for (int i = 0; i < 40000; ++i) console.write(entry.data(), entry.size());
    console.message(" *** Warning ***\n");
    console.print("%s\n", long_name.c_str());
    console.write(huge.data(), huge.size());
    console.print("COLOR %d\n", 2);
    console.flush();
  }
  for (int i = 0; i < 40000; ++i) want += entry;
  want += " *** Warning ***\n" + long_name + "\n" + huge + "COLOR 2\n";
  std::fclose(out);
  std::fclose(err);
  std::rewind(file);
  std::string log;
  for (int c; (c = std::fgetc(file)) != EOF;) log.push_back(static_cast<char>(c));
  std::fclose(file);
  EXPECT_TRUE(log == want) << log.size() << " bytes, " << want.size() << " wanted";
}

}  // namespace
}  // namespace mox
