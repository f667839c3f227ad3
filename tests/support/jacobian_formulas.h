// What the distributions' Jacobian formula tests share: an instance's leaf
// values in the order of its non-zeros, the values a formula computes from
// them, and the real constants of the trees.
#pragma once

#include <functional>
#include <vector>

namespace testing_formulas {

using Leaves = std::vector<double>;
using Values = std::vector<double>;
using Formula = std::function<Values(const Leaves&)>;

inline double sqr(double x) { return x * x; }

// The doubles nearest to 1/12 and 1/720.
inline constexpr double kTwelfth = 0.08333333333333333;
inline constexpr double kC = 0.001388888888888889;

}  // namespace testing_formulas
