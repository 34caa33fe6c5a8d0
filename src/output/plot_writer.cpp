// plot_writer.cpp - the processed plot and its pen-travel sort.
//
// Between two barriers (kadrs that must keep their place) the drawing
// kadrs are written nearest entry point first, measured from where the pen
// stopped, so the plotter travels less between them.
#include "output/plot_writer.h"

#include <new>

namespace mox {

void PlotWriter::write_sorted(const uint8_t* kadr, int32_t n, bool queue, Point entry,
                              Point exit) {
  const size_t bytes = 2 * static_cast<size_t>(n) + 4;
  if (queue) {
    try {
      queue_kadr(kadr, bytes, entry, exit);
      return;
    } catch (const std::bad_alloc&) {
      // No room to queue it: write it now, behind what the queue holds.
    }
  }
  flush_sort_queue();
  if (kadr) output_->write(kadr, bytes);
}

// Either both the copy and its node are added, or neither.
void PlotWriter::queue_kadr(const uint8_t* kadr, size_t bytes, Point entry, Point exit) {
  const size_t at = store_.size();
  queue_.push_back(SortNode{entry, exit, static_cast<uint32_t>(bytes), false, at});
  try {
    store_.insert(store_.end(), kadr, kadr + bytes);
  } catch (const std::bad_alloc&) {
    queue_.pop_back();
    throw;
  }
  ++waiting_;
}

// The earliest node whose entry point is nearest to the pen; a node the
// pen already stands on ends the scan.
size_t PlotWriter::nearest_node() const {
  size_t best = queue_.size();
  uint16_t best_distance = 0xFFFF;
  for (size_t i = 0; i < queue_.size(); ++i) {
    const SortNode& node = queue_[i];
    if (node.written) continue;
    uint16_t d = manhattan(sub16(node.entry.x, pen_.x), sub16(node.entry.y, pen_.y));
    if (best == queue_.size() || d < best_distance) {
      best = i;
      best_distance = d;
    }
    if (d == 0) break;
  }
  return best;
}

// Written nodes are dropped once they outnumber the waiting ones, so a scan
// never passes more than twice the nodes still waiting.
void PlotWriter::drop_written_nodes() {
  if (queue_.size() - waiting_ <= waiting_) return;
  std::erase_if(queue_, [](const SortNode& node) { return node.written; });
}

void PlotWriter::flush_sort_queue() {
  console_.message("   Sorting ...");
  while (waiting_ > 0) {
    SortNode& node = queue_[nearest_node()];
    pen_ = node.exit;
    output_->write(store_.data() + node.at, node.bytes);
    node.written = true;
    --waiting_;
    drop_written_nodes();
  }
  queue_.clear();
  store_.clear();
  console_.message("\r              \r");
}

}  // namespace mox
