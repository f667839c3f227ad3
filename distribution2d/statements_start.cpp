// Groups 1 to 3, statements 1 to 4: an integral is zero on the face where its
// integration starts. The method groups' integral rows define every other
// element.
#include "distribution2d/statements.h"

//   1  IDX(0, j)     j in [0 : Y.END]
//   2  IDY(i, 0)     i in [0 : X.END]
//   3  IDXDY(0, j)   j in [0 : Y.END]
//   4  IDXDY(i, 0)   i in [1 : X.END], after every statement 3: (0, 0) is 3's
template <class Sink>
void KX_DISTRIBUTION2D::walkStartValues(Integral k, const kx::GroupEquations<Sink>& eq) {
  if (!requested(k)) return;
  // The face x = 0, its y nodes from 0; the face y = 0, its x nodes from
  // `from`.
  auto xFace = [&](int statement) {
    eq.rows(statement, 0, kx::endNode(*YDOMAIN), [&](Node j) { return kx::term(element(k, 0, j)); });
  };
  auto yFace = [&](int statement, Node from) {
    eq.rows(statement, from, kx::endNode(*XDOMAIN), [&](Node i) { return kx::term(element(k, i, 0)); });
  };
  switch (k) {
    case Integral::IDX: xFace(1); break;
    case Integral::IDY: yFace(2, 0); break;
    case Integral::IDXDY:
      xFace(3);
      yFace(4, 1);
      break;
  }
}

KX_DISTRIBUTION2D_WALKS(walkStartValues, kx2d::Integral)
