// kxrun's options read strictly: a seed or a group it cannot honour, or a
// command line it cannot read, is refused in one line that says what it
// takes, before anything is printed, never run as something else.
#include <gtest/gtest.h>

#include <string>

#include "kxrun_process.h"

namespace options_test {

// A model whose equations are in groups 1 and 6 (the start values and CFD2).
const std::string kModel = "DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=CFD2 --set INTEGRALS=idx ";

TEST(KxrunOptions, RefusesWhatItCannotHonourSayingWhatItTakes) {
  const std::string seeds = " is not a seed (a whole number from 0 to 4294967295)";
  const std::string groups = ": no equation is in that group (the groups with equations: 1, 6; 0 evaluates them all)";
  const std::string options = " (kxrun --help lists the options)";
  const std::pair<const char*, std::string> refused[] = {
      // Once wrapped round or cut short to another seed.
      {"--values random:-1", "--values: \"-1\"" + seeds},
      {"--values random:4294967296", "--values: \"4294967296\"" + seeds},
      {"--values random:5x", "--values: \"5x\"" + seeds},
      {"--values random:+1", "--values: \"+1\"" + seeds},
      {"--values random:", "--values: \"\"" + seeds},
      {"--values seven", "--values takes random or random:SEED"},
      // Once every result left unevaluated, as a run that succeeded: groups
      // past the last, before the first, and between those with equations.
      {"--group 7", "--group 7" + groups},
      {"--group -1", "--group -1" + groups},
      {"--group 3", "--group 3" + groups},
      // What the command line cannot read, in the same form as the rest.
      {"--group 1.5", "Could not convert: --group = 1.5" + options},
      {"--group 1 --group 6", "--group: At Most 1 required but received 2" + options},
      {"--frobnicate", "The following argument was not expected: --frobnicate" + options},
  };
  for (const auto& [arguments, message] : refused) {
    const kxrun_process::Outcome outcome = kxrun_process::run(kModel + arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_EQ(outcome.output, "kxrun: " + message + "\n") << arguments;
  }
  const kxrun_process::Outcome none = kxrun_process::run("GENERICMODEL --group 1");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.output, "kxrun: --group 1: the model has no equations\n");
}

TEST(KxrunOptions, TakesTheLargestSeedAndEveryGroupWithEquations) {
  for (const char* arguments : {"--values random:4294967295", "--values random:0", "--group 1", "--group 6 --json"}) {
    const kxrun_process::Outcome outcome = kxrun_process::run(kModel + arguments);
    EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.output;
  }
}

}  // namespace options_test
