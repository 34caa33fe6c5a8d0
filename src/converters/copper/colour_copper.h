// colour_copper.h - the copper of one colour, as it is drawn.
//
// The shapes of each kadr are kept as one piece with its box, and merged
// only when the colour's regions are asked for.  A void clears only the
// copper drawn before it, and only where it lies: it is cut out of the
// pieces whose boxes it meets, found through a grid of cells, since
// (A u B) - V = (A - V) u (B - V).  So a plot with a void every few kadrs
// costs a few small cuts each, not a cut of the whole colour.
//
// A colour that grows large is split into tiles: each tile holds its copper
// merged and cut to the tile, and the pieces painted since, merged into it
// once they weigh as much as what it holds.  So a densely covered board,
// millions of vertices drawn, holds little more than its merged copper,
// and every union stays local.  The regions are stitched across the tiles
// at the end, so an island is one region whatever tiles it spans.
//
// Each tile also knows which of its cells (a sixteenth of its side) lie
// wholly inside its merged copper.  A piece's vertices within one covered
// block of cells, or beyond one side of the tile, are left out of the
// tile's copy of it (their edges stay inside the block, or outside the
// tile, so the tile's copper comes out the same), and a kadr whose reach
// lies in covered cells is never shaped: on a densely covered board most
// of what is drawn never reaches a union.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "converters/copper/copper_units.h"

namespace mox {

// One island of copper: its outer boundary (counter-clockwise) and the
// holes inside it (clockwise).  Copper inside a hole is an island of its
// own.
struct CopperRegion {
  CopperPath outer;
  CopperPaths holes;
};

class ColourCopper {
 public:
  ColourCopper() = default;
  // Tiles of `tile_units` plot units once more than `tile_after_vertices`
  // are held.
  ColourCopper(size_t tile_after_vertices, int32_t tile_units);

  // Paints the pieces of one shape (counter-clockwise, their holes
  // clockwise); `pieces` is left empty.
  void paint(CopperPaths& pieces);
  // Clears the area of `pieces` (oriented the same way) from the copper
  // painted so far; copper painted later is not cleared.
  void clear(CopperPaths& pieces);

  // Whether the copper already covers the whole box (in ticks): painting
  // inside it changes nothing.  Known only of a tiled colour's covered
  // cells.
  bool covers(const ClipperLib::IntRect& box) const;

  bool empty() const { return tiled_ ? vertices_ == 0 : live_ == 0; }
  // Vertices held now: the colour's memory.
  size_t vertices() const { return vertices_; }

  // The merged copper as islands with their holes, in the order Clipper
  // finds them (largest first when merged in tiles); an island in the hole
  // of another always comes after it.  The colour is left empty.
  std::vector<CopperRegion> regions();

 private:
  struct Piece {
    CopperPaths paths;
    ClipperLib::IntRect box;
  };
  struct Tile {
    int64_t x = 0, y = 0;        // in tiles
    CopperPaths copper;          // merged, within the tile
    CopperPaths pending;         // painted since, whole pieces
    std::vector<uint32_t> starts;  // the first path of each pending piece
    size_t copper_vertices = 0, pending_vertices = 0;
    bool full = false;           // the copper is the whole tile
    // Row by row, bit by bit: the cells wholly inside the copper.
    uint16_t covered[16] = {};
  };

  void index(uint32_t piece);
  std::vector<CopperRegion> grouped_regions();
  void into_tiles();
  void paint_tiles(CopperPaths& pieces, const ClipperLib::IntRect& box);
  void clear_tiles(const CopperPaths& pieces);
  void merge(Tile& tile);
  void merge_all();
  void merge_heavy();
  void fit_tiles(const ClipperLib::IntRect& box);
  std::vector<CopperRegion> stitched_regions();
  CopperPath tile_path(const Tile& tile) const;
  bool whole(const Tile& tile) const;
  void find_covered(Tile& tile) const;
  bool covered_cells(const Tile& tile, const ClipperLib::IntRect& box) const;
  size_t add_pending(Tile& tile, const CopperPaths& pieces) const;

  size_t tile_after_ = size_t{1} << 18;
  int64_t tile_ticks_ = 256 * kTicksPerUnit;
  bool tiled_ = false;
  std::unordered_map<int64_t, Tile> tiles_;
  size_t pending_ = 0, merged_ = 0;  // vertices pending and merged in the tiles

  std::vector<Piece> pieces_;  // in the order drawn; emptied ones stay, empty
  std::unordered_map<int64_t, std::vector<uint32_t>> cells_;  // cell: pieces whose box meets it
  std::vector<uint32_t> seen_;  // per piece: the last void that looked at it
  uint32_t voids_ = 0;
  size_t live_ = 0;
  size_t vertices_ = 0;
};

}  // namespace mox
