// The fuzz target: each input chooses a model type of the library (a
// distribution most of the time) and a sequence of host operations through
// the driver: settings by path with values of every kind (method names in
// any case, counts, lengths and spacings that are zero, negative, tiny, huge,
// not a number or infinite, integral sets as users write them, malformed
// paths), a domain's and its sections' values fixed as a host may fix them
// once the sections are placed, variable values as a solver writes them,
// dimensions, assignments, set-up, and evaluations of all groups or one,
// repeated in any order, some of them inside an element batch that a host
// holds open around them.
//
// Besides what the sanitizers catch it checks that a refused setting or
// operation is the host's error with a message, that after every evaluation
// each residual equals the value of its equation's tree and each Jacobian
// value the tree's derivative, bit for bit, that nothing outside the group
// evaluated was written, and that the session leaves the heap balanced, the
// host's storage counted toward the heap's budget included.
#include <fuzzer/FuzzedDataProvider.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "host/arrays.h"
#include "host/driver.h"
#include "host/heap.h"
#include "tests/support/factory_types.h"
#include "tests/support/tree.h"

namespace {

// Grids larger than this are refused by the host; small, so that each input
// runs in milliseconds.
constexpr long long kFuzzGridBound = 2000;
constexpr int kMaxOperations = 48;

[[noreturn]] void finding(const std::string& what) {
  std::fprintf(stderr, "kxfuzz: %s\n", what.c_str());
  std::abort();
}

struct Library {
  kxhost::ModelLibrary models{KX_LIBRARY_PATH};
  std::vector<std::string> distributions, others;

