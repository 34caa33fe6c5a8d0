// copper_plot.h - the painted copper of a plot, colour by colour, from one
// pass over its kadrs.
//
// The plot is taken as it stands (raw, no outline pass needed): COLOR
// kadrs choose the colour, every drawing kadr of a chosen colour paints or
// clears that colour's copper, in order.  A kadr that breaks the length
// rule of its type is skipped, as the processor drops it; WINDOW, EOPOLY
// and unknown kadrs paint nothing.  The tools choose the colours: all of
// them at once, or one per pass (paint_each_colour) to hold only one
// colour's copper.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "converters/copper/colour_copper.h"
#include "converters/copper/flash_shape.h"
#include "converters/copper/kadr_copper.h"
#include "platform/file_io.h"
#include "plot/kadr.h"

namespace mox {

// What a pass met that the copper does not show.
struct CopperNotes {
  uint64_t broken = 0;     // kadrs of a wrong length for their type
  uint64_t too_long = 0;   // kadrs longer than 32767 words
  uint64_t flashes_without_aperture = 0;
  std::bitset<256> missing_apertures;  // the aperture numbers of those flashes
};

// A flash kept whole, for a format that flashes its apertures: no void of
// its colour came after it.
struct KeptFlash {
  uint8_t aperture;
  uint8_t orientation;  // quarter turns
  Point at;
};

class CopperPainter {
 public:
  CopperPainter(const CopperSettings& settings, const CopperApertures& apertures,
                const std::bitset<256>& colours = std::bitset<256>().set());

  // Flashes are kept apart (flashes()) rather than painted, until a void
  // of their colour comes: then the flashes before it are painted, for it
  // to cut.
  void keep_flashes(bool keep) { keep_flashes_ = keep; }

  // The colour drawn in until the next COLOR kadr (0 at the start).
  void set_colour(uint8_t colour) { colour_ = colour; }

  // Takes one kadr as framed from the plot.
  void take(KadrView k);
  // Frames the plot from where `input` stands and takes every kadr.
  void paint_plot(InputFile& input);

  // The chosen colours that something painted or cleared, in colour order.
  std::vector<uint8_t> colours() const;
  // The copper of a colour (none for a colour that painted nothing); the
  // colour is left empty.
  std::vector<CopperRegion> regions(uint8_t colour);
  // The flashes of a colour kept apart; their copper is not in regions().
  const std::vector<KeptFlash>& flashes(uint8_t colour) const { return flashes_[colour]; }
  // Vertices held for all colours now.
  size_t vertices() const;
  const CopperNotes& notes() const { return notes_; }

 private:
  void keep_flash(KadrView k);
  void paint_kept_flashes();

  CopperSettings settings_;
  CopperApertures apertures_;
  std::bitset<256> chosen_;
  uint8_t colour_ = 0;
  std::array<std::unique_ptr<ColourCopper>, 256> copper_;
  KadrCopper shapes_;
  std::vector<Point> scratch_;
  CopperNotes notes_;
  bool keep_flashes_ = false;
  std::array<std::vector<KeptFlash>, 256> flashes_;
};

// Paints the plot of `input` from its start once for each colour of
// `colours`, in colour order, and hands each colour that painted or
// cleared something to `use` before the next is painted: only one colour's
// copper is held at a time.  The notes are those of every pass (the
// skipped kadrs counted once).
CopperNotes paint_each_colour(InputFile& input, const CopperSettings& settings,
                              const CopperApertures& apertures, const std::bitset<256>& colours,
                              bool keep_flashes,
                              const std::function<void(uint8_t, CopperPainter&)>& use);

}  // namespace mox
