// kxrun's options read strictly: a seed or a group it cannot honour is
// refused with a message that says what it takes, before anything is
// printed, never run as something else.
#include <gtest/gtest.h>

#include <string>

#include "kxrun_process.h"

namespace options_test {

TEST(KxrunOptions, RefusesWhatItCannotHonourSayingWhatItTakes) {
  const std::string seeds = " is not a seed (a whole number from 0 to 4294967295)\n";
  const std::string groups = ": the model's equation groups are 1 to 2, and 0 evaluates them all\n";
  const std::pair<const char*, std::string> refused[] = {
      // Once wrapped round or cut short to another seed.
      {"--values random:-1", "\"-1\"" + seeds},
      {"--values random:4294967296", "\"4294967296\"" + seeds},
      {"--values random:5x", "\"5x\"" + seeds},
      {"--values random:+1", "\"+1\"" + seeds},
      {"--values random:", "\"\"" + seeds},
      {"--values seven", "takes random or random:SEED\n"},
      // Once every result left unevaluated, as a run that succeeded.
      {"--group 3", "--group 3" + groups},
      {"--group -1", "--group -1" + groups},
  };
  for (const auto& [arguments, message] : refused) {
    const kxrun_process::Outcome outcome = kxrun_process::run("DISTRIBUTION1D " + std::string(arguments));
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_TRUE(outcome.output.starts_with("kxrun: ") && outcome.output.ends_with(message))
        << arguments << ": " << outcome.output;
  }
  const kxrun_process::Outcome none = kxrun_process::run("GENERICMODEL --group 1");
  EXPECT_EQ(none.status, 2);
  EXPECT_EQ(none.output, "kxrun: --group 1: the model declares no equation groups, and 0 evaluates them all\n");
}

TEST(KxrunOptions, TakesTheLargestSeedAndEveryDeclaredGroup) {
  for (const char* arguments : {"--values random:4294967295", "--values random:0", "--group 1", "--group 2 --json"}) {
    const kxrun_process::Outcome outcome = kxrun_process::run("DISTRIBUTION1D " + std::string(arguments));
    EXPECT_EQ(outcome.status, 0) << arguments << ": " << outcome.output;
  }
}

}  // namespace options_test
