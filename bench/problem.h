// A one-dimensional distribution set up for measuring, with the reference
// data (bench/reference.h) that reproduces its residuals and Jacobian.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "distribution1d/distribution1d.h"
#include "host/driver.h"
#include "reference.h"

namespace bench {

// The group of a method within the model: 2 for BFD1 and on in this order.
int groupOf(const std::string& method);

kxhost::ModelLibrary& library();

// A distribution over a domain of about `nodes` nodes in four sections, with
// all three blocks (USED 2) and "idx", set up and filled, with its reference
// data; the reference is checked to compute the model's values bit for bit.
struct Problem {
  std::unique_ptr<kxhost::Session> session;
  KX_DISTRIBUTION1D* model = nullptr;
  int equations = 0, nonZeros = 0, endNode = 0;
  // Host memory per grid node for the model, its domain and the registry.
  double bytesPerNode = 0.0;
  reference::Grid grid;
  reference::Values values;
  std::vector<double> out;  // room for the reference's output

  Problem(const char* method, int nodes);
  void checkAgainstReference(const std::string& method);
};

}  // namespace bench
