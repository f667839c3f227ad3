// A type's registered properties as the host sees them, in registration
// order: name, owner, description, direction and export mark.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "host/models.h"

namespace testing_properties {

struct Property {
  const char* name;
  const char* description;  // null: none
  int direction;
  bool exported;
};

inline Property plain(const char* name, const char* description = nullptr) { return {name, description, 0, true}; }

inline void expectProperties(const KX_Container& instance, const std::vector<Property>& expected) {
  ASSERT_EQ(instance.PropertyCount(), static_cast<int>(expected.size()));
  for (int i = 0; i < instance.PropertyCount(); ++i) {
    const Property& e = expected[static_cast<std::size_t>(i)];
    const KX_Containable& p = *instance.Property(i);
    SCOPED_TRACE(e.name);
    EXPECT_STREQ(p.Name(), e.name);
    EXPECT_EQ(p.Owner(), &instance);
    if (e.description == nullptr) EXPECT_EQ(p.Description(), nullptr);
    else EXPECT_STREQ(p.Description(), e.description);
    EXPECT_EQ(p.Direction(), e.direction);
    EXPECT_FALSE(p.RegistrationFlag());
    EXPECT_EQ(p.IsToBeExported(), e.exported);
    EXPECT_EQ(p.HostPortType(), 0);
  }
}

}  // namespace testing_properties
