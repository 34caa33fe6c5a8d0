// plot_writer.h - the two ways into the temporary output: whole kadrs
// (queued for the pen-travel sort when they are drawing kadrs and -Q is on)
// and raw bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "output/kadr_store.h"
#include "output/node_queue.h"
#include "output/sort_index.h"
#include "platform/console.h"
#include "platform/file_io.h"
#include "plot/framing.h"
#include "plot/kadr.h"

namespace mox {

class PlotWriter {
 public:
  explicit PlotWriter(Console& console) : console_(console) {}

  // Where the kadrs go, and whether drawing kadrs wait for the sort (-Q).
  void attach(ByteSink* output, bool sort) {
    output_ = output;
    sort_ = sort;
  }

  // Writes one kadr of 2n + 4 bytes.  A drawing kadr (queue true) under -Q
  // waits in the sort queue; any other kadr first empties the queue.  A
  // kadr that would not read back whole is dropped, as if it had never
  // come, and counted: false then.
  bool write_kadr(const uint8_t* kadr, int32_t n, bool queue, Point entry = {},
                  Point exit = {}) {
    if (kadr && !reads_back_whole(kadr, n)) {
      ++dropped_;
      return false;
    }
    if (kadr) ++accepted_;
    settle();
    if (!sort_) {
      // Nothing ever waits: the kadr goes straight on.
      if (kadr) output_->write(kadr, 2 * static_cast<size_t>(n) + 4);
      return true;
    }
    write_sorted(kadr, n, queue, entry, exit);
    return true;
  }
  bool write_kadr(const KadrView& k, bool queue, Point entry = {}, Point exit = {}) {
    return write_kadr(k.bytes(), k.payload_length(), queue, entry, exit);
  }
  // The call with no kadr: writes out what the sort queue holds.
  void flush() { write_kadr(nullptr, 0, false); }
  void write_output(const uint8_t* bytes, size_t count) {
    settle();
    output_->write(bytes, count);
  }
  // Bytes of the output built in place (the items of a DXB line): room for
  // n bytes, then output_commit(end) takes those before end.
  uint8_t* output_room(size_t n) {
    settle();
    return output_->room(n);
  }
  void output_commit(const uint8_t* end) { output_->commit(end); }
  // The same for `kadrs` whole kadrs built there, taken for the output.
  void output_commit_kadrs(const uint8_t* end, uint64_t kadrs) {
    accepted_ += kadrs;
    output_->commit(end);
  }

  // A kadr of a plain pass (no sort), written as it lies in the input:
  // kadrs that follow one another there leave in one piece.  The bytes must
  // stay as they are until settle(), which every other write calls first.
  // A kadr as read always reads back whole; one whose points were mapped
  // in place (`mapped`) is checked like any other kadr written.
  // False when it was dropped.
  bool pass_through(const uint8_t* kadr, size_t bytes, bool mapped) {
    if (mapped && !reads_back_whole(kadr, static_cast<int32_t>(bytes / 2) - 2)) {
      ++dropped_;  // the run of kadrs before it is written as it stands
      return false;
    }
    pass_through_run(kadr, bytes, 1);
    return true;
  }
  // A kadr the caller found would not read back whole: counted as dropped.
  void drop_torn() { ++dropped_; }
  // `kadrs` whole kadrs as read, one after another in `bytes` bytes.
  void pass_through_run(const uint8_t* run, size_t bytes, uint64_t kadrs) {
    accepted_ += kadrs;
    if (run != pending_end_) {
      settle();
      pending_ = run;
    }
    pending_end_ = run + bytes;
  }
  // Writes out what pass_through() holds.
  void settle() {
    if (pending_ == pending_end_) return;
    output_->write(pending_, static_cast<size_t>(pending_end_ - pending_));
    pending_ = pending_end_ = nullptr;
  }

  Point pen() const { return pen_; }
  // Kadrs not written because they would not have read back whole.
  uint64_t dropped() const { return dropped_; }
  // Kadrs taken for the output (written, or waiting in the sort queue).
  uint64_t accepted() const { return accepted_; }

 private:
  void write_sorted(const uint8_t* kadr, int32_t n, bool queue, Point entry, Point exit);
  void queue_kadr(const uint8_t* kadr, size_t bytes, Point entry, Point exit);
  void flush_sort_queue();
  void flush_by_index();
  void flush_by_scan();
  void write_node(const SortNode& node);

  Console& console_;
  ByteSink* output_ = nullptr;
  bool sort_ = false;
  const uint8_t* pending_ = nullptr;  // the run of pass_through() bytes not yet written
  const uint8_t* pending_end_ = nullptr;
  // The queue in arrival order (the index reorders it while it empties);
  // each kadr copy lies in the store behind its length, one after another.
  NodeQueue queue_;
  KadrStore store_;
  size_t waiting_ = 0;  // nodes not yet written
  SortIndex index_;
  Point pen_{0, 0};
  uint64_t dropped_ = 0;
  uint64_t accepted_ = 0;
};

}  // namespace mox
