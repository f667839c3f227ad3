// The function-local statics that the library exports, found by name as a
// host or another library finds them, are the very objects that its members
// use: the values the default-value operations return, and the sets that the
// domain's unions returned last. Each is built, its guard word set, once a
// domain has run.
#include <gtest/gtest.h>

#include <string>

#include "host/driver.h"
#include "host/parameters.h"
#include "host/values.h"

namespace statics_test {

class ExportedStatics : public testing::Test {
 protected:
  void SetUp() override {
    session.create("DOMAIN");
    session.fix("DISCRETIZATIONMETHOD", "OCFE3");
    session.fix("NUMSECTIONS", "2");
    session.fix("HIGHESTORDERDERIVATIVE", "2");
    session.run();
  }

  // The exported static and its guard word, both found by name.
  const void* builtStatic(const std::string& mangled) const {
    const void* object = library.symbol("_ZZ" + mangled);
    const auto* guard = static_cast<const unsigned char*>(library.symbol("_ZGVZ" + mangled));
    EXPECT_NE(object, nullptr) << "the library does not export _ZZ" << mangled;
    EXPECT_NE(guard, nullptr) << "the library does not export _ZGVZ" << mangled;
    if (guard != nullptr) {
      EXPECT_NE(*guard, 0) << "not built: _ZZ" << mangled;
    }
    return object;
  }

  KX_VarParam& parameter(const std::string& path) const {
    return dynamic_cast<KX_VarParam&>(session.find(path));
  }

  const kxhost::ModelLibrary library{KX_LIBRARY_PATH};
  kxhost::Session session{library};
};

TEST_F(ExportedStatics, AreTheDefaultValuesOfTheDomainsParameterTypes) {
  using Operation = const KX_Value* (KX_VarParam::*)() const;
  struct Case {
    const char* property;
    Operation operation;
    const char* mangled;
  };
  const Case cases[] = {
      {"DISCRETIZATIONMETHOD", &KX_VarParam::KX_DefaultVALUE,
       "NK28KX_DISCRETIZATIONMETHODPARAM15KX_DefaultVALUEEvE7Default"},
      {"DISCRETIZATIONMETHOD", &KX_VarParam::KX_DefaultVALID,
       "NK28KX_DISCRETIZATIONMETHODPARAM15KX_DefaultVALIDEvE7Default"},
      {"NUMSECTIONS", &KX_VarParam::KX_DefaultVALUE, "NK19KX_NUMSECTIONSPARAM15KX_DefaultVALUEEvE7Default"},
      {"NUMSECTIONS", &KX_VarParam::KX_DefaultLOWER, "NK19KX_NUMSECTIONSPARAM15KX_DefaultLOWEREvE7Default"},
      {"NUMPOLYPOINTS", &KX_VarParam::KX_DefaultVALUE, "NK18KX_POLYPOINTSPARAM15KX_DefaultVALUEEvE7Default"},
      {"NUMPOLYPOINTS", &KX_VarParam::KX_DefaultLOWER, "NK18KX_POLYPOINTSPARAM15KX_DefaultLOWEREvE7Default"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mangled);
    EXPECT_EQ((parameter(c.property).*c.operation)(), builtStatic(c.mangled));
  }
  // The valid value is built over the set of the ten method names.
  const auto* names = static_cast<const KX_StrSetValue*>(
      builtStatic("NK28KX_DISCRETIZATIONMETHODPARAM15KX_DefaultVALIDEvE5Value"));
  ASSERT_NE(names, nullptr);
  EXPECT_EQ(names->SetSize(), 10);
  EXPECT_EQ(std::string(names->String(0)), "BFD1");
}

TEST_F(ExportedStatics, AreTheResultsTheDomainsUnionsReturnedLast) {
  const auto* domainInterior = static_cast<const KX_SetValue*>(builtStatic("N9KX_DOMAIN16UnionFn117001184EvE6result"));
  const auto* sectionInterior =
      static_cast<const KX_SetValue*>(builtStatic("N9KX_DOMAIN16UnionFn116996752ER17KX_IntegerSetIterE6result"));
  ASSERT_NE(domainInterior, nullptr);
  ASSERT_NE(sectionInterior, nullptr);
  const KX_SetValue& interior = dynamic_cast<KX_Set&>(session.find("INTERIOR")).v();
  EXPECT_GT(interior.SetSize(), 0);
  EXPECT_EQ(*domainInterior, interior);
  EXPECT_EQ(*sectionInterior, dynamic_cast<KX_Set&>(session.find("SECTION(2).INTERIOR")).v());
}

}  // namespace statics_test
