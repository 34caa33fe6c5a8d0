// plot_writer.cpp - the processed plot and its pen-travel sort.
//
// Between two barriers (kadrs that must keep their place) the drawing
// kadrs are written nearest entry point first, measured from where the pen
// stopped, so the plotter travels less between them.
#include "output/plot_writer.h"

#include <algorithm>
#include <new>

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

// Written nodes are dropped once they outnumber the waiting ones, so a scan
// never passes more than twice the nodes still waiting.
void PlotWriter::drop_written_nodes() {
  if (queue_.size() - waiting_ <= waiting_) return;
  queue_.drop_written();
}

// The pen moves to each kadr's exit point as it is written; the exit point
// lies in the kadr's record, which is fetched to be written anyway.
void PlotWriter::flush_by_index() {
  while (index_.waiting() > 0) write_node(index_.take_nearest(pen_));
  waiting_ = 0;
}

// The queue without its index: a short one, or when there is no room.
void PlotWriter::flush_by_scan() {
  while (waiting_ > 0) {
    SortNode& node = queue_[nearest_by_scan(queue_.nodes(), pen_)];
    write_node(node);
    node.at = kWritten;
    --waiting_;
    drop_written_nodes();
  }
}

void PlotWriter::flush_sort_queue() {
  console_.message("   Sorting ...");
  if (waiting_ > 0) {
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
  }
  queue_.clear();
  store_.clear();
  console_.message("\r              \r");
}

}  // namespace mox
