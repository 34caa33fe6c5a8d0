// kadr_store_test.cpp - the sort queue's kadr copies come back whole, short
// and long, in the order they went in, each with its exit point.
#include "output/kadr_store.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

#include "base/word16.h"

namespace mox::test {
namespace {

TEST(KadrStore, KadrsOfEveryLengthComeBackWithTheirExits) {
  // Around the lengths where a record's head word gives way to its escape,
  // each with its exit at the entry, at its last point or elsewhere.
  const size_t lengths[] = {4, 8, 12, 32764, 32766, 32768, 65532, 65538, 70000};
  const Point entry{-5, 9};
  KadrStore store;
  std::vector<std::vector<uint8_t>> kadrs;
  std::vector<Point> exits;
  std::vector<uint32_t> places;
  for (size_t n : lengths) {
    for (int kind = 0; kind < 3; ++kind) {
      std::vector<uint8_t> k(n);
      for (size_t i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(i * 7 + n + kind);
      Point exit = kind == 0 ? entry : Point{-32768, 32767};
      if (kind == 1 && n >= 8) exit = Point{load_s16(k.data() + n - 4), load_s16(k.data() + n - 2)};
      places.push_back(store.add(k.data(), n, entry, exit, 0xFFFFFFFFu));
      kadrs.push_back(k);
      exits.push_back(exit);
    }
  }
  for (size_t i = 0; i < kadrs.size(); ++i) {
    size_t bytes = 0;
    const uint8_t* k = store.kadr(places[i], bytes);
    ASSERT_EQ(bytes, kadrs[i].size()) << "kadr " << i;
    EXPECT_EQ(std::vector<uint8_t>(k, k + bytes), kadrs[i]) << "kadr " << i;
    EXPECT_EQ(store.exit(places[i], entry), exits[i]) << "kadr " << i;
  }
}

TEST(KadrStore, AFullStoreRefusesAndStaysAsItWas) {
  KadrStore store;
  const uint8_t k[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  const Point last{0x0605, 0x0807};
  EXPECT_EQ(store.add(k, 8, {0, 0}, last, 10), 0u);  // units 0..4
  EXPECT_EQ(store.add(k, 8, {0, 0}, last, 10), 5u);  // units 5..9
  EXPECT_THROW(store.add(k, 8, {0, 0}, last, 10), std::bad_alloc);
  // An exit written out takes two more units: refused where a kadr would fit.
  KadrStore other;
  EXPECT_THROW(other.add(k, 8, {0, 0}, {1, 1}, 6), std::bad_alloc);
  size_t bytes = 0;
  EXPECT_EQ(store.kadr(5, bytes)[7], 8);
  EXPECT_EQ(bytes, 8u);
  EXPECT_EQ(store.exit(5, {0, 0}), last);
}

}  // namespace
}  // namespace mox::test
