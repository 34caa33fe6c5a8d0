// contour_engine.cpp - collection of the lines of a colour and its flush.
//
// Until the outline passes are in place the flush hands the collected lines
// on as they came, so nothing drawn is lost; the passes slot in between the
// collection and the emission.
#include "contour/contour_engine.h"

#include <algorithm>

namespace mox {

void ContourEngine::add_line(PointWords points, uint8_t width) {
  const size_t at = store_.cursor;
  const size_t end = at + kEntryHeaderWords + static_cast<size_t>(points.count);
  if (end > store_.x.size()) {
    const size_t room = std::max(end, 2 * store_.x.size());
    store_.x.resize(room);
    store_.y.resize(room);
  }
  store_.x[at] = static_cast<int16_t>(points.count);
  store_.y[at] = width;
  for (int32_t i = 0; i < points.count; ++i) {
    const Point p = points[i];
    store_.x[at + kEntryHeaderWords + static_cast<size_t>(i)] = p.x;
    store_.y[at + kEntryHeaderWords + static_cast<size_t>(i)] = p.y;
  }
  commit_entry(at);
}

// Sets the bounds of the entry at `at` and moves the cursor past it.
void ContourEngine::commit_entry(size_t at) {
  const size_t n = static_cast<size_t>(store_.x[at]);
  const int16_t* xs = store_.x.data() + at + kEntryHeaderWords;
  const int16_t* ys = store_.y.data() + at + kEntryHeaderWords;
  if (n > 0) {
    const auto [x_min, x_max] = std::minmax_element(xs, xs + n);
    const auto [y_min, y_max] = std::minmax_element(ys, ys + n);
    store_.x[at + 1] = *x_min;
    store_.x[at + 2] = *x_max;
    store_.y[at + 1] = *y_min;
    store_.y[at + 2] = *y_max;
  }
  store_.cursor = at + kEntryHeaderWords + n;
}

void ContourEngine::emit_entry(size_t at) {
  const int32_t n = store_.x[at];
  const uint16_t attribute = static_cast<uint16_t>(static_cast<uint16_t>(store_.y[at]) << 8);
  sink_.write_line(store_.x.data() + at + kEntryHeaderWords,
                   store_.y.data() + at + kEntryHeaderWords, n, attribute);
}

void ContourEngine::flush() {
  for (size_t at = 0; at < store_.cursor;
       at += kEntryHeaderWords + static_cast<size_t>(store_.x[at]))
    emit_entry(at);
  store_.cursor = 0;
}

}  // namespace mox
