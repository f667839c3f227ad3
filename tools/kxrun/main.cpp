// kxrun: creates an instance of a model type from the model library, creates
// and connects the instances it refers to, fixes the values given, runs the
// host sequence and prints the instance's properties, grids and equations.
#include <CLI/CLI.hpp>
#include <charconv>
#include <iostream>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "heap_limit.h"
#include "host/driver.h"
#include "host/heap.h"
#include "report.h"
#include "text.h"

namespace {

struct Options {
  std::string model = "DISTRIBUTION1D";
  std::string library = KX_DEFAULT_LIBRARY;
  std::vector<std::string> settings;
  std::string values;
  bool valuesGiven = false;
  int group = 0;
  bool json = false;
  std::string heapLimit;
  bool heapLimitGiven = false;  // else the default
};

// Decimal digits alone, after a minus sign where the type has one: no blanks,
// no "+", no other base, nothing after the digits and nothing that would wrap
// round.
template <class Number>
bool readWhole(const std::string& text, Number& x) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), x);
  return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

// The whole text after "random:" is the seed.
unsigned seedOf(const std::string& values) {
  if (values == "random") return 1;
  const std::string prefix = "random:";
  if (values.rfind(prefix, 0) != 0) throw kxhost::DriverError("--values takes random or random:SEED");
  const std::string text = values.substr(prefix.size());
  unsigned seed = 0;
  if (!readWhole(text, seed))
    throw kxhost::DriverError("--values: \"" + text + "\" is not a seed (a whole number from 0 to " +
                              std::to_string(std::numeric_limits<unsigned>::max()) + ")");
  return seed;
}

// A group without equations would leave every result unevaluated (NaN) and
// still look like a run.
void checkGroup(const kxhost::Session& session, int group) {
  if (group == 0) return;
  std::set<int> withEquations;
  for (const KX_ModelType* instance : session.instances())
    if (const kxhost::ModelEquations* equations = instance->EquationsIfAny())
      for (const kxhost::GroupCounts& counts : equations->groups)
        if (counts.equations > 0 || counts.patternEquations > 0) withEquations.insert(counts.group);
  if (withEquations.count(group)) return;
  std::string why = "--group " + std::to_string(group) + ": ";
  if (withEquations.empty()) throw kxhost::DriverError(why + "the model has no equations");
  why += "no equation is in that group (the groups with equations: ";
  const char* separator = "";
  for (int g : withEquations) {
    why += separator;
    why += std::to_string(g);
    separator = ", ";
  }
  throw kxhost::DriverError(why + "; 0 evaluates them all)");
}

// The heap's budget: --heap-limit, or half of the physical memory.
long long heapBudgetOf(const Options& options) {
  if (!options.heapLimitGiven) return kxrun::defaultHeapLimit();
  std::string why;
  const std::optional<long long> bytes = kxrun::readSize(options.heapLimit, why);
  if (!bytes) throw kxhost::DriverError("--heap-limit: " + why);
  return *bytes;
}

struct Setting {
  std::string path, value;
};

std::vector<Setting> settingsOf(const Options& options) {
  std::vector<Setting> settings;
  for (const std::string& setting : options.settings) {
    const std::size_t equals = setting.find('=');
    if (equals == std::string::npos) throw kxhost::DriverError("--set takes PATH=VALUE, not \"" + setting + "\"");
    if (equals == 0) throw kxhost::DriverError("--set \"" + setting + "\": the path before = is empty");
    settings.push_back({setting.substr(0, equals), setting.substr(equals + 1)});
  }
  return settings;
}

// Fixes what it can of `settings`, in their order; returns those whose path
// names an array element that does not exist yet.
std::vector<Setting> fixExisting(kxhost::Session& session, const std::vector<Setting>& settings,
                                 std::string& missing) {
  std::vector<Setting> waiting;
  for (const Setting& setting : settings) {
    try {
      session.fix(setting.path, setting.value);
    } catch (const kxhost::NoElement& error) {
      if (waiting.empty()) missing = error.what();
      waiting.push_back(setting);
    }
  }
  return waiting;
}

