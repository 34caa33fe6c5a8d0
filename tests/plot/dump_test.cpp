// dump_test.cpp - the listing's entries, built by hand, against the same
// entries printed through printf's formats.
#include "plot/dump.h"

#include <gtest/gtest.h>

#include <cstdarg>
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

TEST(DumpListing, ColourAndPolygonEndEntries) {
  KadrBuffer buf;
  KadrBuilder b(buf, 0);
  for (uint16_t colour : {0, 7, 10, 99, 100, 255}) {
    b.header(kadr::COLOR, static_cast<uint16_t>(colour << 8 | 0x5A));
    CapturedConsole cc;
    dump_color(cc.console(), b.view());
    dump_eopoly(cc.console());
    EXPECT_EQ(cc.out(), "COLOR " + std::to_string(colour) + "\nEOPOLY\n");
  }
}

}  // namespace
}  // namespace mox::test
