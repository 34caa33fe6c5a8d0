// edge_index.h - the crossing search and the pairing of equal nodes of
// outline normalisation, through a grid over the edges and a sort by place.
//
// The walk of normalisation depends on the order of the nodes, so both give
// exactly the node table of the search that tests every edge against every
// edge two nodes or more further along, and of the pairing that pairs each
// untwinned node with the next untwinned node at its place: the same
// crossing nodes, handed out in the same order, linked the same way.
//
// Why the grid can give that order.  A crossing lies within the boxes of
// both edges, so the nodes that split one edge of the outline run along it
// in x and in y alike, and every piece of an edge lies within the edge's
// box.  A node's key (its edge, then its distance from the edge's first
// point) therefore grows along the list, and the pieces that come after a
// node in the list are those of a larger key (or at its very place, which
// share an end with it).  For each edge of the list the search takes the
// pieces whose cells its box meets, keeps those after it whose boxes meet
// its box, and tests them in the order of their keys.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace mox {

struct OutlineNode;

// Scratch of the crossing search and the pairing; it keeps its room from
// entry to entry, so neither allocates once it has grown.
struct EdgeIndex {
  struct Registration {
    int32_t node;  // the node that begins a piece in the cell
    int32_t next;  // the next registration of the cell, -1 for none
  };
  std::vector<uint64_t> key;           // per node: edge << 17 | distance along it
  std::vector<uint32_t> seen;          // per node: the last query that met it
  std::vector<uint8_t> split;          // per node: its piece split since the layout
  // Pieces a query found no crossing with, by place and end: a small table
  // the query's stamp keeps apart from the last query's.
  struct Missed {
    uint64_t piece = 0;
    uint32_t query = 0;
  };
  static constexpr int kMissedBits = 4;
  Missed missed[1 << kMissedBits];
  std::vector<int32_t> cell_start;     // per cell: where its filed pieces begin, and the end
  std::vector<int32_t> cell_begin;     // per cell: its first filed piece not yet passed
  // A piece as filed at the layout: its key and its box then (a piece only
  // shortens when it is split, so its box stays within the filed one).
  struct Filed {
    uint64_t key;
    int32_t node;
    int16_t x_lo, x_hi, y_lo, y_hi;
    int16_t x, y;          // the place of the node (a node never moves)
    int16_t to_x, to_y;    // the place of the piece's end then
  };
  std::vector<Filed> filed;            // pieces filed at the layout, cell by cell, in list order
  std::vector<int32_t> cell_first;     // per cell: its first registration of a later piece
  std::vector<Registration> registrations;  // pieces split off after the layout
  struct Laid {
    int32_t node;            // the node that begins a piece filed at the layout
    int16_t x_lo, x_hi, y_lo, y_hi;  // its box
    int32_t c0, c1, r0, r1;  // the cells its box meets, inclusive
  };
  std::vector<Laid> laid;              // the pieces of the layout, in list order
  // The filed pieces again, for the search of an edge's first crossing:
  // in each cell those of one place and end (the turns of an arc drawn
  // round and round lie on one another piece for piece) as one group, its
  // members in key order, so that a query tests a group once.  Made when
  // first asked for after a layout.
  struct Group {
    int16_t x_lo, x_hi, y_lo, y_hi;
    int16_t x, y, to_x, to_y;
    int32_t begin, end;  // its members not yet passed
    int32_t splits;      // its members split since the layout
  };
  struct Member {
    uint64_t key;
    int32_t node;
  };
  std::vector<Group> groups;            // cell by cell
  std::vector<int32_t> cell_groups;     // per cell: where its groups begin, and the end
  std::vector<Member> members;          // group by group
  std::vector<int32_t> node_groups;     // per node: where its groups begin in piece_groups, or -1
  std::vector<int32_t> piece_groups;    // the groups of each filed piece, node by node, -1 ending
  std::vector<uint64_t> sort_scratch;
  bool grouped = false;                 // groups made for this layout
  uint32_t lone_queries = 0;            // first crossings looked for on this layout
  std::vector<int32_t> wide;           // pieces whose boxes meet too many cells
  std::vector<int32_t> candidates;     // pieces of one query, in key order
  struct PlaceSlot {
    uint32_t place = 0;     // x in the high half, y in the low
    int32_t nodes = 0;      // nodes of the list there; 0 for an empty slot
    int32_t waiting = -1;   // an untwinned node there not yet paired
  };
  std::vector<PlaceSlot> place_slots;  // the pairing: the places of the list
  int32_t place_bits = 0;              // 2^place_bits slots
  // Cells are 2^cell_shift_x by 2^cell_shift_y units, so a place finds its
  // cell by a shift.
  int32_t x0 = 0, y0 = 0, cell_shift_x = 0, cell_shift_y = 0, columns = 0, rows = 0;
  uint32_t query = 0;
  size_t built_for = 0;                // nodes when the grid was last laid out
};

// Splits the list of the first `used` nodes (node 0, then node i + 1 after
// node i) at every crossing of two of its edges, by a pair of twin nodes
// handed out after the used ones, exactly as the pairwise search does; the
// table grows as needed.  Returns the number of nodes used then.
size_t split_at_crossings(std::vector<OutlineNode>& nodes, size_t used, EdgeIndex& index);

// Pairs the nodes of the list from `first` on that have no twin yet: at
// each place, the first with the second in list order, the third with the
// fourth, and so on.  The index keeps the places of the list.
void pair_equal_nodes(std::vector<OutlineNode>& nodes, int32_t first, EdgeIndex& index);

// The number of nodes of the list last paired that stand at p's place.
int32_t nodes_at_place(EdgeIndex& index, const OutlineNode& p);

}  // namespace mox
