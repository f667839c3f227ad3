// Grids for the collocation groups' tests: a direction's domain of one
// section of two elements, or of several sections of one element each.
#pragma once

#include <string>

#include "fixture.h"

namespace testing_distribution3d {

inline const char* const kAllIntegrals = "idx,idy,idz,idxdy,idxdz,idydz,idxdydz";

// A collocation direction: with one section its spacing gives two elements
// (4, 6 or 8 intervals for OCFE2, OCFE3, OCFE4), with more each section has
// the least node count, one element.
inline Direction collocation(const std::string& method, int sections, int used) {
  Direction a{method, sections, used};
  const char points = method.back();
  if (sections == 1) a.spacing = points == '2' ? "0.25" : points == '3' ? "0.16666666666666666" : "0.125";
  return a;
}

}  // namespace testing_distribution3d
