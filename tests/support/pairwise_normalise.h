// pairwise_normalise.h - the crossing search and the pairing of equal
// nodes of outline normalisation as plain pairwise loops: every edge of the
// list against every edge that begins two nodes or more further along, and
// every node against every later node.  The oracle of the edge index.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "contour/contour_store.h"
#include "contour/intersect.h"

namespace mox::test {

// Splits the list of the first `used` nodes at every crossing; returns the
// nodes used then.
inline size_t pairwise_crossings(std::vector<OutlineNode>& t, size_t used) {
  const auto same = [&](int32_t u, int32_t v) {
    return t[size_t(u)].x == t[size_t(v)].x && t[size_t(u)].y == t[size_t(v)].y;
  };
  const auto add = [&](int16_t x, int16_t y) {
    if (used == t.size()) t.resize(std::max<size_t>(64, 2 * t.size()));
    t[used] = OutlineNode{x, y, -1, -1};
    return static_cast<int32_t>(used++);
  };
  int32_t p = 0;
  while (p != -1 && t[size_t(p)].next != -1) {
    const int32_t a = p;
    int32_t q = t[size_t(a)].next;
    int32_t r = t[size_t(q)].next;
    while (r != -1 && t[size_t(r)].next != -1) {
      const int32_t s = t[size_t(r)].next;
      if (same(a, r) || same(a, s) || same(q, r) || same(q, s)) {
        r = s;
        continue;
      }
      const OutlineNode A = t[size_t(a)], Q = t[size_t(q)], R = t[size_t(r)], S = t[size_t(s)];
      if (std::max(A.x, Q.x) < std::min(R.x, S.x) || std::max(R.x, S.x) < std::min(A.x, Q.x) ||
          std::max(A.y, Q.y) < std::min(R.y, S.y) || std::max(R.y, S.y) < std::min(A.y, Q.y)) {
        r = s;  // boxes apart: no crossing can lie in both
        continue;
      }
      int16_t jx = 0, jy = 0;
      if (intersect_segments(A.x, Q.x, A.y, Q.y, R.x, S.x, R.y, S.y, jx, jy)) {
        const int32_t n1 = add(jx, jy);
        const int32_t n2 = add(jx, jy);
        t[size_t(a)].next = n1;
        t[size_t(n1)].next = q;
        t[size_t(n1)].twin = n2;
        t[size_t(r)].next = n2;
        t[size_t(n2)].next = s;
        t[size_t(n2)].twin = n1;
        q = n1;
      }
      r = s;
    }
    p = q;
  }
  return used;
}

// Pairs every untwinned node from `first` on with the next untwinned node
// at its place.
inline void pairwise_pairs(std::vector<OutlineNode>& t, int32_t first) {
  for (int32_t p = first; p != -1; p = t[size_t(p)].next) {
    for (int32_t q = t[size_t(p)].next; q != -1; q = t[size_t(q)].next) {
      OutlineNode& u = t[size_t(p)];
      OutlineNode& v = t[size_t(q)];
      if (u.x == v.x && u.y == v.y && u.twin == -1 && v.twin == -1) {
        u.twin = q;
        v.twin = p;
      }
    }
  }
}

}  // namespace mox::test
