// kxsmoke: loads the model library by path and prints, in a form that is
// compared byte for byte between builds, what a host sees of it:
//   - for each type named on the command line, its compatibility number and
//     whether its property-info integer is its own and zero;
//   - for each discretization method, a one-dimensional distribution over a
//     domain of two sections: the domain's node coordinates, then every
//     equation's residual and Jacobian values for fixed variable values;
//   - the same of three-dimensional distributions whose directions take
//     three different methods.
// Real numbers are printed with 17 significant digits and their bits.
//
// Usage: kxsmoke LIBRARY TYPE...
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "host/driver.h"
#include "host/parameters.h"

namespace {

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};

void printReal(const char* label, int index, double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  std::printf("  %s %d %.17g 0x%016" PRIx64 "\n", label, index, value, bits);
}

// Fails when a type's plain exports are missing or wrong, so that a
// difference shows even where the other build agrees.
bool printPlainExports(const kxhost::ModelLibrary& library, int typeCount, char** types) {
  using PropertyInfo = std::int32_t* (*)();
  std::set<const std::int32_t*> seen;
  bool sound = true;
  for (int i = 0; i < typeCount; ++i) {
    const std::string type = types[i];
    const auto* compatibility = static_cast<const std::int32_t*>(library.symbol("_Compatibility" + type));
    auto propertyInfo = reinterpret_cast<PropertyInfo>(library.symbol(type + "PropertyInfo"));
    const bool found = compatibility && propertyInfo && library.symbol("_JacData" + type) && library.hasFactory(type);
    if (!found) {
      std::printf("%s: plain exports missing\n", type.c_str());
      sound = false;
      continue;
    }
    const std::int32_t* info = propertyInfo();
    const bool own = info != nullptr && info == propertyInfo() && seen.insert(info).second;
    std::printf("%s: compatibility %" PRId32 ", property info %s\n", type.c_str(), *compatibility,
                own && *info == 0 ? "own and zero" : "WRONG");
    sound = sound && own && *info == 0 && *compatibility == 6;
  }
  return sound;
}

void runDistribution(const kxhost::ModelLibrary& library, const char* method) {
  kxhost::Session session(library);
  KX_ModelType& distribution = session.create("DISTRIBUTION1D");
  session.createReferencedInstances(distribution);
  session.fix("XDOMAIN.DISCRETIZATIONMETHOD", method);
  session.fix("XDOMAIN.NUMSECTIONS", "2");
  session.fix("XDOMAIN.HIGHESTORDERDERIVATIVE", "2");
  session.fix("INTEGRALS", "idx");
  session.setDims();
  session.settleAssignments();
  session.setUpEquations();
  session.fillVariables(7);
  session.evaluate();

  const int endNode = dynamic_cast<KX_INTEGERPARAMETER&>(session.find("XDOMAIN.ENDNODE")).v();
  std::printf("DISTRIBUTION1D over a domain of method %s: %d nodes, %zu equations, %zu non-zeros\n", method,
              endNode + 1, session.residuals().size(), session.jacobian().size());
  for (int node = 0; node <= endNode; ++node) {
    const std::string path = "XDOMAIN.VALUE(" + std::to_string(node) + ")";
    printReal("node", node, dynamic_cast<KX_REALPARAMETER&>(session.find(path)).v());
  }
  for (std::size_t row = 0; row < session.residuals().size(); ++row)
    printReal("residual", static_cast<int>(row), session.residuals()[row]);
  for (std::size_t entry = 0; entry < session.jacobian().size(); ++entry)
    printReal("jacobian", static_cast<int>(entry), session.jacobian()[entry]);
}

// A three-dimensional distribution over small grids of three methods, with
// every integral asked for.
void runDistribution3D(const kxhost::ModelLibrary& library, int method) {
  kxhost::Session session(library);
  KX_ModelType& distribution = session.create("DISTRIBUTION3D");
  session.createReferencedInstances(distribution);
  const char* const domains[] = {"XDOMAIN", "YDOMAIN", "ZDOMAIN"};
  for (int d = 0; d < 3; ++d) {
    const std::string domain = domains[d];
    session.fix(domain + ".DISCRETIZATIONMETHOD", kMethods[(method + 4 * d) % 10]);
    session.fix(domain + ".NUMSECTIONS", "2");
    session.fix(domain + ".SPACINGPREFERENCE", "0.5");
    session.fix(domain + ".HIGHESTORDERDERIVATIVE", "2");
  }
  session.fix("INTEGRALS", "idx,idy,idz,idxdy,idxdz,idydz,idxdydz");
  session.setDims();
  session.settleAssignments();
  session.setUpEquations();
  session.fillVariables(7);
  session.evaluate();

  std::printf("DISTRIBUTION3D from %s along x: %zu equations, %zu non-zeros\n", kMethods[method],
              session.residuals().size(), session.jacobian().size());
  for (std::size_t row = 0; row < session.residuals().size(); ++row)
    printReal("residual", static_cast<int>(row), session.residuals()[row]);
  for (std::size_t entry = 0; entry < session.jacobian().size(); ++entry)
    printReal("jacobian", static_cast<int>(entry), session.jacobian()[entry]);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: kxsmoke LIBRARY TYPE...\n");
    return 2;
  }
  try {
    const kxhost::ModelLibrary library(argv[1]);
    const bool sound = printPlainExports(library, argc - 2, argv + 2);
    for (const char* method : kMethods) runDistribution(library, method);
    for (int method = 0; method < 10; ++method) runDistribution3D(library, method);
    return sound ? 0 : 1;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "kxsmoke: %s\n", error.what());
    return 2;
  }
}
