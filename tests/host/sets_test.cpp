#include <gtest/gtest.h>

#include "host/values.h"

TEST(IntegerSets, RangeAndSingleValue) {
  EXPECT_EQ(KX_IntSetValue(1, 3).Text(), "{1, 2, 3}");
  EXPECT_EQ(KX_IntSetValue(3, 1).SetSize(), 0);
}
