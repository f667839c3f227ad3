// kxrun's heap budget: --heap-limit read strictly, a model past the budget
// ending in the host's error, and one within it running.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "heap_limit.h"
#include "kxrun_process.h"

namespace heap_limit_test {

TEST(HeapLimit, ReadsBytesOrAWholeNumberOfKMOrG) {
  // Each suffix multiplies by a power of 1024, in either case: 4K is 4 << 10 = 4096. "007" shows
  // leading zeros are read as decimal, not octal. The two largest entries sit at the top of a long
  // long: 9223372036854775807 is 2^63 − 1, and 8589934591G is (2^33 − 1) << 30 = 2^63 − 2^30.
  const std::pair<const char*, long long> sizes[] = {
      {"1", 1},
      {"1048576", 1048576},
      {"4K", 4096},
      {"4k", 4096},
      {"512M", 512LL << 20},
      {"1G", 1LL << 30},
      {"3g", 3LL << 30},
      {"007", 7},
      {"9223372036854775807", 9223372036854775807LL},
      {"8589934591G", 8589934591LL << 30},
  };
  for (const auto& [text, bytes] : sizes) {
    std::string why;
    EXPECT_EQ(kxrun::readSize(text, why), std::optional<long long>(bytes)) << text << ": " << why;
  }
}

TEST(HeapLimit, RefusesAnythingElseSayingWhy) {
  // The overflow rows sit just past those limits: 9223372036854775808 is 2^63, and 8589934592G is
  // 2^33 << 30 = 2^63. A zero budget is refused with its own message, whatever its suffix.
  const std::pair<const char*, const char*> refused[] = {
      {"", "\"\" is not a size"},
      {"G", "\"G\" is not a size"},
      {"-1", "\"-1\" is not a size"},
      {"+1", "\"+1\" is not a size"},
      {"1.5G", "\"1.5G\" is not a size"},
      {"1GB", "\"1GB\" is not a size"},
      {"1 G", "\"1 G\" is not a size"},
      {" 1G", "\" 1G\" is not a size"},
      {"12T", "\"12T\" is not a size"},
      {"0x10", "\"0x10\" is not a size"},
      {"0", "the budget must be at least one byte"},
      {"0M", "the budget must be at least one byte"},
      {"9223372036854775808", "\"9223372036854775808\" is more bytes than a size can hold"},
      {"8589934592G", "\"8589934592G\" is more bytes than a size can hold"},
      {"99999999999999999999999", "\"99999999999999999999999\" is more bytes than a size can hold"},
  };
  for (const auto& [text, message] : refused) {
    std::string why;
    EXPECT_EQ(kxrun::readSize(text, why), std::nullopt) << text;
    // rfind at position 0 checks only that `why` starts with the message, so readSize may append
    // more text after it, as the command-line message below shows.
    EXPECT_EQ(why.rfind(message, 0), 0u) << text << ": " << why;
  }
}

using kxrun_process::Outcome;

TEST(HeapLimit, KxrunRefusesASizeItCannotRead) {
  const Outcome run = kxrun_process::run("DISTRIBUTION1D --heap-limit 1.5G");
  // Status 2 is the refusal status these runs expect, the same one a budget overrun ends with.
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.output, "kxrun: --heap-limit: \"1.5G\" is not a size: bytes, or a whole number followed by K, M or G\n");
}

// Sections past the budget end in the host's error; a model within it runs.
TEST(HeapLimit, KxrunEndsInTheHostsErrorPastTheBudgetAndRunsWithinIt) {
  const Outcome past = kxrun_process::run("DOMAIN --set NUMSECTIONS=2000 --heap-limit 256K");
  EXPECT_EQ(past.status, 2) << past.output;
  // 256K is printed in bytes, 256 << 10 = 262144, inside the host's error message.
  EXPECT_NE(past.output.find("(the heap's budget of 262144 bytes is spent)"), std::string::npos) << past.output;
  const Outcome within = kxrun_process::run("DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=2 --heap-limit 4M");
  EXPECT_EQ(within.status, 0) << within.output;
}

}  // namespace heap_limit_test