  Library() {
    kxhost::setGridBound(kFuzzGridBound);
    kxhost::EquationRegistry::instance().setRecording(true);
    for (const std::string& type : kxtest::factoryTypeNames(KX_FACTORY_TYPES))
      if (models.hasFactory(type)) (type.rfind("DISTRIBUTION", 0) == 0 ? distributions : others).push_back(type);
    if (distributions.empty()) finding("the library has no distribution");
  }
};

Library& library() {
  static Library* shared = new Library;  // lives as long as the process
  return *shared;
}

const char* const kMethods[] = {"BFD1", "BFD2", "FFD1", "FFD2", "CFD2", "CFD4", "UBFD4", "OCFE2", "OCFE3", "OCFE4"};
const char* const kOtherNames[] = {"", "CFD3", "OCFE", "OCFE5", "BFD1 ", " BFD1", "None", "idx", "\"BFD1\"", "B\tFD1"};
const char* const kIntegralTexts[] = {"idx",       "IDX",        "{idx}",       "{idx, foo}", "{ idx ,foo }",
                                      "{}",        "",           "None",        "idx\"foo\"", "{idx",
                                      "idx}",      "idx,,foo",   "{idx, idy, idz, idxdy, idxdz, idydz, idxdydz}",
                                      "{\"idx\"}", "{{idx}}",    "idx, idx",    ",",          "{ }"};
const long long kIntegers[] = {0, 1, 2, 3, 4, 5, 7, 8, 64, 999, 2000, 2001, -1, -2, 2147483647, -2147483648LL,
                               2147483648LL, 99999999999LL};
const double kReals[] = {0.0, -0.0, 1.0, -1.0, 0.5, 0.125, 1e-9, 1e-300, 4.9e-324, 2.2250738585072009e-308,
                         1e300, 1.7976931348623157e308, 3.0e9, -1e-300,
                         std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(),
                         -std::numeric_limits<double>::infinity()};

std::string realText(double x) {
  char text[64];
  std::snprintf(text, sizeof text, "%.17g", x);
  return text;
}

// A domain's values and its sections', by path from the main instance (a
// domain reference's name and a dot, or nothing where the main instance is
// the domain): its own settings; a section's first node, node and element
// counts and position and the domain's last node, interior nodes and nodes
// per element, as a host may fix them once the assignments have placed the
// sections, at values that are negative, odd, zero or past the grid, sets
// with gaps, and first nodes that put a section's element at node 0.
const char* const kDomainPrefixes[] = {"XDOMAIN.", "YDOMAIN.", "ZDOMAIN.", ""};
const char* const kSpacings[] = {"0.5", "0.2", "0.1", "0.041666666666666664", "0.035"};
const char* const kSectionValues[] = {"BASE", "NODECOUNT", "NUMELEMENTS", "LOCATION", "SPACINGPREFERENCE"};
const char* const kDomainValues[] = {"ENDNODE", "INTERIOR", "NUMPOLYPOINTS"};
const char* const kInteriorTexts[] = {"{}",           "{1}",      "{1, 2, 3}",  "{2, 4, 6, 8}", "{1, 2, 4, 5, 7, 8}",
                                      "{-1, 0, 1}",   "{3, 2000}", "{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}",
                                      "{1, 3, 4, 6, 7, 9, 10, 12, 13, 15, 16, 18, 19, 21, 22, 24, 25, 27, 28, 30}"};

// A method name with each letter's case chosen by the input.
std::string anyCase(FuzzedDataProvider& in, std::string name) {
  for (char& c : name)
    if (in.ConsumeBool()) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return name;
}

double real(FuzzedDataProvider& in) {
  return in.ConsumeBool() ? in.PickValueInArray(kReals) : in.ConsumeFloatingPoint<double>();
}

std::string valueText(FuzzedDataProvider& in) {
  switch (in.ConsumeIntegralInRange(0, 6)) {
    case 0: return anyCase(in, in.PickValueInArray(kMethods));
    case 1: return in.PickValueInArray(kOtherNames);
    case 2: return std::to_string(in.PickValueInArray(kIntegers));
    case 3: return std::to_string(in.ConsumeIntegral<int>());
    case 4: return realText(real(in));
    case 5: return in.PickValueInArray(kIntegralTexts);
    default: return in.ConsumeRandomLengthString(24);
  }
}

// The paths of every value in the session's instances, as the driver names
// them from the main instance.
std::vector<std::string> valuePaths(const kxhost::Session& session) {
  std::vector<std::string> paths;
  for (KX_ModelType* instance : session.instances())
    kxhost::forEachObject(*instance, [&](KX_Containable& object) {
      if (dynamic_cast<KX_VarParamProp*>(&object) && !dynamic_cast<KX_Container*>(&object))
        paths.push_back(object.FullName());
    });
  return paths;
}

// A path to set: one that names a value, or one made from it with an index
// the user may write in other ways.
std::string path(FuzzedDataProvider& in, const kxhost::Session& session) {
  const std::vector<std::string> paths = valuePaths(session);
  std::string chosen = paths.empty() ? "" : paths[in.ConsumeIntegralInRange<std::size_t>(0, paths.size() - 1)];
  const std::string indexForms[] = {"(1)", "( 1 )", "(\"1\")", "(1,2)", "(0)", "(-1)", "(2001)", "(a b)", "(\"a\"b)", "(", "()"};
  switch (in.ConsumeIntegralInRange(0, 7)) {
    case 0: return chosen + "." + in.ConsumeRandomLengthString(12);
    case 1: {
      const std::size_t dot = chosen.find('.');
      return (dot == std::string::npos ? chosen : chosen.substr(0, dot)) + ".SECTION" + in.PickValueInArray(indexForms) +
             ".LENGTH";
    }
    case 2: return "VALUE" + std::string(in.PickValueInArray(indexForms));
    default: return chosen;
  }
}

// Runs one driver operation; a refusal must be the host's error with a
// message, and never one that shows the walks disagreeing.
template <class Operation>
void attempt(Operation&& operation) {
  try {
    operation();
  } catch (const kxhost::DriverError& error) {
    const std::string message = error.what();
    if (message.empty()) finding("a refusal without a message");
    for (const char* fault :
         {"the residuals ended", "the Jacobian ended", "the pattern has", "equation pattern", "the walk of group"})
      if (message.rfind(fault, 0) == 0) finding(message);
  }
}

// The nodes from one element's first node to the next one's along a domain,
// as the domain has them now; 1 where it has none.
long long elementNodes(const kxhost::Session& session, const std::string& domain) {
  try {
    if (auto* points = dynamic_cast<KX_VarParamProp*>(&session.find(domain + "NUMPOLYPOINTS")))
      return points->Integer() + 1LL;
  } catch (const kxhost::DriverError&) {
  }
  return 1;
}

void fixDomainValue(FuzzedDataProvider& in, kxhost::Session& session) {
  const std::string domain = in.PickValueInArray(kDomainPrefixes);
  const std::string letter = domain.empty() ? "X" : domain.substr(0, 1);
  std::string path, value;
  auto upTo = [&](int most) { return std::to_string(in.ConsumeIntegralInRange(0, most)); };
  switch (in.ConsumeIntegralInRange(0, 2)) {
    case 0:  // the settings that place the sections, and the distribution's own
      switch (in.ConsumeIntegralInRange(0, 5)) {
        case 0: path = domain + "DISCRETIZATIONMETHOD", value = anyCase(in, in.PickValueInArray(kMethods)); break;
        case 1: path = domain + "SPACINGPREFERENCE", value = in.PickValueInArray(kSpacings); break;
        case 2: path = domain + "HIGHESTORDERDERIVATIVE", value = upTo(3); break;
        case 3: path = domain + "NUMSECTIONS", value = upTo(4); break;
        case 4: path = "HIGHESTORDER" + letter + "DERIVATIVE", value = upTo(3); break;
        default: path = "INTEGRALS", value = in.PickValueInArray(kIntegralTexts);
      }
      break;
    case 1: {  // a section's
      const std::string name = in.PickValueInArray(kSectionValues);
      path = domain + "SECTION(" + std::to_string(in.ConsumeIntegralInRange(1, 3)) + ")." + name;
      if (name == "LOCATION" || name == "SPACINGPREFERENCE")
        value = realText(real(in));
      else if (name == "BASE" && in.ConsumeBool())  // element k + 1 at node 0
        value = std::to_string(-in.ConsumeIntegralInRange(0, 8) * elementNodes(session, domain));
      else
        value = std::to_string(in.ConsumeIntegralInRange(-12, 40));
      break;
    }
    default: {  // the domain's, once placed
      const std::string name = in.PickValueInArray(kDomainValues);
      path = domain + name;
      value = name == "INTERIOR" ? in.PickValueInArray(kInteriorTexts)
                                 : std::to_string(in.ConsumeIntegralInRange(-3, 40));
    }
  }
  attempt([&] { session.fix(path, value); });
}

bool sameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// The checks after an evaluation of `group`: each equation of the group equals
// its tree and its derivatives, bit for bit; every other entry is untouched.
void checkEvaluation(const kxhost::Session& session, int group) {
  const auto& records = session.registry().records();
  const std::vector<double>& residuals = session.residuals();
  const std::vector<double>& jacobian = session.jacobian();
  if (records.size() != residuals.size()) finding("the registry recorded other equations than it counted");
  const double unset = std::nan("");
  std::size_t entry = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& record = records[row];
    if (entry + record.nonzeros.size() > jacobian.size()) finding("more non-zeros recorded than counted");
    const bool evaluated = group == 0 || record.group == group;
    if (!evaluated) {
      if (!sameBits(residuals[row], unset)) finding("a residual outside the group was written: " + record.name);
      for (std::size_t k = 0; k < record.nonzeros.size(); ++k)
        if (!sameBits(jacobian[entry + k], unset)) finding("a Jacobian value outside the group was written: " + record.name);
    } else if (!record.tree.empty()) {
      testing_tree::Tree tree(record.tree);
      if (!tree.wellFormed()) finding("the tree of " + record.name + " is not well formed");
      if (!sameBits(tree.value(), residuals[row]))
        finding(record.name + ": residual " + realText(residuals[row]) + ", tree value " + realText(tree.value()));
      const auto derivatives = tree.derivatives();
      if (derivatives.size() != record.nonzeros.size()) finding(record.name + ": the tree's leaves are not its non-zeros");
      for (std::size_t k = 0; k < derivatives.size(); ++k)
        if (!sameBits(derivatives[k].second, jacobian[entry + k]))
          finding(record.name + ": Jacobian value " + std::to_string(k) + " is " + realText(jacobian[entry + k]) +
                  ", the tree's derivative " + realText(derivatives[k].second));
    }
    entry += record.nonzeros.size();
  }
  if (entry != jacobian.size()) finding("the recorded non-zeros are not the Jacobian's length");
}

