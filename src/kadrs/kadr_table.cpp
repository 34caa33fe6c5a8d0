// kadr_table.cpp - the handler of each kadr type, found by its type word.
#include "kadrs/kadr_table.h"

#include <array>

#include "plot/kadr_types.h"
#include "run/run.h"

namespace mox {

namespace {

struct Entry {
  uint16_t type;
  KadrHandler handler;
};

constexpr std::array<Entry, 14> kHandlers{{
    {kadr::WINDOW, window_handler}, {kadr::ARC_3, arc_3_handler},
    {kadr::PVOID, pvoid_handler},   {kadr::CVOID, cvoid_handler},
    {kadr::EOPOLY, eopoly_handler}, {kadr::FLSH, flsh_handler},
    {kadr::TEXT, vectorise_text},   {kadr::POLY, poly_handler},
    {kadr::ARC, arc_handler},       {kadr::CIRC, circ_handler},
    {kadr::FREC, frec_handler},     {kadr::RECT, rect_handler},
    {kadr::LINE, line_handler},     {kadr::COLOR, color_handler},
}};

constexpr std::array<KadrTypeInfo, detail::kTypeRange> make_index() {
  std::array<KadrTypeInfo, detail::kTypeRange> index{};
  for (const Entry& e : kHandlers)
    index[e.type - kFirstHeaderWord] = KadrTypeInfo{find_kadr_rule(e.type), e.handler};
  return index;
}

}  // namespace

constexpr std::array<KadrTypeInfo, detail::kTypeRange> detail::kTypeIndex = make_index();

// What each handler does with a kadr in plot output when no generated kadr
// is listed and nothing is sorted: LINE, PVOID, CIRC, CVOID and RECT write
// it as read; FLSH turns its orientation under -R; ARC maps its angles and
// ARC_3 swaps its ends, which leaves them as read without -M and -R; COLOR
// records the colour (no contours to flush) and writes it as read; without
// the step check POLY writes a short polygon as read, EOPOLY ends it, and
// FREC writes each rectangle as a POLY and an EOPOLY.  The others (WINDOW,
// TEXT) always need their handler.
PlainPass plain_pass(const Run& run, uint16_t type) {
  // At -D the dispatcher lists such a kadr where its handler would; -DD
  // lists the kadrs handlers generate too, so every kadr needs its handler.
  const bool plain = run.mode() == OutputMode::Plot && run.options.dump_level <= 1 &&
                     run.options.sort == 0;
  if (!plain) return PlainPass::Handler;
  const Transform& t = run.frame;
  switch (type) {
    case kadr::LINE:
    case kadr::PVOID:
    case kadr::CIRC:
    case kadr::CVOID:
    case kadr::RECT:
      return PlainPass::AsRead;
    case kadr::FLSH:
      return t.rotate ? PlainPass::TurnedFlash : PlainPass::AsRead;
    case kadr::ARC:
      return t.mirror_x || t.rotate ? PlainPass::Handler : PlainPass::AsRead;
    case kadr::ARC_3:
      return swaps_arc_ends(t) ? PlainPass::Handler : PlainPass::AsRead;
    case kadr::COLOR:
      return PlainPass::Colour;
    case kadr::POLY:
      return run.options.poly_step == 0 ? PlainPass::Polygon : PlainPass::Handler;
    case kadr::EOPOLY:
      return PlainPass::PolygonEnd;
    case kadr::FREC:
      return run.options.poly_step == 0 ? PlainPass::FilledRect : PlainPass::Handler;
    default:
      return PlainPass::Handler;
  }
}

}  // namespace mox
