// plot_writer.cpp - the processed plot and its pen-travel sort.
//
// Between two barriers (kadrs that must keep their place) the drawing
// kadrs are written nearest entry point first, measured from where the pen
// stopped, so the plotter travels less between them.
#include "output/plot_writer.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "geometry/geometry.h"

namespace mox {
namespace {

// The nodes a queue may hold: each must have a slot of the index's 31 bits.
constexpr size_t kMaxQueued = kWritten - 16;

// Queues of up to this many kadrs are scanned.
constexpr size_t kScannedQueue = 32;

}  // namespace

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

// Either both the copy and its node are added, or neither.  A queue whose
// store or node count would pass what a node can address is full, as when
// memory runs out.
void PlotWriter::queue_kadr(const uint8_t* kadr, size_t bytes, Point entry, Point exit) {
  if (queue_.size() >= kMaxQueued) throw std::bad_alloc();
  queue_.push_back(SortNode{entry, kWritten});  // room first: the store cannot be undone
  try {
    queue_[queue_.size() - 1].at = store_.add(kadr, bytes, entry, exit, kWritten);
  } catch (const std::bad_alloc&) {
    queue_.pop_back();
    throw;
  }
  ++waiting_;
}

void PlotWriter::write_node(const SortNode& node) {
  size_t bytes = 0;
  const uint8_t* kadr = store_.kadr(node.at, bytes);
  pen_ = store_.exit(node.at, node.entry);
  output_->write(kadr, bytes);
}

// The pen moves to each kadr's exit point as it is written; the exit point
// lies in the kadr's record, which is fetched to be written anyway.
void PlotWriter::flush_by_index() {
  while (index_.waiting() > 0) write_node(index_.take_nearest(pen_));
  waiting_ = 0;
}

// The queue without its index: a short one, or when there is no room.
// The nearest waiting node, the first of equals in arrival order, leaves
// the list once written, so each scan passes only the nodes still waiting.
void PlotWriter::flush_by_scan() {
  queue_.drop_written();
  SortNode* const nodes = queue_.nodes().data();
  size_t n = queue_.size();
  while (n > 0) {
    size_t best = 0;
    uint32_t least = manhattan(sub16(nodes[0].entry.x, pen_.x), sub16(nodes[0].entry.y, pen_.y));
    for (size_t i = 1; i < n; ++i) {
      const uint32_t d = manhattan(sub16(nodes[i].entry.x, pen_.x), sub16(nodes[i].entry.y, pen_.y));
      if (d < least) {
        least = d;
        best = i;
      }
    }
    write_node(nodes[best]);
    std::memmove(nodes + best, nodes + best + 1, (n - best - 1) * sizeof(SortNode));
    --n;
  }
  queue_.clear();
  waiting_ = 0;
}

void PlotWriter::flush_sort_queue() {
  if (waiting_ == 0) {
    // Nothing to sort (most barriers follow another barrier): the progress
    // and its wiping in one piece.
    console_.message("   Sorting ...\r              \r");
    return;
  }
  console_.message("   Sorting ...");
  // A short queue is scanned: its grid would cost more than it saves.
  bool indexed = waiting_ > kScannedQueue;
  if (indexed) {
    try {
      index_.build(queue_.nodes(), store_.record(0));
    } catch (const std::bad_alloc&) {
      indexed = false;  // no room for the grid
    }
  }
  if (indexed) {
    flush_by_index();
  } else {
    flush_by_scan();
  }
  queue_.clear();
  store_.clear();
  console_.message("\r              \r");
}

}  // namespace mox
