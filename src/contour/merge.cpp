// merge.cpp - line merging: the passes over the raised entries, the open
// join at a shared end, the splice of a closed entry into another at the
// joint its searches find, and the writing of the joined sequence.
#include "contour/merge.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "base/point.h"
#include "contour/box_index.h"
#include "contour/join_search.h"

namespace mox {

namespace {

Point point_of(ConstEntry e, int32_t i) { return {e.xs()[i], e.ys()[i]}; }
Point first_point(ConstEntry e) { return point_of(e, 0); }
Point last_point(ConstEntry e) { return point_of(e, e.points() - 1); }

// The joined sequence written straight into the points of the entry at the
// cursor; a point equal to the one just before it is dropped, so a shared
// end or a joint stands once.
class JoinedSequence {
 public:
  JoinedSequence(int16_t* xs, int16_t* ys) : xs_(xs), ys_(ys) {}

  void point(Point p) {
    if (written_ > 0 && xs_[written_ - 1] == p.x && ys_[written_ - 1] == p.y) return;
    xs_[written_] = p.x;
    ys_[written_] = p.y;
    ++written_;
  }
  // Points from .. to - 1 of the entry.
  void run(ConstEntry e, int32_t from, int32_t to) {
    for (int32_t k = from; k < to; ++k) point(point_of(e, k));
  }
  int32_t written() const { return written_; }

