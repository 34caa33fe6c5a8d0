// contour_store.h - the contour store and the operations its passes share:
// collecting a line, committing an entry, raising the entries for a pass,
// reversing an entry, the box test, and splitting an entry into LINE kadrs.
//
// Pass protocol.  The store keeps two pairs of buffers: the written buffers
// (x, y), filled from word 0 up to the cursor, and the raised buffers
// (raised_x, raised_y).  raise_entries swaps the two pairs, so the committed
// entries become the raised entries at word 0 .. end of the raised buffers
// and the cursor starts again at 0 of the (now empty) written buffers.  A
// pass reads the raised entries in order and writes its results at the
// cursor; the written buffers grow as results need room, and growing them
// never moves or touches a raised word, however much more a pass writes than
// it has read (a joined entry written before the entries it consumed are
// passed, an outline of about twice its line's points, an outline that
// gains points at its crossings).  Positions of raised entries stay valid
// for the whole pass.  Both pairs keep their room from pass to pass and
// colour to colour, so a pass allocates nothing once the store has grown.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <type_traits>
#include <vector>

#include "contour/edge_index.h"
#include "contour/join_search.h"

namespace mox {

// Scratch node of outline normalisation.
struct OutlineNode {
  int16_t x = 0;
  int16_t y = 0;
  int32_t next = -1;  // index of the next node, -1 for none
  int32_t twin = -1;  // the node at the same crossing on the other track, -1 for none
};

// The contour store: entries one after another in two parallel buffers, n
// points behind 4 header words each.
//
//   word of the entry   X buffer                 Y buffer
//   0                   count n, low 16 bits     width (0 for an outline)
//   1                   x_min                    y_min
//   2                   x_max                    y_max
//   3                   count n, high 16 bits    0
//   4 .. n + 3          x of the points          y of the points
//
// The count is the store's own: 32 bits, so an entry holds any number of
// points (a board's copper merged into one outline of 100000 points); the
// LINE kadrs written for it hold 101 points each as ever.
//
// The buffers grow as lines arrive and keep their room between colours, so
// collecting a line allocates nothing once the store has grown.
struct ContourStore {
  std::vector<int16_t> x;          // X buffer
  std::vector<int16_t> y;          // Y buffer
  size_t cursor = 0;               // one past the last committed entry, in both
  std::vector<int16_t> raised_x;   // X words of the entries a pass reads
  std::vector<int16_t> raised_y;   // Y words of the entries a pass reads
  std::vector<OutlineNode> nodes;  // scratch of normalisation, grown as needed
  EdgeIndex edge_index;            // scratch of normalisation: its crossing search and pairing
  JoinSearch join_search;          // scratch of merging: the searches of a closed join
  // Whether the walk judges by where the branches first leave a place at
  // every crowded place (more than three nodes, a branch that begins with a
  // step of no length), and whether the last walk met one.
  bool judge_crowded_places = false;
  bool met_crowded_place = false;
};

// Header words of an entry.
constexpr size_t kEntryHeaderWords = 4;

// Points of one emitted LINE kadr at most; each kadr after the first of an
// entry begins with the last point of the one before.
constexpr int32_t kKadrPoints = 101;

// One entry seen through its word 0 in the X and the Y buffer.  Word is
// int16_t for an entry that may be changed, const int16_t for one read.
template <typename Word>
struct EntryWords {
  Word* x;
  Word* y;

  EntryWords(Word* xs, Word* ys) : x(xs), y(ys) {}
  // A changeable entry may always be read.
  template <typename Other>
    requires std::convertible_to<Other*, Word*>
  EntryWords(EntryWords<Other> e) : x(e.x), y(e.y) {}

  // Negative for an entry a pass has consumed; its size is |count| either way.
  int32_t count() const {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(x[3])) << 16 |
                                static_cast<uint16_t>(x[0]));
  }
  int32_t points() const { return std::abs(count()); }
  // Sets the count (and the word beside the width that belongs to it).
  void set_count(int32_t n) const
    requires(!std::is_const_v<Word>)
  {
    x[0] = static_cast<int16_t>(static_cast<uint32_t>(n) & 0xFFFFu);
    x[3] = static_cast<int16_t>(static_cast<uint32_t>(n) >> 16);
    y[3] = 0;
  }
  // Marks the entry consumed by a pass (or hidden): its count negated.
  void consume() const
    requires(!std::is_const_v<Word>)
  {
    set_count(-count());
  }
  size_t words() const { return kEntryHeaderWords + static_cast<size_t>(points()); }
  int16_t width() const { return y[0]; }
  int16_t x_min() const { return x[1]; }
  int16_t x_max() const { return x[2]; }
  int16_t y_min() const { return y[1]; }
  int16_t y_max() const { return y[2]; }
  Word* xs() const { return x + kEntryHeaderWords; }
  Word* ys() const { return y + kEntryHeaderWords; }
  // First and last points equal in x and in y.
  bool closed() const {
    const int32_t n = points();
    return n > 0 && xs()[0] == xs()[n - 1] && ys()[0] == ys()[n - 1];
  }
};
using Entry = EntryWords<int16_t>;
using ConstEntry = EntryWords<const int16_t>;

