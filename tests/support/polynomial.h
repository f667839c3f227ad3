// A polynomial with its derivative and antiderivative, for the exactness
// tests: a stencil of degree k holds exactly for a polynomial of degree k.
#pragma once

#include <cstddef>
#include <vector>

namespace testing_polynomial {

struct Polynomial {
  std::vector<double> c;  // c[i] x^i
  double at(double x) const {
    double y = 0.0;
    for (std::size_t i = c.size(); i-- > 0;) y = y * x + c[i];
    return y;
  }
  Polynomial derivative() const {
    Polynomial d;
    for (std::size_t i = 1; i < c.size(); ++i) d.c.push_back(c[i] * static_cast<double>(i));
    return d;
  }
  Polynomial antiderivative() const {
    Polynomial a{{0.0}};
    for (std::size_t i = 0; i < c.size(); ++i) a.c.push_back(c[i] / static_cast<double>(i + 1));
    return a;
  }
};

}  // namespace testing_polynomial
