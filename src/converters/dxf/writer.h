// dxf/writer.h - an ASCII DXF drawing of release 2000 (AC1015): the header
// with millimetre units, the tables, block definitions, the entities and
// the handles that tie them together.
//
// Entities are spooled as they come (in memory up to a limit, then in an
// unnamed temporary file) and the document is assembled at the end, when
// the layers, blocks and the extent of the drawing are known.  Lengths are
// whole nanometres, written as exact decimal millimetres.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "converters/common/spool.h"

namespace mox {

// A vertex of a polyline or hatch boundary; the bulge (tan of a quarter of
// the included angle, positive counter-clockwise) bends the segment that
// starts here.
struct DxfVertex {
  int64_t x = 0, y = 0;  // nanometres
  double bulge = 0;
};

struct DxfPath {
  std::vector<DxfVertex> vertices;
  bool closed = false;
};

// ACI colour of each layer; 7 is white on a dark screen, black on paper.
struct DxfLayer {
  std::string name;
  int16_t aci = 7;
};

class DxfWriter {
 public:
  explicit DxfWriter(size_t memory_limit = size_t{64} << 20);

  // Adds a layer to the table; a name added again keeps its first colour.
  void add_layer(const std::string& name, int16_t aci);

  // Entities between begin_block and end_block make up the named block
  // (on layer "0", so each insert shows them on its own layer).
  bool has_block(const std::string& name) const;
  void begin_block(const std::string& name);
  void end_block();

  // An open or closed LWPOLYLINE of constant width (0: a hairline).
  void polyline(const std::string& layer, const DxfPath& path, int64_t width_nm, bool dashed);
  void circle(const std::string& layer, int64_t cx, int64_t cy, int64_t r, bool dashed);
  // Counter-clockwise from start to end, in degrees.
  void arc(const std::string& layer, int64_t cx, int64_t cy, int64_t r, double start_deg,
           double end_deg, bool dashed);
  // A solid HATCH: the first boundary is the outer one, the others its
  // holes (odd parity: a ring's hole is left unfilled).  Closed paths only.
  void hatch(const std::string& layer, const std::vector<const DxfPath*>& boundaries);
  // The same HATCH a boundary at a time (the first the outer one), so a
  // giant island's boundaries need not all be held at once.
  void begin_hatch(const std::string& layer, size_t boundaries);
  void hatch_boundary(const DxfPath& path, bool outer);
  void end_hatch();
  void insert(const std::string& layer, const std::string& block, int64_t x, int64_t y,
              int32_t rotation_deg);

  uint64_t entity_count() const { return entities_; }
  // The whole document; false when spooled entities could not be read back.
  bool write(std::ostream& out);

 private:
  struct Block {
    std::string name;
    uint64_t record = 0;  // handle of its BLOCK_RECORD, the owner of its entities
    std::string body;
  };

  uint64_t next_handle() { return next_handle_++; }
  void begin_entity(const char* type, const std::string& layer, bool dashed);
  void end_entity();
  void spill();
  void add_extent(int64_t x, int64_t y);
  void add_extent(int64_t x, int64_t y, int64_t r);

  MarkupSpool spool_;
  std::string entity_;  // the entity being written
  std::vector<DxfLayer> layers_;
  std::vector<Block> blocks_;
  int open_block_ = -1;
  uint64_t next_handle_ = 1;
  uint64_t model_record_ = 0;
  uint64_t entities_ = 0;
  bool drawn_ = false;
  int64_t xmin_ = 0, ymin_ = 0, xmax_ = 0, ymax_ = 0;
};

}  // namespace mox
