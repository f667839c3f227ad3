// A host that calls the library directly may run a distribution whose domain
// references it never connected. Every operation then either leaves undone
// what needs the domain or raises the host's error naming the reference; none
// reads through a null link, and the heap is balanced once the session ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "frame/heap_watch.h"
#include "host/equations.h"
#include "library.h"

namespace unconnected_references_test {

kxhost::EquationRegistry& registry() { return kxhost::EquationRegistry::instance(); }

// One host operation, called on the instance as a host calls it.
struct Operation {
  const char* name;
  std::function<void(KX_ModelType&)> call;
};

const std::vector<Operation>& operations() {
  static const std::vector<Operation> all = {
      {"SetDims", [](KX_ModelType& m) { m.SetDims(); }},
      {"ExecuteAssignments", [](KX_ModelType& m) { m.ExecuteAssignments(10, 0); }},
      {"SetUpEquations", [](KX_ModelType& m) { m.SetUpEquations(); }},
      {"JacPattern",
       [](KX_ModelType& m) {
         registry().beginPattern();
         int* rows = registry().rows();
         int* cols = registry().cols();
         m.JacPattern(rows, cols, nullptr);
       }},
      {"Residuals",
       [](KX_ModelType& m) {
         std::vector<double> residuals(64);
         m.Residuals(residuals.data(), 0, 0);
       }},
      {"Jacobian",
       [](KX_ModelType& m) {
         std::vector<double> values(64);
         m.Jacobian(values.data(), 0, 0);
       }},
  };
  return all;
}

struct Case {
  const char* model;
  std::vector<std::string> references;  // the model's domain references
  std::vector<std::string> connected;   // those given a domain
};

// The host's error the operation raised, or "" when it completed.
std::string outcome(const Case& c, const Operation& operation) {
  kxhost::Session session(kxtest::modelLibrary());
  KX_ModelType& model = session.create(c.model);
  for (const std::string& reference : c.connected)
    session.connect(model, reference, session.create("DOMAIN", reference));
  // The connected domains as the host would have them, so that only the
  // unconnected ones are missing.
  for (KX_ModelType* instance : session.instances())
    if (instance != &model) {
      instance->SetDims();
      for (int run = 0; run < 3; ++run) instance->ExecuteAssignments(10, 0);
    }
  try {
    operation.call(model);
    return "";
  } catch (const kxhost::DriverError& error) {
    return error.what();
  }
}

TEST(UnconnectedReferences, EachOperationLeavesTheDomainsWorkUndoneOrNamesTheReference) {
  const std::vector<std::string> xyz = {"XDOMAIN", "YDOMAIN", "ZDOMAIN"};
  const std::vector<Case> cases = {
      {"DISTRIBUTION1D", {"XDOMAIN"}, {}},
      {"DISTRIBUTION2D", {"XDOMAIN", "YDOMAIN"}, {}},
      {"DISTRIBUTION2D", {"XDOMAIN", "YDOMAIN"}, {"XDOMAIN"}},
      {"DISTRIBUTION3D", xyz, {}},
      {"DISTRIBUTION3D", xyz, {"XDOMAIN", "YDOMAIN"}},
      {"DISTRIBUTION3D", xyz, {"YDOMAIN", "ZDOMAIN"}},
  };
  registry().reset();
  for (const Case& c : cases) {
    std::vector<std::string> errors;  // the errors that name an unconnected reference
    for (const std::string& reference : c.references)
      if (std::find(c.connected.begin(), c.connected.end(), reference) == c.connected.end())
        errors.push_back(reference + ": the reference is not connected");
    for (const Operation& operation : operations()) {
      SCOPED_TRACE(std::string(c.model) + " with " + std::to_string(c.connected.size()) + " connected: " +
                   operation.name);
      HeapWatch heap;
      const std::string error = outcome(c, operation);
      // Binding arrays needs no domain: the dimensions a domain's set would
      // give stay unbound until the next call.
      if (std::string(operation.name) == "SetDims") EXPECT_EQ(error, "");
      else EXPECT_NE(std::find(errors.begin(), errors.end(), error), errors.end()) << error;
      EXPECT_EQ(heap.LiveBlocks(), 0);
    }
  }
  registry().reset();
}

// Once connected, the dimensions left unbound are bound: the array follows
// the domain's set as it does when the domain is there from the start.
TEST(UnconnectedReferences, DimensionsLeftUnboundAreBoundOnceTheDomainIsConnected) {
  for (const char* type : {"DISTRIBUTION2D", "DISTRIBUTION3D"}) {
    SCOPED_TRACE(type);
    kxhost::Session session(kxtest::modelLibrary());
    KX_ModelType& model = session.create(type);
    model.SetDims();
    auto& d2dy2 = dynamic_cast<KX_Matrix&>(*model.FindProperty("D2DY2"));
    EXPECT_EQ(d2dy2.DeclaredSet(1), nullptr);
    session.createReferencedInstances(model);
    session.fix("YDOMAIN.HIGHESTORDERDERIVATIVE", "2");
    session.setDims();
    session.settleAssignments();
    auto& domain = dynamic_cast<KX_ModelType&>(session.find("YDOMAIN"));
    EXPECT_EQ(d2dy2.DeclaredSet(1), domain.FindProperty("INTERIOR"));
    EXPECT_TRUE(d2dy2.IndexValues(1) == dynamic_cast<KX_Set&>(*domain.FindProperty("INTERIOR")).v());
  }
}

}  // namespace unconnected_references_test
