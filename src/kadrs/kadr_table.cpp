// kadr_table.cpp - the one table of kadr types: rule and handler by type word.
#include "kadrs/kadr_table.h"

#include <array>

#include "plot/kadr_types.h"

namespace mox {

namespace {

//                              minimum  step        coords  reversed
constexpr KadrRule kArc3Rule   {6,       6,          6,      false};
constexpr KadrRule kPvoidRule  {6,       2,          2,      true};
constexpr KadrRule kCvoidRule  {4,       4,          3,      false};
constexpr KadrRule kEopolyRule {0,       kWholeKadr, 0,      false};
constexpr KadrRule kFlshRule   {2,       2,          2,      false};
constexpr KadrRule kTextRule   {4,       kWholeKadr, 2,      false};
constexpr KadrRule kPolyRule   {6,       2,          2,      true};
constexpr KadrRule kArcRule    {6,       6,          3,      false};
constexpr KadrRule kCircRule   {6,       6,          3,      false};
constexpr KadrRule kFrecRule   {4,       4,          4,      false};
constexpr KadrRule kRectRule   {4,       4,          4,      false};
constexpr KadrRule kLineRule   {4,       2,          2,      false};
constexpr KadrRule kColorRule  {0,       kWholeKadr, 0,      false};

constexpr std::array<KadrTypeInfo, 14> kTypes{{
    {kadr::WINDOW, nullptr, window_handler},
    {kadr::ARC_3, &kArc3Rule, arc_3_handler},
    {kadr::PVOID, &kPvoidRule, pvoid_handler},
    {kadr::CVOID, &kCvoidRule, cvoid_handler},
    {kadr::EOPOLY, &kEopolyRule, eopoly_handler},
    {kadr::FLSH, &kFlshRule, flsh_handler},
    {kadr::TEXT, &kTextRule, text_handler},
    {kadr::POLY, &kPolyRule, poly_handler},
    {kadr::ARC, &kArcRule, arc_handler},
    {kadr::CIRC, &kCircRule, circ_handler},
    {kadr::FREC, &kFrecRule, frec_handler},
    {kadr::RECT, &kRectRule, rect_handler},
    {kadr::LINE, &kLineRule, line_handler},
    {kadr::COLOR, &kColorRule, color_handler},
}};

// Type words are looked up through an index over the header range, so the
// dispatch of a kadr is one array access.
constexpr int kRange = kLastHeaderWord - kFirstHeaderWord + 1;

constexpr std::array<int8_t, kRange> make_index() {
  std::array<int8_t, kRange> index{};
  for (auto& slot : index) slot = -1;
  for (size_t i = 0; i < kTypes.size(); ++i)
    index[kTypes[i].type - kFirstHeaderWord] = static_cast<int8_t>(i);
  return index;
}
constexpr std::array<int8_t, kRange> kIndex = make_index();

}  // namespace

const KadrTypeInfo* find_kadr_type(uint16_t type) {
  if (!is_header_word(type)) return nullptr;
  int8_t i = kIndex[type - kFirstHeaderWord];
  return i < 0 ? nullptr : &kTypes[static_cast<size_t>(i)];
}

}  // namespace mox