// A value fixed on an element that the settled grid no longer holds (a node
// past a coarser grid) went with it: refused, never dropped unseen.
void checkSettingsStillHeld(const kxhost::Session& session, const std::vector<Setting>& settings) {
  for (const Setting& setting : settings) {
    try {
      session.find(setting.path);
    } catch (const kxhost::NoElement& error) {
      throw kxhost::DriverError("--set " + setting.path + ": once the assignments settled, " + error.what());
    }
  }
}

// As a host's user fixes values: those the model has before its dimensions,
// then, once the assignments have settled and made the elements they name
// (a domain's sections), the others, the dimensions and assignments
// running again until settled. A path that names no element even then, or
// no longer once the grid has settled, is refused.
void fixAndSettle(kxhost::Session& session, const std::vector<Setting>& settings) {
  std::string missing;
  std::vector<Setting> waiting = fixExisting(session, settings, missing);
  for (;;) {
    session.setDims();
    session.settleAssignments();
    if (waiting.empty()) return checkSettingsStillHeld(session, settings);
    const std::size_t before = waiting.size();
    waiting = fixExisting(session, waiting, missing);
    if (waiting.size() == before) throw kxhost::DriverError("--set " + waiting.front().path + ": " + missing);
  }
}

int run(const Options& options) {
  kxhost::setHeapBudget(heapBudgetOf(options));
  const unsigned seed = options.valuesGiven ? seedOf(options.values) : 0;  // read before the model is built
  const std::vector<Setting> settings = settingsOf(options);
  kxhost::ModelLibrary library(options.library);
  kxhost::Session session(library);
  kxhost::EquationRegistry::instance().setRecording(true);
  KX_ModelType& main = session.create(options.model);
  session.createReferencedInstances(main);
  fixAndSettle(session, settings);
  session.setUpEquations();
  checkGroup(session, options.group);
  if (options.valuesGiven) session.fillVariables(seed);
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
  // One value each time, so that the model may follow the options.
  app.add_option("--set", options.settings, "Fix a property value: PATH=VALUE, e.g. XDOMAIN.NUMSECTIONS=2")
      ->expected(1)
      ->allow_extra_args(false)
      ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
  CLI::Option* values = app.add_option("--values", options.values, "Fill the variables: random or random:SEED");
  app.add_option(
         "--group", [&options](const CLI::results_t& texts) { return readWhole(texts.front(), options.group); },
         "Evaluate one equation group (0: all)")
      ->type_name("INT");
  app.add_flag("--json", options.json,
               "Print one JSON object; NaN and infinities as the strings \"nan\", \"-nan\", \"inf\" and \"-inf\"");
  app.add_option("--library", options.library, "Path of the model library");
  CLI::Option* heapLimit = app.add_option(
      "--heap-limit", options.heapLimit,
      "Heap budget: bytes, or a whole number followed by K, M or G (default: half the physical memory)");
  try {
    // A flag takes no value: the parser would read --json=VALUE as true or false.
    for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i)
      if (std::string_view(argv[i]).starts_with("--json="))
        throw CLI::ArgumentMismatch("--json is a flag and takes no value, not \"" + std::string(argv[i]) + "\"");
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& help) {
    return app.exit(help);
  } catch (const CLI::ParseError& error) {
    // One line, and the same status as every other refusal.
    std::cerr << "kxrun: " << kxrun::oneLine(error.what()) << " (kxrun --help lists the options)\n";
    return 2;
  }
  options.heapLimitGiven = heapLimit->count() > 0;
  options.valuesGiven = values->count() > 0;
  try {
    return run(options);
  } catch (const kxhost::DriverError& error) {
    // The message may quote what the user gave.
    std::cerr << "kxrun: " << kxrun::oneLine(error.what()) << "\n";
    return 2;
  }
}