// The entry whose header is at `at` of the written buffers.  Valid until
// the written buffers next grow.
inline Entry entry_at(ContourStore& s, size_t at) { return {s.x.data() + at, s.y.data() + at}; }
inline ConstEntry entry_at(const ContourStore& s, size_t at) {
  return {s.x.data() + at, s.y.data() + at};
}
// The raised entry whose header is at `at` of the raised buffers.  Valid for
// the whole pass.
inline Entry raised_entry_at(ContourStore& s, size_t at) {
  return {s.raised_x.data() + at, s.raised_y.data() + at};
}
inline ConstEntry raised_entry_at(const ContourStore& s, size_t at) {
  return {s.raised_x.data() + at, s.raised_y.data() + at};
}

// The orientation and triangle sums of entries and outlines: each term
// (x1 - x0) * (y1 + y0) of the edge from (x0, y0) to (x1, y1) takes its
// difference and sum in 32 bits and its product in 64, and the terms are
// totalled in 64 bits, so boards above y = 16383 neither wrap a sum of two
// y nor overflow a product.  Where the 16-bit forms do not wrap the sign is
// theirs.
namespace edge_sum {

constexpr int32_t difference32(int16_t a, int16_t b) { return int32_t{a} - int32_t{b}; }
constexpr int32_t sum32(int16_t a, int16_t b) { return int32_t{a} + int32_t{b}; }
constexpr int64_t product64(int32_t a, int32_t b) { return int64_t{a} * int64_t{b}; }
constexpr int64_t term64(int16_t x0, int16_t y0, int16_t x1, int16_t y1) {
  return product64(difference32(x1, x0), sum32(y1, y0));
}

}  // namespace edge_sum

// Makes the written buffers at least `end` words long, at least doubling
// them when they grow, so that a run of writes grows them rarely.
void make_room(ContourStore& store, size_t end);

// The store operation behind the LINE handler: `coordinates` are the
// little-endian x, y words that follow the attribute word of a LINE kadr,
// `word_count` of them.  n = word_count / 2 points (truncating); a line of
// fewer than 2 points is ignored.  Otherwise the entry is written at the
// cursor with the width of the attribute's high byte and committed.
void collect_line(ContourStore& store, const uint8_t* coordinates, int32_t word_count,
                  uint16_t attribute);

// Finishes the entry at `at` (always the cursor) once its count, width and
// points are written: sets its bounds, moves the cursor past it, and turns a
// closed entry clockwise with y up (reversed when its orientation sum is
// negative) and normalises it, which may move the cursor again.  A closed
// track (non-zero width) whose centre line meets itself is not normalised,
// nor one whose walk would leave out a point of its centre line: outline
// forming takes it whole.  False when normalisation's walk ended away from
// where it began (or left out a point of a track) and left the closed entry
// as it was committed.
bool commit_entry(ContourStore& store, size_t at);

// Starts a pass: the committed entries become the raised entries, at word 0
// of the raised buffers up to the returned end, and the cursor goes to 0.
size_t raise_entries(ContourStore& store);

// Copies the raised entry at `raised_at` word for word (header included) to
// the cursor and moves the cursor past it, without committing it again.
void copy_raised_entry(ContourStore& store, size_t raised_at);

// Reverses the order of the entry's points in both buffers; the header is
// left as it is.
void reverse_entry(Entry e);

// True unless one box lies wholly left of, right of, above or below the
// other; boxes that only touch overlap.
bool boxes_overlap(ConstEntry a, ConstEntry b);

// Hands the entry's points to `take_kadr` as the point runs of its LINE
// kadrs: take_kadr(const int16_t* x, const int16_t* y, int32_t count).  Kadr
// k holds points 100k to the smaller of 100k + 100 and n - 1, and is handed
// on only when it holds at least 2 points.  The attribute word of the kadrs
// is the caller's.
template <typename TakeKadr>
void split_into_kadrs(ConstEntry e, TakeKadr&& take_kadr) {
  const int32_t n = e.points();
  for (int32_t first = 0; first + 1 < n; first += kKadrPoints - 1) {
    const int32_t last = std::min(first + kKadrPoints - 1, n - 1);
    take_kadr(e.xs() + first, e.ys() + first, last - first + 1);
  }
}

}  // namespace mox
