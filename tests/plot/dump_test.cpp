// dump_test.cpp - the listing's entries, built by hand, against the same
// entries printed through printf's formats.
#include "plot/dump.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdarg>
#include <cstring>
#include <random>
#include <string>

#include "plot/kadr_types.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
  char buf[64];
  va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buf, sizeof buf, fmt, ap);
  va_end(ap);
  return std::string(buf, static_cast<size_t>(n));
}

// The fields each type lists, as (size of a group, word, label) rows.
struct Field {
  int word;
  const char* label;
};
struct Layout {
  uint16_t type;
  int size;
  std::vector<Field> fields;
};

const std::vector<Layout>& layouts() {
  static const std::vector<Layout> kLayouts = {
      {kadr::LINE, 2, {{0, "x"}, {1, "y"}}},
      {kadr::POLY, 2, {{0, "x"}, {1, "y"}}},
      {kadr::PVOID, 2, {{0, "x"}, {1, "y"}}},
      {kadr::CVOID, 4, {{0, "x"}, {1, "y"}, {2, "r"}}},
      {kadr::ARC_3, 6, {{0, "xc"}, {1, "yc"}, {2, "xn"}, {3, "yn"}, {4, "xk"}, {5, "yk"}}},
      {kadr::ARC, 6, {{0, "x"}, {1, "y"}, {2, "r"}, {4, "n"}, {5, "k"}}},
      {kadr::CIRC, 6, {{0, "x"}, {1, "y"}, {2, "r"}}},
      {kadr::FREC, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
      {kadr::RECT, 4, {{0, "x1"}, {1, "y1"}, {2, "x2"}, {3, "y2"}}},
      {kadr::FLSH, 2, {{0, "x"}, {1, "y"}}},
  };
  return kLayouts;
}

// The entry as printf's formats give it.
std::string printed_entry(const KadrView& k, const Layout& layout) {
  std::string s = k.type() == kadr::FLSH
                      ? format("FLSH: (%d) apr=%d or=%d\n    ", k.payload_length(), k.t(), k.w())
                      : format("%s: (%d) t=%x w=%d\n    ", std::string(kadr_name(k.type())).c_str(),
                               k.payload_length(), k.t(), k.w());
  for (int base = 0; base < k.payload_length(); base += layout.size)
    for (const Field& f : layout.fields)
      if (base + f.word < k.payload_length())
        s += format("%s=%d,", f.label, k.word(base + f.word));
  return s + "\n";
}

int16_t random_word(std::mt19937& rng) {
  // Edges of the range, every digit count, and anything at all.
  static constexpr int16_t kEdges[] = {0, -1, 1, 9, 10, -10, 99, 100, -100, 999, 1000, 9999,
                                       10000, -9999, -10000, 32767, -32768, -32767};
  if (rng() % 3 == 0) return kEdges[rng() % std::size(kEdges)];
  return static_cast<int16_t>(rng());
}

TEST(DumpListing, EntriesReadAsPrintfWouldPrintThem) {
  std::mt19937 rng(2602u);
  for (int round = 0; round < 2000; ++round) {
    const Layout& layout = layouts()[rng() % layouts().size()];
    // Short kadrs, part groups, and now and then one longer than a buffer.
    const int32_t n = round % 100 == 0 ? 3000 + static_cast<int32_t>(rng() % 3000)
                                       : static_cast<int32_t>(rng() % 20);
    KadrBuffer buf;
    KadrBuilder b(buf, 0);
    b.header(layout.type, static_cast<uint16_t>(rng()));
    for (int32_t i = 0; i < n; ++i) b.push(random_word(rng));
    const KadrView k = b.view();
    CapturedConsole cc;
    if (layout.type == kadr::FLSH)
      dump_flsh(cc.console(), k);
    else
      dump_drawing(cc.console(), k);
    cc.console().flush();
    ASSERT_EQ(cc.out(), printed_entry(k, layout)) << "round " << round;
  }
}

// A kadr of `n` random words and a random attribute.
KadrView random_kadr(std::mt19937& rng, KadrBuffer& buf, const Layout& layout, int32_t n) {
  KadrBuilder b(buf, 0);
  b.header(layout.type, static_cast<uint16_t>(rng()));
  for (int32_t i = 0; i < n; ++i) b.push(random_word(rng));
  return b.view();
}

// Entries one after another fill the console's block many times over:
// each piece handed on joins the next whole.
TEST(DumpListing, ListingLongerThanManyBlocks) {
  std::mt19937 rng(2603u);
  CapturedConsole cc;
  std::string expected;
  for (int round = 0; round < 60000; ++round) {
    const Layout& layout = layouts()[rng() % layouts().size()];
    KadrBuffer buf;
    const KadrView k = random_kadr(rng, buf, layout, static_cast<int32_t>(rng() % 40));
    dump_read_kadr(cc.console(), k.bytes(), k.payload_length());
    expected += printed_entry(k, layout);
  }
  cc.console().flush();
  ASSERT_GT(expected.size(), size_t{3} << 20);
  ASSERT_EQ(cc.out(), expected);
}

// A kadr that ends where its memory ends (the last kadr of a mapped plot)
// is listed without reading a byte beyond it.
TEST(DumpListing, KadrEndingAtTheEndOfItsMemory) {
  const auto page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
  void* map = mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(map, MAP_FAILED);
  auto* memory = static_cast<uint8_t*>(map);
  ASSERT_EQ(mprotect(memory + page, page, PROT_NONE), 0);
  std::mt19937 rng(2604u);
  for (const Layout& layout : layouts()) {
    for (int32_t n = 0; n <= 20; ++n) {
      KadrBuffer buf;
      const KadrView k = random_kadr(rng, buf, layout, n);
      uint8_t* at = memory + page - k.byte_length();
      std::memcpy(at, k.bytes(), k.byte_length());
      CapturedConsole cc;
      dump_read_kadr(cc.console(), at, n);
      cc.console().flush();
      EXPECT_EQ(cc.out(), printed_entry(k, layout)) << kadr_name(layout.type) << " " << n;
    }
  }
  munmap(map, 2 * page);
}

TEST(DumpListing, ColourAndPolygonEndEntries) {
  KadrBuffer buf;
  KadrBuilder b(buf, 0);
  for (uint16_t colour : {0, 7, 10, 99, 100, 255}) {
    b.header(kadr::COLOR, static_cast<uint16_t>(colour << 8 | 0x5A));
    CapturedConsole cc;
    dump_color(cc.console(), b.view());
    dump_eopoly(cc.console());
    dump_read_kadr(cc.console(), b.view().bytes(), 0);
    b.header(kadr::EOPOLY, 0);
    dump_read_kadr(cc.console(), b.view().bytes(), 0);
    const std::string entries = "COLOR " + std::to_string(colour) + "\nEOPOLY\n";
    EXPECT_EQ(cc.out(), entries + entries);
  }
}

}  // namespace
}  // namespace mox::test