 private:
  int16_t* xs_;
  int16_t* ys_;
  int32_t written_ = 0;
};

// Writes the joined sequence that `fill` lays down (at most `most` points
// before repeats are dropped) at the cursor and commits it with `width`,
// which orients and normalises a closed result.  A sequence that reduces to
// one point is stored as that point twice, so every entry keeps 2 points.
// Growing the written buffers leaves the raised entries where they are.
template <typename Fill>
void write_joined_sequence(ContourStore& store, int16_t width, int32_t most, Fill&& fill) {
  const size_t at = store.cursor;
  make_room(store, at + kEntryHeaderWords + static_cast<size_t>(std::max(most, int32_t{2})));
  Entry out = entry_at(store, at);
  JoinedSequence sequence(out.xs(), out.ys());
  fill(sequence);
  int32_t n = sequence.written();
  if (n == 1) {
    out.xs()[1] = out.xs()[0];
    out.ys()[1] = out.ys()[0];
    n = 2;
  }
  out.set_count(n);
  out.y[0] = width;
  commit_entry(store, at);
}

// Two open entries that share an end: R and S are turned (in this order of
// tests) so that R's last point is S's first, and the result runs along R,
// then S.
bool open_join(ContourStore& store, Entry s, Entry r) {
  bool turn_s = false;
  bool turn_r = false;
  if (first_point(s) == first_point(r)) {
    turn_r = true;
  } else if (first_point(s) == last_point(r)) {
  } else if (last_point(s) == first_point(r)) {
    turn_s = true;
    turn_r = true;
  } else if (last_point(s) == last_point(r)) {
    turn_s = true;
  } else {
    return false;
  }
  if (turn_s) reverse_entry(s);
  if (turn_r) reverse_entry(r);
  const int32_t ns = s.points();
  const int32_t nr = r.points();
  write_joined_sequence(store, s.width(), nr + 1 + ns, [&](JoinedSequence& out) {
    out.run(r, 0, nr);
    out.point(first_point(s));
    out.run(s, 0, ns);
  });
  return true;
}

PointRun points_of(ConstEntry e) {
  PointRun run{e.xs(), e.ys(), e.points()};
  if (e.closed()) run.closed_bounds = PointRun::Bounds{e.x_min(), e.x_max(), e.y_min(), e.y_max()};
  return run;
}

// The closed entry A spliced into B at their first shared vertex, else at
// their first crossing: B up to the joint, once around A from the joint
// back to it, then the rest of B.
bool closed_join(ContourStore& store, ConstEntry a, ConstEntry b) {
  const int32_t na = a.points();
  const int32_t nb = b.points();
  const int32_t most = na + nb + 2;
  if (const std::optional<Joint> v = first_shared_vertex(points_of(a), points_of(b),
                                                         store.join_search)) {
    write_joined_sequence(store, a.width(), most, [&](JoinedSequence& out) {
      out.run(b, 0, v->j);
      out.point(v->at);
      out.run(a, v->i, na);
      out.run(a, 0, v->i);
      out.point(v->at);
      out.run(b, v->j, nb);
    });
    return true;
  }
  if (const std::optional<Joint> c = first_crossing(points_of(a), points_of(b),
                                                    store.join_search)) {
    write_joined_sequence(store, a.width(), most, [&](JoinedSequence& out) {
      out.run(b, 0, c->j + 1);
      out.point(c->at);
      out.run(a, c->i + 1, na);
      out.run(a, 0, c->i + 1);
      out.point(c->at);
      out.run(b, c->j + 1, nb);
    });
    return true;
  }
  return false;
}

// Marks a raised entry consumed by a join; its size stays |count|.
void consume(Entry e) { e.consume(); }

// The raised entries of a pass, in store order: where each begins and its
// box, with the box index over them.  Kept from pass to pass.
struct PassEntries {
  std::vector<size_t> at;
  std::vector<EntryBox> boxes;
  BoxIndex index;
};

void list_raised_entries(const ContourStore& store, size_t end, PassEntries& pass) {
  pass.at.clear();
  pass.boxes.clear();
  for (size_t at = 0; at < end;) {
    const ConstEntry e = raised_entry_at(store, at);
    pass.at.push_back(at);
    pass.boxes.push_back({e.x_min(), e.x_max(), e.y_min(), e.y_max()});
    at += e.words();
  }
  pass.index.build(pass.boxes);
}

// One pass over the raised entries; returns the number of joins made.  The
// counters count on in 32 bits, past 32767.  Each R meets the later entries
// whose boxes meet its box, in store order, as a walk over every later
// entry with the box test first would: the first of them that joins wins.
int32_t merge_pass(ContourStore& store, Console& console, PassEntries& pass) {
  const size_t end = raise_entries(store);
  list_raised_entries(store, end, pass);
  int32_t visited = 0;
  int32_t joins = 0;
  for (size_t k = 0; k < pass.at.size(); ++k) {
    ++visited;
    const size_t r = pass.at[k];
    const ConstEntry entry_r = raised_entry_at(std::as_const(store), r);
    if (entry_r.count() < 0) continue;
    bool joined = false;
    pass.index.for_each_later_overlap(static_cast<int32_t>(k), [&](int32_t j) {
      const size_t s = pass.at[static_cast<size_t>(j)];
      const ConstEntry entry_s = raised_entry_at(std::as_const(store), s);
      if (entry_s.count() >= 0 && entry_s.width() == entry_r.width() &&
          join_entries(store, s, r)) {
        console.message("\b\b\b\b\b%5d", static_cast<int>(visited));
        ++joins;
        joined = true;
      }
      return !joined;
    });
    if (!joined) {
      copy_raised_entry(store, r);
      console.message(" \b");
    }
  }
  return joins;
}

}  // namespace

bool join_entries(ContourStore& store, size_t s, size_t r) {
  const Entry entry_s = raised_entry_at(store, s);
  const Entry entry_r = raised_entry_at(store, r);
  bool joined = false;
  if (entry_s.closed()) {
    joined = closed_join(store, entry_s, entry_r);
  } else if (entry_r.closed()) {
    joined = closed_join(store, entry_r, entry_s);
  } else {
    joined = open_join(store, entry_s, entry_r);
  }
  if (!joined) return false;
  consume(entry_s);
  consume(entry_r);
  return true;
}

void merge_entries(ContourStore& store, Console& console) {
  PassEntries pass;
  while (merge_pass(store, console, pass) != 0) {
  }
}

}  // namespace mox
