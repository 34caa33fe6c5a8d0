// dxf/writer.cpp - sections, tables, blocks, entities and handles of the
// DXF document.
#include "converters/dxf/writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "converters/dxf/units.h"

namespace mox {

namespace {

// One group: its code right-aligned in three columns, then its value.
void group(std::string& s, int code, std::string_view value) {
  char head[16];
  std::snprintf(head, sizeof head, "%3d\n", code);
  s += head;
  s += value;
  s += '\n';
}

// A plain int such as the literal 0 picks this overload, since an integer conversion ranks above
// the user-defined one to string_view.
void group(std::string& s, int code, int64_t value) { group(s, code, std::to_string(value)); }

void group_mm(std::string& s, int code, int64_t nm) {
  std::string v;
  append_mm(v, nm);
  group(s, code, v);
}

// A handle: upper-case hexadecimal.
std::string hex(uint64_t handle) {
  char text[24];
  std::snprintf(text, sizeof text, "%llX", static_cast<unsigned long long>(handle));
  return text;
}

void group_handle(std::string& s, int code, uint64_t handle) { group(s, code, hex(handle)); }

// Degrees and bulges are not on the grid: they are rounded to a millionth
// of a degree and a billionth, then written as exact decimals.
void group_degrees(std::string& s, int code, double degrees) {
  std::string v;
  append_fixed(v, static_cast<int64_t>(std::llround(degrees * 1e6)), 6);
  group(s, code, v);
}

void group_bulge(std::string& s, double bulge) {
  std::string v;
  // A quarter circle's bulge, tan(22.5 degrees), becomes 414213562 and is written as
  // "0.414213562"; a half circle gives "1".
  append_fixed(v, static_cast<int64_t>(std::llround(bulge * 1e9)), 9);
  group(s, 42, v);
}

void point(std::string& s, int64_t x, int64_t y) {
  group_mm(s, 10, x);
  group_mm(s, 20, y);
}

// The y and z of a point sit 10 and 20 above the code of its x, so base 10 writes groups 10, 20
// and 30.
void point3(std::string& s, int base, int64_t x, int64_t y) {
  group_mm(s, base, x);
  group_mm(s, base + 10, y);
  group_mm(s, base + 20, 0);
}

void section(std::string& s, const char* name) {
  group(s, 0, "SECTION");
  group(s, 2, name);
}

// Opens a table whose owner is handle 0. The number of entries is written ahead of the records, so
// the caller must pass the number it goes on to write, then close with ENDTAB.
void table_head(std::string& s, const char* name, uint64_t handle, size_t entries) {
  group(s, 0, "TABLE");
  group(s, 2, name);
  group_handle(s, 5, handle);
  group(s, 330, "0");
  group(s, 100, "AcDbSymbolTable");
  group(s, 70, static_cast<int64_t>(entries));
}

void record_head(std::string& s, const char* type, uint64_t handle, uint64_t table,
                 const char* subclass, std::string_view name) {
  group(s, 0, type);
  // A DIMSTYLE record carries its handle in group 105 where the other tables use 5. Wrapping the
  // literal in a string_view compares characters, not pointers.
  group_handle(s, type == std::string_view("DIMSTYLE") ? 105 : 5, handle);
  group_handle(s, 330, table);
  group(s, 100, "AcDbSymbolTableRecord");
  group(s, 100, subclass);
  group(s, 2, name);
  group(s, 70, 0);
}

void linetype(std::string& s, uint64_t handle, uint64_t table, const char* name,
              const char* description, const std::vector<int64_t>& dashes_nm) {
  record_head(s, "LTYPE", handle, table, "AcDbLinetypeTableRecord", name);
  group(s, 3, description);
  group(s, 72, 65);
  group(s, 73, static_cast<int64_t>(dashes_nm.size()));
  int64_t total = 0;
  // Gaps are negative, so the pattern length sums magnitudes: DASHED with 1 mm and -0.5 mm gives
  // 1.5. An empty list writes 0.
  for (int64_t d : dashes_nm) total += d < 0 ? -d : d;
  group_mm(s, 40, total);
  for (int64_t d : dashes_nm) {
    group_mm(s, 49, d);
    group(s, 74, 0);
  }
}

// Writes a block definition from finished text. BLOCK and ENDBLK both name `record`, the handle of
// the block's BLOCK_RECORD, as owner. `body` holds entities already formatted; it is empty for
// model and paper space, as the entities of model space go into the ENTITIES section.
void block_pair(std::string& s, uint64_t begin, uint64_t end, uint64_t record,
                const std::string& name, bool paper, const std::string& body) {
  group(s, 0, "BLOCK");
  group_handle(s, 5, begin);
  group_handle(s, 330, record);
  group(s, 100, "AcDbEntity");
  if (paper) group(s, 67, 1);
  group(s, 8, "0");
  group(s, 100, "AcDbBlockBegin");
  group(s, 2, name);
  group(s, 70, 0);
  point3(s, 10, 0, 0);
  group(s, 3, name);
  group(s, 1, "");
  s += body;
  group(s, 0, "ENDBLK");
  group_handle(s, 5, end);
  group_handle(s, 330, record);
  group(s, 100, "AcDbEntity");
  if (paper) group(s, 67, 1);
  group(s, 8, "0");
  group(s, 100, "AcDbBlockEnd");
}

// Vertices written between looks at whether a long entity should go to
// the spool.
constexpr size_t kVerticesBetweenSpills = 4096;
// An entity longer than this goes to the spool at the next look.
constexpr size_t kSpillBytes = size_t{1} << 20;

// Writes one HATCH boundary into `s`, calling `spill` after every 4096 vertices and once at the
// end so that the caller can move the text on. `spill` may empty `s`, so nothing here may rely on
// text written before.
template <typename Spill>
void boundary_path(std::string& s, const DxfPath& path, bool outer, Spill&& spill) {
  // The bulge flag stands ahead of the vertices, so the path is searched first; once the flag is
  // set, every vertex must carry a bulge, zero ones included.
  const bool bulged = std::any_of(path.vertices.begin(), path.vertices.end(),
                                  [](const DxfVertex& v) { return v.bulge != 0; });
  group(s, 92, outer ? 3 : 2);  // polyline, and external for the outer one
  group(s, 72, bulged ? 1 : 0);
  group(s, 73, 1);
  group(s, 93, static_cast<int64_t>(path.vertices.size()));
  for (size_t i = 0; i < path.vertices.size(); ++i) {
    const DxfVertex& v = path.vertices[i];
    point(s, v.x, v.y);
    if (bulged) group_bulge(s, v.bulge);
    if (i % kVerticesBetweenSpills == kVerticesBetweenSpills - 1) spill();
  }
  group(s, 97, 0);
  spill();  // an island of many small holes
}

}  // namespace

DxfWriter::DxfWriter(size_t memory_limit) : spool_(memory_limit) {
  // Every entity of the drawing names its owner, the model space record.
  model_record_ = next_handle();
  // Layer "0" must be in the table because block markers and the entities within blocks name it;
  // added first, it keeps colour 7 against later calls.
  add_layer("0", 7);
}

void DxfWriter::add_layer(const std::string& name, int16_t aci) {
  for (const DxfLayer& l : layers_)
    if (l.name == name) return;
  layers_.push_back({name, aci});
}

bool DxfWriter::has_block(const std::string& name) const {
  return std::any_of(blocks_.begin(), blocks_.end(),
                     [&](const Block& b) { return b.name == name; });
}

// Takes the handle of the block's record now, since the entities inside name it as owner, while
// the record itself is written later by write(). Blocks do not nest: a single index tells which
// one is open. Duplicate names are not refused here, so ask has_block first.
void DxfWriter::begin_block(const std::string& name) {
  blocks_.push_back({name, next_handle(), {}});
  open_block_ = static_cast<int>(blocks_.size()) - 1;
}

void DxfWriter::end_block() { open_block_ = -1; }

// Starts the shared buffer with the groups common to all entities. A drawing method calls this,
// adds its own groups and finishes with end_entity; only one entity can be under way at a time, as
// starting another clears the buffer.
void DxfWriter::begin_entity(const char* type, const std::string& layer, bool dashed) {
  entity_.clear();
  group(entity_, 0, type);
  group_handle(entity_, 5, next_handle());
  group_handle(entity_, 330, open_block_ < 0 ? model_record_ : blocks_[open_block_].record);
  group(entity_, 100, "AcDbEntity");
  group(entity_, 8, open_block_ < 0 ? layer : std::string("0"));
  if (dashed) group(entity_, 6, "DASHED");
}

// Hands the finished text, or what spill() has left of it, to the spool or to the open block's
// body. Only entities outside blocks are counted, so an INSERT counts once, whatever its block
// holds.
void DxfWriter::end_entity() {
  if (open_block_ < 0) {
    spool_.append(entity_);
    ++entities_;
  } else {
    blocks_[open_block_].body += entity_;
  }
}

// A giant island's HATCH or outline (millions of vertices) goes to the
// spool as it is written, so it is never held whole as text.
void DxfWriter::spill() {
  // Block bodies stay in memory because write() puts them into the BLOCKS section, ahead of the
  // spooled entities. The pieces of a long entity join up in the spool, since nothing else is
  // appended before its end_entity.
  if (open_block_ >= 0 || entity_.size() < kSpillBytes) return;
  spool_.append(entity_);
  entity_.clear();
}

void DxfWriter::add_extent(int64_t x, int64_t y) { add_extent(x, y, 0); }

void DxfWriter::add_extent(int64_t x, int64_t y, int64_t r) {
  // Coordinates inside a block are relative to where it is inserted, so they say nothing about the
  // drawing's extent.
  if (open_block_ >= 0) return;
  // The first point replaces the initial zeros, which would otherwise pull the origin into the
  // extent.
  if (!drawn_) {
    xmin_ = xmax_ = x;
    ymin_ = ymax_ = y;
    drawn_ = true;
  }
  xmin_ = std::min(xmin_, x - r);
  xmax_ = std::max(xmax_, x + r);
  ymin_ = std::min(ymin_, y - r);
  ymax_ = std::max(ymax_, y + r);
}

void DxfWriter::polyline(const std::string& layer, const DxfPath& path, int64_t width_nm,
                         bool dashed) {
  begin_entity("LWPOLYLINE", layer, dashed);
  group(entity_, 100, "AcDbPolyline");
  group(entity_, 90, static_cast<int64_t>(path.vertices.size()));
  // Dashes run on along the whole polyline, not afresh at every vertex.
  group(entity_, 70, (path.closed ? 1 : 0) + (dashed ? 128 : 0));
  group_mm(entity_, 43, width_nm);
  for (size_t i = 0; i < path.vertices.size(); ++i) {
    const DxfVertex& v = path.vertices[i];
    point(entity_, v.x, v.y);
    // A vertex without group 42 has bulge 0, so straight segments leave it out; unlike in a hatch
    // boundary, no flag ties the vertices together.
    if (v.bulge != 0) group_bulge(entity_, v.bulge);
    add_extent(v.x, v.y, width_nm / 2);
    if (i % kVerticesBetweenSpills == kVerticesBetweenSpills - 1) spill();
  }
  end_entity();
}

void DxfWriter::circle(const std::string& layer, int64_t cx, int64_t cy, int64_t r,
                       bool dashed) {
  begin_entity("CIRCLE", layer, dashed);
  group(entity_, 100, "AcDbCircle");
  point3(entity_, 10, cx, cy);
  group_mm(entity_, 40, r);
  add_extent(cx, cy, r);
  end_entity();
}

void DxfWriter::arc(const std::string& layer, int64_t cx, int64_t cy, int64_t r,
                    double start_deg, double end_deg, bool dashed) {
  begin_entity("ARC", layer, dashed);
  group(entity_, 100, "AcDbCircle");
  point3(entity_, 10, cx, cy);
  group_mm(entity_, 40, r);
  group(entity_, 100, "AcDbArc");
  group_degrees(entity_, 50, start_deg);
  group_degrees(entity_, 51, end_deg);
  add_extent(cx, cy, r);
  end_entity();
}

void DxfWriter::hatch(const std::string& layer, const std::vector<const DxfPath*>& boundaries) {
  begin_hatch(layer, boundaries.size());
  for (size_t i = 0; i < boundaries.size(); ++i) hatch_boundary(*boundaries[i], i == 0);
  end_hatch();
}

// The number of boundaries is written before any of them, so exactly that many hatch_boundary
// calls must follow, then end_hatch, with no other entity started in between.
void DxfWriter::begin_hatch(const std::string& layer, size_t boundaries) {
  begin_entity("HATCH", layer, false);
  group(entity_, 100, "AcDbHatch");
  point3(entity_, 10, 0, 0);
  group(entity_, 210, "0");
  group(entity_, 220, "0");
  group(entity_, 230, "1");
  group(entity_, 2, "SOLID");
  group(entity_, 70, 1);  // solid fill
  group(entity_, 71, 0);  // not associative
  group(entity_, 91, static_cast<int64_t>(boundaries));
}

void DxfWriter::hatch_boundary(const DxfPath& path, bool outer) {
  boundary_path(entity_, path, outer, [this] { spill(); });
  for (const DxfVertex& v : path.vertices) add_extent(v.x, v.y);
}

void DxfWriter::end_hatch() {
  group(entity_, 75, 0);  // odd parity: holes stay empty
  group(entity_, 76, 1);
  group(entity_, 98, 0);
  end_entity();
}

void DxfWriter::insert(const std::string& layer, const std::string& block, int64_t x, int64_t y,
                       int32_t rotation_deg) {
  begin_entity("INSERT", layer, false);
  group(entity_, 100, "AcDbBlockReference");
  group(entity_, 2, block);
  point3(entity_, 10, x, y);
  if (rotation_deg != 0) group(entity_, 50, rotation_deg);
  add_extent(x, y);
  end_entity();
}

// Puts the document out in the order header, tables, blocks, entities, objects, though the header
// is built last. Call it when the drawing is complete and no block is open; it takes new handles
// each time.
bool DxfWriter::write(std::ostream& out) {
  // Handles of the fixed objects come after those of the entities.
  const uint64_t paper_record = next_handle();
  const uint64_t vport_table = next_handle(), ltype_table = next_handle(),
                 layer_table = next_handle(), style_table = next_handle(),
                 view_table = next_handle(), ucs_table = next_handle(),
                 appid_table = next_handle(), dimstyle_table = next_handle(),
                 record_table = next_handle();
  const uint64_t root_dictionary = next_handle(), group_dictionary = next_handle();

  const int64_t xmin = drawn_ ? xmin_ : 0, ymin = drawn_ ? ymin_ : 0;
  const int64_t xmax = drawn_ ? xmax_ : 0, ymax = drawn_ ? ymax_ : 0;

  std::string s;
  // Tables and blocks take handles as they are written; the header, which
  // names the next free handle, is put in front of them afterwards.
  section(s, "CLASSES");
  group(s, 0, "ENDSEC");
  section(s, "TABLES");

  table_head(s, "VPORT", vport_table, 1);
  record_head(s, "VPORT", next_handle(), vport_table, "AcDbViewportTableRecord", "*Active");
  point(s, 0, 0);
  group(s, 11, "1");
  group(s, 21, "1");
  // The view opens on the drawing, with a margin.
  const int64_t width = std::max<int64_t>(xmax - xmin, kNanometresPerMm);
  // Width and height count as at least 1 mm, so an empty drawing still opens with a view of some
  // height.
  const int64_t height = std::max<int64_t>(ymax - ymin, kNanometresPerMm);
  // Half the difference is added to the minimum because the sum of two large coordinates could
  // overflow.
  group_mm(s, 12, xmin + (xmax - xmin) / 2);
  group_mm(s, 22, ymin + (ymax - ymin) / 2);
  group(s, 13, "0");
  group(s, 23, "0");
  group(s, 14, "1");
  group(s, 24, "1");
  group(s, 15, "1");
  group(s, 25, "1");
  // The view height must show the whole width on a 4:3 view, with a tenth of the longer side to
  // spare: 100 by 40 mm gives max(40, 75) + 10 = 85 mm.
  group_mm(s, 40, std::max(height, width * 3 / 4) + std::max(height, width) / 10);
  group(s, 41, "1.333333");
  group(s, 42, "50");
  group(s, 0, "ENDTAB");

  table_head(s, "LTYPE", ltype_table, 4);
  linetype(s, next_handle(), ltype_table, "ByBlock", "", {});
  linetype(s, next_handle(), ltype_table, "ByLayer", "", {});
  linetype(s, next_handle(), ltype_table, "Continuous", "Solid line", {});
  linetype(s, next_handle(), ltype_table, "DASHED", "Dashed __ __ __ __",
           {kNanometresPerMm, -kNanometresPerMm / 2});
  group(s, 0, "ENDTAB");

  table_head(s, "LAYER", layer_table, layers_.size());
  for (const DxfLayer& l : layers_) {
    record_head(s, "LAYER", next_handle(), layer_table, "AcDbLayerTableRecord", l.name);
    group(s, 62, l.aci);
    group(s, 6, "Continuous");
    group(s, 370, -3);
  }
  group(s, 0, "ENDTAB");

  table_head(s, "STYLE", style_table, 1);
  record_head(s, "STYLE", next_handle(), style_table, "AcDbTextStyleTableRecord", "Standard");
  group(s, 40, "0");
  group(s, 41, "1");
  group(s, 50, "0");
  group(s, 71, 0);
  group(s, 42, "2.5");
  group(s, 3, "txt");
  group(s, 4, "");
  group(s, 0, "ENDTAB");

  table_head(s, "VIEW", view_table, 0);
  group(s, 0, "ENDTAB");
  table_head(s, "UCS", ucs_table, 0);
  group(s, 0, "ENDTAB");

  table_head(s, "APPID", appid_table, 1);
  record_head(s, "APPID", next_handle(), appid_table, "AcDbRegAppTableRecord", "ACAD");
  group(s, 0, "ENDTAB");

  table_head(s, "DIMSTYLE", dimstyle_table, 1);
  group(s, 100, "AcDbDimStyleTable");
  group(s, 71, 0);
  record_head(s, "DIMSTYLE", next_handle(), dimstyle_table, "AcDbDimStyleTableRecord",
              "Standard");
  group(s, 0, "ENDTAB");

  table_head(s, "BLOCK_RECORD", record_table, 2 + blocks_.size());
  // The handle is passed in, not taken here, since entities already written name it as their
  // owner.
  auto block_record = [&](uint64_t handle, const std::string& name) {
    record_head(s, "BLOCK_RECORD", handle, record_table, "AcDbBlockTableRecord", name);
  };
  block_record(model_record_, "*Model_Space");
  block_record(paper_record, "*Paper_Space");
  for (const Block& b : blocks_) block_record(b.record, b.name);
  group(s, 0, "ENDTAB");
  group(s, 0, "ENDSEC");

  section(s, "BLOCKS");
  // Arguments are evaluated in no fixed order, so either marker may get the lower handle; it
  // matters only that the two differ.
  block_pair(s, next_handle(), next_handle(), model_record_, "*Model_Space", false, "");
  block_pair(s, next_handle(), next_handle(), paper_record, "*Paper_Space", true, "");
  for (const Block& b : blocks_) block_pair(s, next_handle(), next_handle(), b.record, b.name, false, b.body);
  group(s, 0, "ENDSEC");
  // This section stays open: the spooled entities follow, and the ENDSEC that closes it heads
  // `objects`.
  section(s, "ENTITIES");

  std::string objects;
  group(objects, 0, "ENDSEC");
  section(objects, "OBJECTS");
  group(objects, 0, "DICTIONARY");
  group_handle(objects, 5, root_dictionary);
  group(objects, 330, "0");
  group(objects, 100, "AcDbDictionary");
  group(objects, 281, 1);
  group(objects, 3, "ACAD_GROUP");
  group_handle(objects, 350, group_dictionary);
  group(objects, 0, "DICTIONARY");
  group_handle(objects, 5, group_dictionary);
  group_handle(objects, 330, root_dictionary);
  group(objects, 100, "AcDbDictionary");
  group(objects, 281, 1);
  group(objects, 0, "ENDSEC");
  group(objects, 0, "EOF");

  std::string head;
  section(head, "HEADER");
  group(head, 9, "$ACADVER");
  group(head, 1, "AC1015");
  group(head, 9, "$DWGCODEPAGE");
  group(head, 3, "ANSI_1252");
  group(head, 9, "$INSBASE");
  point3(head, 10, 0, 0);
  group(head, 9, "$EXTMIN");
  point3(head, 10, xmin, ymin);
  group(head, 9, "$EXTMAX");
  point3(head, 10, xmax, ymax);
  group(head, 9, "$LUNITS");
  group(head, 70, 2);
  group(head, 9, "$LUPREC");
  group(head, 70, 4);
  group(head, 9, "$INSUNITS");
  group(head, 70, 4);  // millimetres
  group(head, 9, "$MEASUREMENT");
  group(head, 70, 1);  // metric
  group(head, 9, "$HANDSEED");
  // The seed must lie above every handle in use, so it is read after the last next_handle() call,
  // and without taking one.
  group_handle(head, 5, next_handle_);
  group(head, 0, "ENDSEC");

  out << head << s;
  // A failed copy does not stop the output: the closing sections still follow, and the return
  // value tells the caller.
  const bool whole = spool_.copy(0, spool_.size(), out);
  out << objects;
  return whole;
}

}  // namespace mox
