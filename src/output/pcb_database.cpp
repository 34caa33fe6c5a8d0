// pcb_database.cpp - grouping a finished plot into database blocks, and the
// fixed parts of the database around them.
//
// The catalogue comes before the blocks, and it needs every block's size
// and place.  Rather than hold the blocks (or a scratch copy of them), the
// plot is walked twice with the same grouping: the first walk lays the
// blocks out and says what there is to say, the second copies each kadr
// straight into the database behind the catalogue.
#include "output/pcb_database.h"

#include <array>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "base/run_abort.h"
#include "base/word16.h"
#include "plot/kadr_reader.h"
#include "plot/kadr_types.h"

namespace mox {

namespace {

// ---- The fixed parts -------------------------------------------------------

constexpr size_t kTextHeaderBytes = 320;
constexpr size_t kParameterBytes = 354;
constexpr size_t kLayerEntryBytes = 12;
constexpr size_t kLayerEntries = 17;
constexpr size_t kZeroBlockBytes = 1320;
constexpr size_t kOriginBytes = 40;
constexpr size_t kFixedBytes =
    kTextHeaderBytes + kParameterBytes + kLayerEntries * kLayerEntryBytes + kZeroBlockBytes +
    kOriginBytes;
static_assert(kFixedBytes == 2238);
constexpr uint32_t kCatalogueEntryBytes = 16;

// Four text lines, each padded with spaces to its width and ended by CR LF,
// then an end-of-text byte.  The date is part of the format, not the run's.
constexpr std::array<uint8_t, kTextHeaderBytes> make_text_header() {
  struct Line {
    std::string_view text;
    size_t width;
  };
  constexpr Line lines[] = {
      {"Quorvel & ZEB", 78},
      {" MOX08   Database file version : 1.04", 78},
      {"Database saved as :", 78},
      {"Jan. 16, 1991        10:35 a.m.", 77},
  };
  std::array<uint8_t, kTextHeaderBytes> out{};
  size_t n = 0;
  for (const Line& line : lines) {
    if (line.text.size() > line.width) throw "header line wider than its field";
    for (size_t i = 0; i < line.width; ++i)
      out[n++] = static_cast<uint8_t>(i < line.text.size() ? line.text[i] : ' ');
    out[n++] = 0x0D;
    out[n++] = 0x0A;
  }
  out[n++] = 0x1A;
  if (n != out.size()) throw "header not its fixed size";
  return out;
}
constexpr auto kTextHeader = make_text_header();

struct WordAt {
  uint16_t offset;
  uint16_t value;
};

// The constant words of the parameter block; every other word is 0 but the
// five that count the blocks.
constexpr WordAt kParameterWords[] = {
    {0, 104},    {26, 0xFFFF}, {28, 1},      {30, 1},     {42, 700},   {44, 400},
    {46, 1000},  {48, 32767},  {52, 32767},  {56, 32767}, {64, 470},   {68, 17},
    {74, 12},    {76, 50},     {78, 50},     {80, 10},    {82, 10},    {84, 1},
    {86, 1},     {88, 2600},   {90, 0xF8F8}, {92, 452},   {94, 370},   {98, 1},
    {100, 2},    {104, 10},    {110, 140},   {112, 1},    {114, 20},   {116, 9},
    {118, 80},   {120, 2},     {122, 4},     {236, 1},    {238, 1},    {250, 0xFFFF},
    {260, 20},   {292, 64},    {294, 8},     {350, 125},
};

// The origin block but its window corner (words at 34 and 36).
constexpr WordAt kOriginWords[] = {
    {0, 0xFFFF},  {4, 30001},   {6, 30001},   {8, 0x8ACF},  {10, 0x8ACF},
    {14, 0xFFFF}, {16, 0xFFFF}, {20, 255},    {22, 100},    {24, 100},
    {28, 0xFFFF}, {32, 0xFFFF},
};
static_assert(static_cast<int16_t>(0x8ACF) == -30001);

// Bytes of the database built in memory, with little-endian words.
struct Image {
  std::vector<uint8_t> bytes;
  void put(size_t at, uint16_t v) { store_u16(&bytes[at], v); }
};

// The header, parameter block, layer table, zero block and origin block.
Image fixed_part(uint16_t blocks, Window corner) {
  Image image{std::vector<uint8_t>(kFixedBytes, 0)};
  size_t at = 0;
  for (uint8_t b : kTextHeader) image.bytes[at++] = b;

  for (const WordAt& w : kParameterWords) image.put(at + w.offset, w.value);
  const uint16_t count_values[] = {blocks, uwrap16(blocks - 1u), blocks, blocks, blocks};
  const uint16_t count_offsets[] = {10, 12, 14, 32, 34};
  for (int i = 0; i < 5; ++i) image.put(at + count_offsets[i], count_values[i]);
  at += kParameterBytes;

  // Colours 1 to 15, then numbering labels (16) and hatching (17).
  for (size_t e = 0; e < kLayerEntries; ++e) {
    uint8_t* entry = &image.bytes[at + e * kLayerEntryBytes];
    const std::string name = e < 15 ? "COL " + std::to_string(e + 1) : e == 15 ? "NUMBER" : "HATCH";
    for (size_t i = 0; i < name.size(); ++i) entry[i] = static_cast<uint8_t>(name[i]);
    entry[7] = static_cast<uint8_t>(e < 15 ? e + 1 : e == 15 ? 1 : 2);
    entry[9] = 2;
  }
  at += kLayerEntries * kLayerEntryBytes;

  image.put(at + 1302, 0x0100);
  image.put(at + 1304, 0x0100);
  at += kZeroBlockBytes;

  for (const WordAt& w : kOriginWords) image.put(at + w.offset, w.value);
  image.put(at + 34, static_cast<uint16_t>(corner.xmin));
  image.put(at + 36, static_cast<uint16_t>(corner.ymin));
  return image;
}

// ---- Blocks ------------------------------------------------------------------

constexpr uint32_t kMaxBlocks = 4000;
// A block is closed once it holds this many words, its header included.
constexpr uint32_t kCloseAtWords = 790;
constexpr uint32_t kBlockHeaderWords = 4;
constexpr uint32_t kBlockTrailerWords = 2;
constexpr uint16_t kBlockStart = 0x8003;
constexpr uint16_t kBlockKadrs = 0x8006;
constexpr uint16_t kBlockEnd = 0x8005;
// The colour of kadrs in a plot that never selects one.
constexpr int32_t kDefaultColour = 1;

constexpr const char* kOverflowMessage = "\n *** PCB catalogue buffer overflow ***\n";
constexpr const char* kNoBuffersMessage = "\n *** Unable to allocate PCB buffers ***\n\n";

// The two walks over the plot disagree: it was changed under the run.
[[noreturn]] void abort_changed_plot() {
  abort_fatal("\n *** Error: Plot file changed while the database was written ***\n");
}

// Low byte colour - 1, high byte its upper bits with 0x0A: colours 1 to 17
// are the layers 0x0A00 to 0x0A10.
uint16_t layer_code(int32_t colour) {
  const uint16_t c = uwrap16(static_cast<uint32_t>(colour - 1));
  return static_cast<uint16_t>(((((c >> 8) | 0x0A) & 0xFF) << 8) | (c & 0xFF));
}

struct BlockEntry {
  uint32_t offset;      // from the start of the first block
  uint16_t layer_code;
  uint32_t words;       // header and trailer included
};

// One walk over the plot, grouping its drawing kadrs into blocks.  The
// layout walk (a console, no sink) records the blocks and reports; the
// copy walk (a sink, no console) writes the blocks the layout recorded,
// making the very same decisions.
class BlockWalk {
 public:
  BlockWalk(std::vector<BlockEntry>& blocks, Console* console, ByteSink* out)
      : blocks_(blocks), console_(console), out_(out) {}