void runSession(FuzzedDataProvider& in) {
  Library& lib = library();
  const bool distribution = in.ConsumeIntegralInRange(0, 3) != 0 || lib.others.empty();
  const std::vector<std::string>& types = distribution ? lib.distributions : lib.others;
  const std::string type = types[in.ConsumeIntegralInRange<std::size_t>(0, types.size() - 1)];

  kxhost::Session session(lib.models);
  attempt([&] {
    KX_ModelType& main = session.create(type);
    session.createReferencedInstances(main);
  });
  if (session.instances().empty()) finding("no instance of " + type);

  std::unique_ptr<kxhost::ElementBatch> batch;  // closed before the session ends
  for (int step = 0; step < kMaxOperations && in.remaining_bytes() > 0; ++step) {
    switch (in.ConsumeIntegralInRange(0, 11)) {
      case 0:
      case 1:
      case 2: {
        const std::string where = path(in, session);
        const std::string value = valueText(in);
        attempt([&] { session.fix(where, value); });
        break;
      }
      case 3: attempt([&] { session.setDims(); }); break;
      case 4: attempt([&] { session.settleAssignments(); }); break;
      case 5: attempt([&] { session.setUpEquations(); }); break;
      case 6: {
        const std::vector<KX_VarParamProp*> variables = session.variables();
        if (variables.empty()) break;
        KX_VarParamProp* variable = variables[in.ConsumeIntegralInRange<std::size_t>(0, variables.size() - 1)];
        variable->SetValue(KX_Value(real(in), 0, 0, 0));
        break;
      }
      case 7: session.fillVariables(in.ConsumeIntegral<unsigned>()); break;
      case 8: fixDomainValue(in, session); break;
      case 9: batch.reset(batch ? nullptr : new kxhost::ElementBatch); break;
      default: {
        const int group = in.ConsumeBool() ? 0 : in.ConsumeIntegralInRange(-2, 40);
        bool evaluated = false;
        attempt([&] {
          if (in.ConsumeBool()) session.run(group);
          else session.evaluate(group);
          evaluated = true;
        });
        if (evaluated) checkEvaluation(session, group);
        break;
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  library();
  const kxhost::HeapStats before = kxhost::heapStats();
  FuzzedDataProvider in(data, size);
  runSession(in);
  const kxhost::HeapStats after = kxhost::heapStats();
  if (after.liveBlocks != before.liveBlocks)
    finding("the session left " + std::to_string(after.liveBlocks - before.liveBlocks) + " heap blocks behind");
  if (after.hostBytes != before.hostBytes)
    finding("the session left " + std::to_string(after.hostBytes - before.hostBytes) +
            " bytes of the host's storage counted toward the heap's budget");
  return 0;
}
