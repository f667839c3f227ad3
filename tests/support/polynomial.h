// A polynomial with its derivative and antiderivative, for the exactness
// tests of the methods' rows.
#pragma once

#include <vector>

namespace testing_polynomial {

struct Polynomial {
  std::vector<double> c;  // c[k] x^k
  double at(double x) const {
    double y = 0.0;
    for (std::size_t k = c.size(); k-- > 0;) y = y * x + c[k];
    return y;
  }
  Polynomial derivative() const {
    Polynomial d;
    for (std::size_t k = 1; k < c.size(); ++k) d.c.push_back(c[k] * static_cast<double>(k));
    return d;
  }
  Polynomial antiderivative() const {
    Polynomial a{{0.0}};
    for (std::size_t k = 0; k < c.size(); ++k) a.c.push_back(c[k] / static_cast<double>(k + 1));
    return a;
  }
};

// The first degree + 1 coefficients.
inline Polynomial ofDegree(int degree, const double (&coefficients)[5]) {
  return Polynomial{std::vector<double>(coefficients, coefficients + degree + 1)};
}

}  // namespace testing_polynomial