  void walk(InputFile& plot);

  uint16_t block_count() const { return static_cast<uint16_t>(closed_); }
  uint64_t left_out() const { return left_out_; }
  Window last_window() const { return window_; }

 private:
  bool laying_out() const { return out_ == nullptr; }
  void window_kadr(const KadrView& k);
  void colour_kadr(int32_t colour);
  void drawing_kadr(const KadrView& k);
  void open_block();
  void close_block();
  const BlockEntry& planned() const;
  void put_word(uint16_t w);

  std::vector<BlockEntry>& blocks_;
  Console* console_;
  ByteSink* out_;
  int32_t colour_ = -1;    // none selected yet
  bool open_ = false;      // a block is under construction
  bool leading_ = false;   // the blocks so far await the plot's first colour
  bool full_ = false;      // a drawing kadr found the catalogue full
  uint32_t words_ = 0;     // of the block under construction
  uint32_t closed_ = 0;    // blocks finished
  uint32_t offset_ = 0;    // where the next block begins
  uint64_t left_out_ = 0;
  Window window_;
};

void BlockWalk::walk(InputFile& plot) {
  plot.seek(0);
  KadrReader reader;
  reader.restart(plot);
  KadrFrame frame;
  while (reader.next(frame)) {
    const uint16_t type = reader.header_word(frame, 0);
    if (frame.too_long()) {
      // The reader kept only its header: it is skipped, and said so.
      if (laying_out())
        console_->message("\n *** KADR TOO LONG (%x %x) ***: [pos %ld, len %llu] skipped\n",
                          type, reader.header_word(frame, 1), static_cast<long>(frame.position),
                          static_cast<unsigned long long>(frame.byte_length()));
      continue;
    }
    const KadrView k = reader.view(frame);
    if (type == kadr::WINDOW) {
      window_kadr(k);
    } else if (type == kadr::COLOR) {
      colour_kadr(k.w());
    } else {
      drawing_kadr(k);
      // The copy has nothing more to write; the layout counts the rest.
      if (full_ && !laying_out()) return;
    }
  }
  if (open_) close_block();
  if (leading_) colour_kadr(kDefaultColour);
}

void BlockWalk::window_kadr(const KadrView& k) {
  window_.xmin = k.payload_length() > 0 ? k.word(0) : int16_t{0};
  window_.ymin = k.payload_length() > 1 ? k.word(1) : int16_t{0};
}

void BlockWalk::colour_kadr(int32_t colour) {
  if (leading_) {
    // The kadrs before the first COLOR kadr are drawn in its colour, as if
    // it stood before them: their blocks take its layer and it splits
    // nothing.
    leading_ = false;
    colour_ = colour;
    if (laying_out()) {
      for (BlockEntry& b : blocks_) b.layer_code = layer_code(colour);
      console_->message(" *** Warning: Kadrs before the first COLOR kadr put on colour %u ***\n",
                        static_cast<unsigned>(colour));
    }
    return;
  }
  if (full_ || colour == colour_) return;
  colour_ = colour;
  if (open_) close_block();
  // A colour change always opens a block, so two changes in a row leave an
  // empty one between them.
  if (closed_ < kMaxBlocks) open_block();
}

void BlockWalk::drawing_kadr(const KadrView& k) {
  if (full_) {
    ++left_out_;
    return;
  }
  if (!open_) {
    if (closed_ == kMaxBlocks) {
      // The catalogue holds no more blocks: the rest of the plot is lost.
      full_ = true;
      ++left_out_;
      return;
    }
    // Only a kadr before any COLOR kadr finds no block open.
    leading_ = true;
    open_block();
  }
  words_ += static_cast<uint32_t>(k.byte_length() / 2);
  if (!laying_out()) out_->write(k.bytes(), k.byte_length());
  if (words_ >= kCloseAtWords) {
    close_block();
    if (closed_ < kMaxBlocks) open_block();  // the same colour goes on
  }
}

void BlockWalk::open_block() {
  open_ = true;
  words_ = kBlockHeaderWords;
  if (laying_out()) {
    blocks_.push_back(BlockEntry{offset_, layer_code(colour_), 0});
    return;
  }
  put_word(kBlockStart);
  put_word(uwrap16(planned().words / 2));
  put_word(kBlockKadrs);
  put_word(1);
}

void BlockWalk::close_block() {
  open_ = false;
  words_ += kBlockTrailerWords;
  if (laying_out()) {
    blocks_[closed_].words = words_;
    offset_ += 2 * words_;
  } else {
    // The size in the block's header came from the layout walk.
    if (words_ != planned().words) abort_changed_plot();
    put_word(kBlockEnd);
    put_word(static_cast<uint16_t>(closed_));
  }
  ++closed_;
}

// The block the copy walk is at, as the layout walk found it.
const BlockEntry& BlockWalk::planned() const {
  if (closed_ >= blocks_.size()) abort_changed_plot();
  return blocks_[closed_];
}

void BlockWalk::put_word(uint16_t w) {
  uint8_t b[2];
  store_u16(b, w);
  out_->write(b, sizeof b);
}

// Each block's entry, its offset made absolute in unsigned 32 bits (the
// catalogue alone passes 32767 bytes beyond 2048 blocks).
void write_catalogue(ByteSink& out, const std::vector<BlockEntry>& blocks) {
  const uint32_t base = static_cast<uint32_t>(kFixedBytes) +
                        kCatalogueEntryBytes * static_cast<uint32_t>(blocks.size());
  Image entry{std::vector<uint8_t>(kCatalogueEntryBytes, 0)};
  for (size_t i = 0; i < blocks.size(); ++i) {
    const uint32_t offset = base + blocks[i].offset;
    const bool last = i + 1 == blocks.size();
    entry.put(0, 0);
    entry.put(2, static_cast<uint16_t>(offset));
    entry.put(4, static_cast<uint16_t>(offset >> 16));
    entry.put(6, blocks[i].layer_code);
    entry.put(8, 1);
    entry.put(10, 0);
    entry.put(12, last ? uint16_t{0xFFFF} : static_cast<uint16_t>(i + 1));
    entry.put(14, static_cast<uint16_t>(i));
    out.write(entry.bytes.data(), entry.bytes.size());
  }
}

}  // namespace

PcbResult write_pcb_database(InputFile& plot, ByteSink& database, Console& console,
                             std::optional<Window> window) {
  std::vector<BlockEntry> blocks;
  try {
    blocks.reserve(kMaxBlocks);
  } catch (const std::bad_alloc&) {
    abort_fatal(kNoBuffersMessage);
  }

  BlockWalk layout(blocks, &console, nullptr);
  layout.walk(plot);
  // Kadrs the catalogue cannot hold: the run fails before the database
  // is written, so nothing is replaced by a truncated one.
  if (layout.left_out() != 0) abort_fatal(kOverflowMessage);
  PcbResult result;
  result.blocks = layout.block_count();

  const Image fixed = fixed_part(result.blocks, window.value_or(layout.last_window()));
  database.write(fixed.bytes.data(), fixed.bytes.size());
  write_catalogue(database, blocks);
  BlockWalk copy(blocks, nullptr, &database);
  copy.walk(plot);
  if (copy.block_count() != result.blocks) abort_changed_plot();
  return result;
}

}  // namespace mox
