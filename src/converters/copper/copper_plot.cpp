// copper_plot.cpp - the pass: colours, length rules, pieces into each
// colour's copper.
#include "converters/copper/copper_plot.h"

#include "plot/kadr_reader.h"
#include "plot/kadr_rule.h"
#include "plot/kadr_types.h"

namespace mox {

CopperPainter::CopperPainter(const CopperSettings& settings, const CopperApertures& apertures,
                             const std::bitset<256>& colours)
    : settings_(settings), apertures_(apertures), chosen_(colours) {}

void CopperPainter::take(KadrView k) {
  const uint16_t type = k.type();
  const KadrRule* rule = find_kadr_rule(type);
  if (!rule) return;  // WINDOW, or not a kadr type
  // Checked before the colour is looked at, so a broken kadr counts whatever colours were chosen,
  // and a broken COLOR kadr leaves the current colour as it was.
  if (!fits_rule(*rule, k.payload_length())) {
    ++notes_.broken;
    return;
  }
  // Handled ahead of the chosen test: a COLOR kadr met while an unchosen colour is current must
  // still be able to switch to a chosen one.
  if (type == kadr::COLOR) {
    colour_ = k.w();
    return;
  }
  if (!chosen_[colour_]) return;
  if (keep_flashes_ && type == kadr::FLSH) {
    keep_flash(k);
    return;
  }
  // This has to precede the clear below, which cuts only copper already painted; a flash still
  // held in flashes_ would escape the void.
  if (keep_flashes_ && (type == kadr::PVOID || type == kadr::CVOID)) paint_kept_flashes();
  // On a densely covered board most kadrs land where the copper is whole
  // already: their shapes are never made.
  if (copper_[colour_]) {
    ClipperLib::IntRect box;
    if (kadr_reach(k, settings_, apertures_, box) && copper_[colour_]->covers(box)) return;
  }
  shapes_.paint.clear();
  shapes_.clear.clear();
  shapes_.flashes_without_aperture = 0;
  kadr_copper(k, settings_, apertures_, shapes_, scratch_);
  if (shapes_.flashes_without_aperture) {
    notes_.flashes_without_aperture += shapes_.flashes_without_aperture;
    notes_.missing_apertures.set(k.t());
  }
  // Returning before the copper is made keeps a colour that has drawn nothing out of colours(),
  // which goes by the pointer alone.
  if (shapes_.paint.empty() && shapes_.clear.empty()) return;
  std::unique_ptr<ColourCopper>& copper = copper_[colour_];
  if (!copper) copper = std::make_unique<ColourCopper>(settings_.tile_after_vertices, settings_.tile_units);
  // Clear goes first, so the kadr's void cuts older copper but not what the same kadr paints.
  copper->clear(shapes_.clear);
  copper->paint(shapes_.paint);
}

void CopperPainter::keep_flash(KadrView k) {
  if (!apertures_[k.t()]) {
    notes_.flashes_without_aperture += static_cast<uint64_t>(k.point_count());
    notes_.missing_apertures.set(k.t());
    return;
  }
  std::unique_ptr<ColourCopper>& copper = copper_[colour_];
  // Made even though nothing is painted yet: colours() then lists a colour that has only kept
  // flashes, and paint_kept_flashes() can use the pointer unchecked.
  if (!copper) copper = std::make_unique<ColourCopper>(settings_.tile_after_vertices, settings_.tile_units);
  // One entry for each point of the kadr. The orientation is the low two bits of w, so w = 6 gives
  // 2, a half turn.
  for (int32_t i = 0; i < k.point_count(); ++i)
    flashes_[colour_].push_back({k.t(), static_cast<uint8_t>(k.w() & 0x03), k.point(i)});
}

// The flashes drawn before a void become copper, for the void to cut.
void CopperPainter::paint_kept_flashes() {
  std::vector<KeptFlash>& kept = flashes_[colour_];
  if (kept.empty()) return;
  // A piece each: a void then cuts only the flashes it meets.
  for (const KeptFlash& f : kept) {
    shapes_.paint.clear();
    // The aperture is present, since keep_flash() stores no flash without one.
    add_flash(shapes_.paint, turned(*apertures_[f.aperture], f.orientation), f.at.x, f.at.y,
              settings_.tolerance_units());
    copper_[colour_]->paint(shapes_.paint);
  }
  kept.clear();
}

void CopperPainter::paint_plot(InputFile& input) {
  KadrReader reader;
  reader.restart(input);
  KadrFrame frame;
  while (reader.next(frame)) {
    if (frame.too_long()) {
      ++notes_.too_long;
      continue;
    }
    take(reader.view(frame));
  }
}

CopperNotes paint_each_colour(InputFile& input, const CopperSettings& settings,
                              const CopperApertures& apertures, const std::bitset<256>& colours,
                              bool keep_flashes,
                              const std::function<void(uint8_t, CopperPainter&)>& use) {
  CopperNotes notes;
  bool first = true;
  for (size_t c = 0; c < colours.size(); ++c) {
    if (!colours[c]) continue;
    std::bitset<256> one;
    one.set(c);
    CopperPainter painter(settings, apertures, one);
    painter.keep_flashes(keep_flashes);
    input.seek(0);
    painter.paint_plot(input);
    const CopperNotes& n = painter.notes();
    // Broken and overlong kadrs are counted whatever the colour, so every pass finds the same
    // ones: with 2 broken kadrs and 3 colours, a sum would give 6. Flashes without an aperture are
    // counted only in their own colour's pass, so those are added up.
    if (first) {
      notes.broken = n.broken;
      notes.too_long = n.too_long;
      first = false;
    }
    notes.flashes_without_aperture += n.flashes_without_aperture;
    notes.missing_apertures |= n.missing_apertures;
    if (!painter.colours().empty()) use(static_cast<uint8_t>(c), painter);
  }
  return notes;
}

std::vector<uint8_t> CopperPainter::colours() const {
  std::vector<uint8_t> out;
  for (size_t c = 0; c < copper_.size(); ++c)
    if (copper_[c]) out.push_back(static_cast<uint8_t>(c));
  return out;
}

std::vector<CopperRegion> CopperPainter::regions(uint8_t colour) {
  // A null pointer means the colour was never drawn in. After regions() the pointer stays, so
  // colours() still lists the emptied colour.
  if (!copper_[colour]) return {};
  return copper_[colour]->regions();
}

size_t CopperPainter::vertices() const {
  size_t n = 0;
  for (const std::unique_ptr<ColourCopper>& c : copper_)
    if (c) n += c->vertices();
  return n;
}

}  // namespace mox
