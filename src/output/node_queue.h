// node_queue.h - the sort queue's nodes in arrival order, in one block.
//
// The block grows with realloc, which the system can do by remapping pages
// rather than copying, so a queue of millions of kadrs never holds its
// nodes twice while it grows (as a vector would, for a moment).
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>
#include <span>

#include "output/sort_index.h"

namespace mox {

class NodeQueue {
 public:
  NodeQueue() = default;
  ~NodeQueue() { std::free(data_); }
  NodeQueue(const NodeQueue&) = delete;
  NodeQueue& operator=(const NodeQueue&) = delete;

  // Throws std::bad_alloc, leaving the queue as it was, when there is no room.
  void push_back(const SortNode& node) {
    if (size_ == capacity_) grow();
    data_[size_++] = node;
  }
  void pop_back() { --size_; }
  size_t size() const { return size_; }
  SortNode& operator[](size_t i) { return data_[i]; }
  std::span<SortNode> nodes() { return {data_, size_}; }
  void clear() { size_ = 0; }

  // Drops the written nodes, keeping the others in their order.
  void drop_written() {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i)
      if (!is_written(data_[i])) data_[kept++] = data_[i];
    size_ = kept;
  }

 private:
  void grow() {
    const size_t capacity = capacity_ < 1024 ? 1024 : capacity_ * 2;
    void* data = std::realloc(data_, capacity * sizeof(SortNode));
    if (!data) throw std::bad_alloc();
    data_ = static_cast<SortNode*>(data);
    capacity_ = capacity;
  }

  SortNode* data_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

}  // namespace mox
