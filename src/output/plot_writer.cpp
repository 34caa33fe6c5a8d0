// plot_writer.cpp - the processed plot and its pen-travel sort.
//
// Between two barriers (kadrs that must keep their place) the drawing
// kadrs are written nearest entry point first, measured from where the pen
// stopped, so the plotter travels less between them.
#include "output/plot_writer.h"

#include <new>

#include "driver/run_options.h"

namespace mox {

void PlotWriter::write_kadr(const uint8_t* kadr, int32_t n, bool queue, Point entry,
                            Point exit) {
  size_t bytes = 2 * static_cast<size_t>(n) + 4;
  if (queue && options_.sort) {
    try {
      queue_.push_back(SortNode{entry, exit, std::vector<uint8_t>(kadr, kadr + bytes)});
      return;
    } catch (const std::bad_alloc&) {
      // No room to queue it: write it now, behind what the queue holds.
    }
  }
  flush_sort_queue();
  if (kadr) output_->write(kadr, bytes);
}

// The earliest node whose entry point is nearest to the pen; a node the
// pen already stands on ends the scan.
std::list<SortNode>::iterator PlotWriter::nearest_node() {
  auto best = queue_.begin();
  uint16_t best_distance = 0xFFFF;
  bool first = true;
  for (auto it = queue_.begin(); it != queue_.end(); ++it) {
    uint16_t d = manhattan(sub16(it->entry.x, pen_.x), sub16(it->entry.y, pen_.y));
    if (first || d < best_distance) {
      best = it;
      best_distance = d;
      first = false;
    }
    if (d == 0) break;
  }
  return best;
}

void PlotWriter::flush_sort_queue() {
  if (options_.sort) console_.message("   Sorting ...");
  while (!queue_.empty()) {
    auto node = nearest_node();
    pen_ = node->exit;
    output_->write(node->kadr.data(), node->kadr.size());
    queue_.erase(node);
  }
  if (options_.sort) console_.message("\r              \r");
}

}  // namespace mox
