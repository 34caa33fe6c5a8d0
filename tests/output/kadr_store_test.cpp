// kadr_store_test.cpp - the sort queue's kadr copies come back whole, short
// and long, in the order they went in.
#include "output/kadr_store.h"

#include <gtest/gtest.h>

#include <new>
#include <vector>

namespace mox::test {
namespace {

TEST(KadrStore, KadrsOfEveryLengthComeBackAsTheyWentIn) {
  // Around the lengths where a record's length word gives way to its escape.
  const size_t lengths[] = {4, 12, 65532, 65534, 65536, 70000, 8};
  KadrStore store;
  std::vector<std::vector<uint8_t>> kadrs;
  std::vector<uint32_t> places;
  for (size_t n : lengths) {
    std::vector<uint8_t> k(n);
    for (size_t i = 0; i < n; ++i) k[i] = static_cast<uint8_t>(i * 7 + n);
    places.push_back(store.add(k.data(), n, 0xFFFFFFFFu));
    kadrs.push_back(k);
  }
  for (size_t i = 0; i < kadrs.size(); ++i) {
    size_t bytes = 0;
    const uint8_t* k = store.kadr(places[i], bytes);
    ASSERT_EQ(bytes, kadrs[i].size());
    EXPECT_EQ(std::vector<uint8_t>(k, k + bytes), kadrs[i]) << "kadr " << i;
  }
}

TEST(KadrStore, AFullStoreRefusesAndStaysAsItWas) {
  KadrStore store;
  const uint8_t k[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(store.add(k, 8, 10), 0u);  // units 0..4
  EXPECT_EQ(store.add(k, 8, 10), 5u);  // units 5..9
  EXPECT_THROW(store.add(k, 8, 10), std::bad_alloc);
  size_t bytes = 0;
  EXPECT_EQ(store.kadr(5, bytes)[7], 8);
  EXPECT_EQ(bytes, 8u);
}

}  // namespace
}  // namespace mox::test
