// plot_writer_test.cpp - the pen-travel sort and its barriers.
#include "output/plot_writer.h"

#include <gtest/gtest.h>

#include <random>

#include "plot/kadr_types.h"
#include "support/run_harness.h"

namespace mox::test {
namespace {

// A one-point FLSH kadr whose x names it in the output.
std::vector<uint8_t> flash(int16_t x, int16_t y) {
  std::vector<uint8_t> k(8);
  store_u16(k.data(), kadr::FLSH);
  store_u16(k.data() + 4, static_cast<uint16_t>(x));
  store_u16(k.data() + 6, static_cast<uint16_t>(y));
  return k;
}

struct Fixture {
  CapturedConsole cc;
  MemorySink sink;
  PlotWriter writer{cc.console()};
  Fixture(bool sort) { writer.attach(&sink, sort); }
  void queue(int16_t x, int16_t y, Point exit) {
    writer.write_kadr(flash(x, y).data(), 2, true, Point{x, y}, exit);
  }
  // x of each flash written, in order.
  std::vector<int16_t> order() const {
    std::vector<int16_t> xs;
    for (size_t i = 0; i + 8 <= sink.data.size(); i += 8) xs.push_back(load_s16(&sink.data[i + 4]));
    return xs;
  }
};

TEST(PlotWriter, WithoutSortEveryKadrIsWrittenAtOnce) {
  Fixture f(false);
  f.queue(100, 0, {100, 0});
  f.queue(10, 0, {10, 0});
  EXPECT_EQ(f.order(), (std::vector<int16_t>{100, 10}));
  f.writer.flush();
  EXPECT_EQ(f.cc.err(), "");
}

TEST(PlotWriter, SortTakesTheNearestEntryPointFirst) {
  Fixture f(true);
  f.queue(100, 0, {100, 0});
  f.queue(10, 0, {10, 0});
  f.queue(50, 0, {50, 0});
  EXPECT_TRUE(f.order().empty());
  f.writer.flush();
  EXPECT_EQ(f.order(), (std::vector<int16_t>{10, 50, 100}));
  EXPECT_EQ(f.cc.err(), "   Sorting ...\r              \r");
}

TEST(PlotWriter, TiesGoInArrivalOrderAndExitPointsMoveThePen) {
  Fixture f(true);
  f.queue(5, 0, {1000, 1000});  // distance 5
  f.queue(0, 5, {0, 5});        // also 5: later, so second... unless the pen moved
  f.queue(998, 1000, {0, 0});   // 2 from the first one's exit
  f.writer.flush();
  EXPECT_EQ(f.order(), (std::vector<int16_t>{5, 998, 0}));
  EXPECT_EQ(f.writer.pen(), (Point{0, 5}));
}

TEST(PlotWriter, DistanceZeroStopsTheScan) {
  Fixture f(true);
  f.queue(1, 1, {1, 1});
  f.queue(0, 0, {0, 0});
  f.queue(0, 0, {7, 7});
  f.writer.flush();
  // The first node at distance 0 wins over a later one at distance 0 too.
  EXPECT_EQ(f.order(), (std::vector<int16_t>{0, 0, 1}));
}

TEST(PlotWriter, DistancesAreSixteenBitManhattan) {
  Fixture f(true);
  // From (0,0), (-32768, 0) is 32768 away and (30000, 3000) is 33000 away.
  f.queue(30000, 3000, {30000, 3000});
  f.queue(-32768, 0, {-32768, 0});
  f.writer.flush();
  EXPECT_EQ(f.order(), (std::vector<int16_t>{-32768, 30000}));
}

TEST(PlotWriter, BarriersEmptyTheQueueAndKeepThePenForTheNextBatch) {
  Fixture f(true);
  f.queue(20, 0, {20, 0});
  f.writer.write_kadr(flash(-1, -1).data(), 2, false);  // a barrier
  f.queue(30, 0, {30, 0});
  f.queue(10, 0, {10, 0});
  f.writer.flush();
  // The second batch starts from (20, 0), where the pen stopped.
  EXPECT_EQ(f.order(), (std::vector<int16_t>{20, -1, 30, 10}));
  EXPECT_EQ(f.cc.err(), "   Sorting ...\r              \r   Sorting ...\r              \r");
}

// A queued kadr named by its arrival number, whatever its points.
std::vector<uint8_t> numbered(uint32_t number) {
  std::vector<uint8_t> k(8);
  store_u16(k.data(), kadr::FLSH);
  store_u16(k.data() + 4, static_cast<uint16_t>(number));
  store_u16(k.data() + 6, static_cast<uint16_t>(number >> 16));
  return k;
}

TEST(PlotWriter, SortedBatchesBetweenBarriersFollowTheScan) {
  // Random batches on a coarse grid and across the 16-bit wrap, some of
  // them emptied by a barrier after one kadr or none; the pen carries over.
  std::mt19937 rng(7u);
  for (int round = 0; round < 40; ++round) {
    Fixture f(true);
    std::vector<uint8_t> expected;
    std::vector<SortNode> batch;
    std::vector<Point> exits;  // by kadr number
    Point pen{0, 0};
    auto write_batch = [&] {
      for (size_t left = batch.size(); left > 0; --left) {
        SortNode& node = batch[nearest_by_scan(batch, pen)];
        const std::vector<uint8_t> k = numbered(node.at);
        expected.insert(expected.end(), k.begin(), k.end());
        pen = exits[node.at];
        node.at = kWritten;
      }
      batch.clear();
    };
    auto point = [&] {
      if (round % 2) return Point{static_cast<int16_t>(500 * (rng() % 5)), static_cast<int16_t>(500 * (rng() % 5))};
      return Point{static_cast<int16_t>(rng()), static_cast<int16_t>(rng())};
    };
    exits.resize(600);
    for (uint32_t number = 0; number < 600; ++number) {
      if (rng() % 40 == 0) {
        // A barrier (a COLOR or WINDOW kadr, say), written after the queue.
        write_batch();
        const std::vector<uint8_t> k = flash(-1, -1);
        expected.insert(expected.end(), k.begin(), k.end());
        f.writer.write_kadr(k.data(), 2, false);
        continue;
      }
      const Point entry = point();
      // Exits at the entry, somewhere else, or at the kadr's last point.
      const uint32_t kind = rng() % 3;
      const Point exit = kind == 0 ? entry
                         : kind == 1 ? point()
                                     : Point{static_cast<int16_t>(number), static_cast<int16_t>(number >> 16)};
      exits[number] = exit;
      batch.push_back(SortNode{entry, number});
      f.writer.write_kadr(numbered(number).data(), 2, true, entry, exit);
    }
    write_batch();
    f.writer.flush();
    ASSERT_EQ(f.sink.data, expected) << "round " << round;
    EXPECT_EQ(f.writer.pen(), pen);
  }
}

}  // namespace
}  // namespace mox::test
