// kxrun: creates an instance of a model type from the model library, creates
// and connects the instances it refers to, fixes the values given, runs the
// host sequence and prints the instance's properties, grids and equations.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "heap_limit.h"
#include "host/driver.h"
#include "host/heap.h"
#include "report.h"

namespace {

struct Options {
  std::string model = "DISTRIBUTION1D";
  std::string library = KX_DEFAULT_LIBRARY;
  std::vector<std::string> settings;
  std::string values;
  int group = 0;
  bool json = false;
  std::string heapLimit;
  bool heapLimitGiven = false;  // else the default
};

unsigned seedOf(const std::string& values) {
  if (values == "random") return 1;
  const std::string prefix = "random:";
  if (values.rfind(prefix, 0) != 0) throw kxhost::DriverError("--values takes random or random:SEED");
  try {
    return static_cast<unsigned>(std::stoul(values.substr(prefix.size())));
  } catch (const std::exception&) {
    throw kxhost::DriverError("--values: \"" + values.substr(prefix.size()) + "\" is not a seed");
  }
}

// The heap's budget: --heap-limit, or half of the physical memory.
long long heapBudgetOf(const Options& options) {
  if (!options.heapLimitGiven) return kxrun::defaultHeapLimit();
  std::string why;
  const std::optional<long long> bytes = kxrun::readSize(options.heapLimit, why);
  if (!bytes) throw kxhost::DriverError("--heap-limit: " + why);
  return *bytes;
}

int run(const Options& options) {
  kxhost::setHeapBudget(heapBudgetOf(options));
  kxhost::ModelLibrary library(options.library);
  kxhost::Session session(library);
  kxhost::EquationRegistry::instance().setRecording(true);
  KX_ModelType& main = session.create(options.model);
  session.createReferencedInstances(main);
  for (const std::string& setting : options.settings) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) throw kxhost::DriverError("--set takes NAME=VALUE, not \"" + setting + "\"");
    session.fix(setting.substr(0, equals), setting.substr(equals + 1));
  }
  session.setDims();
  session.settleAssignments();
  session.setUpEquations();
  if (!options.values.empty()) session.fillVariables(seedOf(options.values));
  session.evaluate(options.group);

  if (options.json) {
    kxrun::writeSessionJson(std::cout, session);
  } else {
    kxrun::printProperties(std::cout, session);
    kxrun::printDomains(std::cout, session);
    kxrun::printEquations(std::cout, session);
  }
  if (!std::cout.flush()) throw kxhost::DriverError("the report could not be written to the standard output");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  CLI::App app{"Runs a model of the model library through the host sequence and prints it."};
  app.add_option("model", options.model, "Model type, e.g. DISTRIBUTION1D, DOMAIN, GENERICMODEL");
  app.add_option("--set", options.settings, "Fix a property value: PATH=VALUE, e.g. XDOMAIN.NUMSECTIONS=2");
  app.add_option("--values", options.values, "Fill the variables: random or random:SEED");
  app.add_option("--group", options.group, "Evaluate one equation group (0: all)");
  app.add_flag("--json", options.json,
               "Print one JSON object; NaN and infinities as the strings \"nan\", \"-nan\", \"inf\" and \"-inf\"");
  app.add_option("--library", options.library, "Path of the model library");
  CLI::Option* heapLimit = app.add_option(
      "--heap-limit", options.heapLimit,
      "Heap budget: bytes, or a whole number followed by K, M or G (default: half the physical memory)");
  CLI11_PARSE(app, argc, argv);
  options.heapLimitGiven = heapLimit->count() > 0;
  try {
    return run(options);
  } catch (const kxhost::DriverError& error) {
    std::cerr << "kxrun: " << error.what() << "\n";
    return 2;
  }
}
