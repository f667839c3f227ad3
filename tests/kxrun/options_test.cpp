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

// Each value is read whole or refused, and a refusal stays one line however
// the text it quotes is made.
TEST(KxrunOptions, ReadsEveryValueWholeOrRefusesItInOneLine) {
  const std::string options = " (kxrun --help lists the options)";
  const std::pair<const char*, std::string> refused[] = {
      // Once read as all groups, as group 2, and as no values.
      {"--group ''", "Could not convert: --group = " + options},
      {"--group ' 2'", "Could not convert: --group =  2" + options},
      {"--group 0x2", "Could not convert: --group = 0x2" + options},
      {"--values ''", "--values takes random or random:SEED"},
      // Once read as {}, as {1, 2}, and refused as names alike.
      {"--set XDOMAIN.INTERIOR=99999999999999999999",
       "XDOMAIN.INTERIOR: \"99999999999999999999\" is not a set of integers"},
      {"--set 'XDOMAIN.INTERIOR={1,, 2}'", "XDOMAIN.INTERIOR: \"{1,, 2}\" is not a set of integers"},
      {"--set 'INTEGRALS={,idx}'", "INTEGRALS: \"{,idx}\" is not a set of names"},
      // Line breaks, escape sequences and bytes outside UTF-8, in the host's
      // messages and in the command line's.
      {"--set 'XDOMAIN.NU\nMSECTIONS=2'", "unknown property XDOMAIN.NU\\nMSECTIONS"},
      {"--set 'XDOMAIN.NUMSECTIONS=\x1b[31m\xc3\xa9\xff'",
       "XDOMAIN.NUMSECTIONS: \"\\x1b[31m\xc3\xa9\\xff\" is not an integer"},
      {"'--\x1b[31m'", "The following argument was not expected: --\\x1b[31m" + options},
      // A backslash typed before n, and the line break it would stand for,
      // quoted apart.
      {"--set 'XDOMAIN.NUMSECTIONS=a\\nb'", "XDOMAIN.NUMSECTIONS: \"a\\\\nb\" is not an integer"},
      {"--set 'XDOMAIN.NUMSECTIONS=a\nb'", "XDOMAIN.NUMSECTIONS: \"a\\nb\" is not an integer"},
      // Once cut at the dot inside the index, and refused as no integer at
      // all: the path quoted as written.
      {"--set 'XDOMAIN.SECTION(1.5).LENGTH=1'",
       "XDOMAIN.SECTION(1.5): the index is not 1 integer(s) separated by commas"},
      {"--set 'XDOMAIN.SECTION(2147483648).LENGTH=1'",
       "XDOMAIN.SECTION(2147483648): the index value 2147483648 is out of the range of an int"},
      // Once read as true or false: a flag takes no value.
      {"--json=2", "--json is a flag and takes no value, not \"--json=2\"" + options},
      {"--json=false", "--json is a flag and takes no value, not \"--json=false\"" + options},
      {"--json=", "--json is a flag and takes no value, not \"--json=\"" + options},
      // Once an unknown property with an empty name, and names a set holds
      // printed raw.
      {"--set =2", "--set \"=2\": the path before = is empty"},
      {"--set XDOMAIN..LENGTH=2", "XDOMAIN..LENGTH: the path has an empty name"},
      {"--set 'INTEGRALS=a\xc2\x9b" "b'", "INTEGRALS: \"a\\xc2\\x9bb\" is not a set of names"},
      {"--set 'INTEGRALS=a\xff" "b'", "INTEGRALS: \"a\\xffb\" is not a set of names"},
      // Once accepted, then replaced by what the assignments compute.
      {"--set 'XDOMAIN.KX_SECTION_SET1={1,2}'",
       "XDOMAIN.KX_SECTION_SET1 cannot be fixed: it is an index set that the model's assignments compute"},
  };
  for (const auto& [arguments, message] : refused) {
    const kxrun_process::Outcome outcome = kxrun_process::run(kModel + arguments);
    EXPECT_EQ(outcome.status, 2) << arguments;
    EXPECT_EQ(outcome.output, "kxrun: " + message + "\n") << arguments;
  }
}

// --set takes one value each time, so the model may follow the options; the
// sets as the report prints them read back as themselves.
TEST(KxrunOptions, TakesTheModelAfterTheOptionsAndTheSetsAsPrinted) {
  const kxrun_process::Outcome written = kxrun_process::run(
      "--set XDOMAIN.NUMSECTIONS=2 --set 'XDOMAIN.INTERIOR=5 3,1' --set 'INTEGRALS=idx idy' DISTRIBUTION2D");
  ASSERT_EQ(written.status, 0) << written.output;
  EXPECT_NE(written.output.find("\n  INTERIOR  = {1, 3, 5}\n"), std::string::npos);
  EXPECT_NE(written.output.find("  = {idx, idy}\n"), std::string::npos);
  const kxrun_process::Outcome printed = kxrun_process::run(
      "DISTRIBUTION2D --set XDOMAIN.NUMSECTIONS=2 --set 'XDOMAIN.INTERIOR={1, 3, 5}' --set 'INTEGRALS={idx, idy}'");
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.output, written.output);
}

}  // namespace options_test
