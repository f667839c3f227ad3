/*
 * Checks two shared helpers: StringInSet gives 1 or 0 for a name against a host set value, and Sqr
 * squares a double.
 */
#include <gtest/gtest.h>

#include <string>

#include "frame/shared_functions.h"
#include "host/values.h"

namespace shared_functions_test {

TEST(StringInSet, IsExactlyOneOrZero) {
  struct Case {
    std::string set;  // members, each followed by '"'
    const char* name;
    int expected;
  };
  // A prefix such as id, an empty name or an empty set each gives 0, not a partial match.
  const Case cases[] = {
      {"idx\"idy\"", "idy", 1},
      {"idx\"idy\"", "IDX", 1},  // the host's membership ignores case
      {"idx\"idy\"", "idz", 0},
      {"idx\"idy\"", "id", 0},
      {"idx\"idy\"", "", 0},
      {"", "idx", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set + " / " + c.name);
    EXPECT_EQ(StringInSet(c.name, KX_StrSetValue(c.set.c_str())), c.expected);
  }
  EXPECT_EQ(StringInSet("2", KX_IntSetValue(1, 3)), 0);  // an integer set holds no names
}

TEST(Sqr, MultipliesByItself) {
  EXPECT_EQ(Sqr(3.0), 9.0);
  EXPECT_EQ(Sqr(-2.5), 6.25);
  EXPECT_EQ(Sqr(0.0), 0.0);
  // 0.1 is inexact in binary, so the expected value is computed as 0.1 * 0.1, not written as 0.01.
  EXPECT_EQ(Sqr(0.1), 0.1 * 0.1);
}

}  // namespace shared_functions_test
