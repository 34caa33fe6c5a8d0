// contour_check.cpp - judges the outlines of a contour run on a board.
//
//   contour_check copper IN.plt OUT.plt
//       the entries of OUT (a -J run over IN), how many do not close, and
//       how many vertices and segment midpoints of IN's wide lines lie
//       inside no closed outline of their colour;
//   contour_check union IN.plt
//       what a polygon library makes of IN's wide lines of one colour:
//       every track offset by half its width (square ends, mitred
//       corners), all united; the outer outlines that lie in no other
//       (what -K keeps) and their area without holes; a closed hairline
//       counts as the area it encloses.
//
// Built only where Debian's Clipper is installed; mox10 never links it.
#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/copper_check.h"

namespace {

std::vector<uint8_t> read_file(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

int copper(const char* in, const char* out) {
  const mox::test::CopperReport r = mox::test::check_copper(read_file(in), read_file(out));
  std::printf("outlines %lld open %lld centre-points %lld outside %lld%s%s\n",
              static_cast<long long>(r.outlines), static_cast<long long>(r.open_outlines),
              static_cast<long long>(r.centre_points), static_cast<long long>(r.outside),
              r.first_fault.empty() ? "" : "  first: ", r.first_fault.c_str());
  return 0;
}

int polygon_union(const char* in) {
  using namespace ClipperLib;
  Clipper all;
  for (const mox::test::PlotLine& line : mox::test::plot_lines(read_file(in))) {
    Path path;
    for (const mox::Point& p : line.points) {
      if (path.empty() || path.back().X != p.x || path.back().Y != p.y) path.push_back({p.x, p.y});
    }
    if (line.width == 0) {  // a closed hairline paints what it encloses
      if (line.points.size() >= 4 && line.points.front() == line.points.back())
        all.AddPath(path, ptSubject, true);
      continue;
    }
    ClipperOffset offset(1000.0);  // mitres of any length, as outline forming draws them
    if (path.size() == 1) path.push_back(path.front());
    offset.AddPath(path, jtMiter, etOpenSquare);
    Paths band;
    offset.Execute(band, line.width / 2.0);
    all.AddPaths(band, ptSubject, true);
  }
  PolyTree tree;
  all.Execute(ctUnion, tree, pftNonZero, pftNonZero);
  double area = 0;
  for (const PolyNode* outer : tree.Childs) area += std::fabs(Area(outer->Contour));
  std::printf("contours %d area %.0f\n", tree.ChildCount(), area);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (mode == "copper" && argc == 4) return copper(argv[2], argv[3]);
  if (mode == "union" && argc == 3) return polygon_union(argv[2]);
  std::fprintf(stderr, "usage: contour_check copper IN.plt OUT.plt | union IN.plt\n");
  return 1;
}
