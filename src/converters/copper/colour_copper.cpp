// colour_copper.cpp - batched union, the cut of voids, islands out of the
// polygon tree.
#include "converters/copper/colour_copper.h"

#include <algorithm>
#include <utility>

namespace mox {

namespace {

using ClipperLib::Clipper;

size_t count_vertices(const CopperPaths& paths) {
  size_t n = 0;
  for (const CopperPath& p : paths) n += p.size();
  return n;
}

void move_all(CopperPaths& from, CopperPaths& to) {
  if (to.empty()) {
    to.swap(from);
    return;
  }
  to.reserve(to.size() + from.size());
  for (CopperPath& p : from) to.push_back(std::move(p));
  from.clear();
}

void add_regions(const ClipperLib::PolyNode& outer, std::vector<CopperRegion>& out) {
  CopperRegion region;
  region.outer = outer.Contour;
  for (const ClipperLib::PolyNode* hole : outer.Childs) {
    region.holes.push_back(hole->Contour);
  }
  out.push_back(std::move(region));
  for (const ClipperLib::PolyNode* hole : outer.Childs)
    for (const ClipperLib::PolyNode* island : hole->Childs) add_regions(*island, out);
}

}  // namespace

void ColourCopper::paint(CopperPaths& pieces) {
  if (pieces.empty()) return;
  if (!voids_.empty()) cut();
  pending_vertices_ += count_vertices(pieces);
  move_all(pieces, pending_);
  if (pending_vertices_ > std::max(batch_, copper_vertices_)) merge();
}

void ColourCopper::clear(CopperPaths& pieces) {
  if (pieces.empty()) return;
  if (empty()) {
    pieces.clear();  // nothing drawn before it to clear
    return;
  }
  move_all(pieces, voids_);
}

void ColourCopper::merge() {
  if (pending_.empty()) return;
  Clipper c;
  c.AddPaths(copper_, ClipperLib::ptSubject, true);
  c.AddPaths(pending_, ClipperLib::ptSubject, true);
  CopperPaths merged;
  c.Execute(ClipperLib::ctUnion, merged, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  copper_.swap(merged);
  pending_.clear();
  pending_.shrink_to_fit();
  pending_vertices_ = 0;
  copper_vertices_ = count_vertices(copper_);
}

void ColourCopper::cut() {
  merge();
  Clipper c;
  c.AddPaths(copper_, ClipperLib::ptSubject, true);
  c.AddPaths(voids_, ClipperLib::ptClip, true);
  CopperPaths left;
  c.Execute(ClipperLib::ctDifference, left, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  copper_.swap(left);
  voids_.clear();
  copper_vertices_ = count_vertices(copper_);
}

std::vector<CopperRegion> ColourCopper::regions() {
  if (!voids_.empty()) cut();
  merge();
  std::vector<CopperRegion> out;
  if (copper_.empty()) return out;
  Clipper c;
  c.AddPaths(copper_, ClipperLib::ptSubject, true);
  ClipperLib::PolyTree tree;
  c.Execute(ClipperLib::ctUnion, tree, ClipperLib::pftNonZero, ClipperLib::pftNonZero);
  for (const ClipperLib::PolyNode* outer : tree.Childs) add_regions(*outer, out);
  return out;
}

}  // namespace mox
