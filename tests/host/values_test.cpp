// Values of parameters, variables and sets: the precedence of assignments
// within a run, user-fixed values, defaults restored for stale assignments,
// kinds refused, and the system attributes read from the default-value
// operations.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "host/object.h"
#include "host/parameters.h"
#include "host/values.h"
#include "tests/host/test_models.h"

namespace values_test {

using hosttest::AttributedParameter;
using hosttest::DefaultValues;
using Source = KX_VarParamProp::Source;

// Checks how parameters, variables and sets take their values. Within a run opened by
// kxhost::beginAssignmentRun, Assign compares each value's level with the levels accepted so far
// and returns kAccepted or a refusal code; Fix overrides every level until Unfix.
// ForgetStaleAssignment drops an assignment that the current run has not repeated, while
// valuesChangedInRun and changedInRun report which values differ from where the run began.
// AttributedParameter supplies default values, bounds, valid values and a quantity, which
// CheckUserValue uses when it judges a value. ValueFromText and the set readers are checked with
// tables of texts, each either accepted with its printed form or refused.
constexpr unsigned kMode = 0;

// Builds an integer value in mode kMode at the given level; only the level varies between the
// assignments of a run.
KX_Value integerAt(int value, unsigned level) { return KX_Value(value, kMode, level, 1); }

// Traced: 5 at 10 is accepted; 7 at 9 is refused and 5 stays; 8 at 10 replaces it; 9 at 11 raises
// the bar, so 1 at 10 is then refused, though 10 was accepted earlier.
TEST(Assignments, HigherLevelWinsWithinARunAndLaterAssignmentWinsAtEqualLevel) {
  struct Step {
    int value;
    unsigned level;
    int result;
    int after;
  };
  const Step steps[] = {
      {5, 10, KX_VarParamProp::kAccepted, 5},
      {7, 9, KX_VarParamProp::kRefusedLevel, 5},  // lower level: refused
      {8, 10, KX_VarParamProp::kAccepted, 8},     // equal level: the later one wins
      {9, 11, KX_VarParamProp::kAccepted, 9},
      {1, 10, KX_VarParamProp::kRefusedLevel, 9},
      {2, 11, KX_VarParamProp::kAccepted, 2},
  };
  KX_INTEGERPARAMETER p;
  kxhost::beginAssignmentRun();
  for (const Step& s : steps) {
    EXPECT_EQ(p.Assign(integerAt(s.value, s.level)), s.result) << s.value << " at level " << s.level;
    EXPECT_EQ(p.v(), s.after) << s.value << " at level " << s.level;
    // Both reads must agree after every step, refused ones included.
    EXPECT_EQ(p.fv(), p.v());
  }
  EXPECT_EQ(p.ValueSource(), Source::Assigned);

  // A new run does not remember the levels of the last one.
  kxhost::beginAssignmentRun();
  // Level 1 is below the 11 of the previous run, yet it is accepted because beginAssignmentRun
  // starts the levels afresh.
  EXPECT_EQ(p.Assign(integerAt(3, 1)), KX_VarParamProp::kAccepted);
  EXPECT_EQ(p.v(), 3);
}

// A change is judged against the value the run began with, not by whether a write happened.
TEST(Assignments, ValuesChangedInRunNotesOnlyRealChanges) {
  KX_REALPARAMETER p;
  kxhost::beginAssignmentRun();
  EXPECT_FALSE(kxhost::valuesChangedInRun());
  // For a plain real parameter the default is 0.0, so this assignment changes nothing.
  p.Assign(KX_Value(0.0, kMode, 10, 1));  // the default value again
  EXPECT_FALSE(kxhost::valuesChangedInRun());
  p.Assign(KX_Value(2.5, kMode, 10, 1));
  EXPECT_TRUE(kxhost::valuesChangedInRun());

  kxhost::beginAssignmentRun();
  EXPECT_FALSE(kxhost::valuesChangedInRun());
  p.Assign(KX_Value(2.5, kMode, 10, 1));
  EXPECT_FALSE(kxhost::valuesChangedInRun());
  // In this run 2.5 is the starting value, so only 3.0 counts as a change; writing 2.5 back then
  // clears it again.
  p.Assign(KX_Value(3.0, kMode, 10, 1));
  EXPECT_TRUE(kxhost::valuesChangedInRun());
  // Back to the value the run began with: a settled run may assign twice.
  p.Assign(KX_Value(2.5, kMode, 10, 1));
  EXPECT_FALSE(kxhost::valuesChangedInRun());
}

// A value destroyed during a run leaves the run's changes; the others stay,
// in the order they changed.
TEST(Assignments, ValueDestroyedInARunLeavesItsChanges) {
  KX_REALPARAMETER first, last;
  auto middle = std::make_unique<KX_REALPARAMETER>();
  kxhost::beginAssignmentRun();
  for (KX_REALPARAMETER* p : {&first, middle.get(), &last}) p->Assign(KX_Value(2.5, kMode, 10, 1));
  middle.reset();
  // The destroyed middle parameter drops out of the list, and the other two keep the order in
  // which they changed.
  EXPECT_EQ(kxhost::changedInRun(), (std::vector<const KX_Containable*>{&first, &last}));
  first.Assign(KX_Value(0.0, kMode, 10, 1));
  last.Assign(KX_Value(0.0, kMode, 10, 1));
  // Once both are back at their starting value 0.0, nothing counts as changed, so the list holds
  // only values that still differ.
  EXPECT_FALSE(kxhost::valuesChangedInRun());
}

TEST(Assignments, UserFixedValueWins) {
  // Default value 4; the fixed value 42 must hide it until Unfix.
  AttributedParameter<KX_INTEGERPARAMETER> p({.value = KX_Value(4, 0)});
  ASSERT_EQ(p.Fix(KX_Value(42, 0, 0, 0)), KX_VarParamProp::kAccepted);
  EXPECT_EQ(p.ValueSource(), Source::Fixed);

  kxhost::beginAssignmentRun();
  // Every level, even 1000, gets kRefusedFixed; the value stays 42 and no change is recorded in
  // the run.
  for (unsigned level : {0u, 10u, 1000u})
    EXPECT_EQ(p.Assign(integerAt(7, level)), KX_VarParamProp::kRefusedFixed) << level;
  EXPECT_EQ(p.v(), 42);
  EXPECT_FALSE(kxhost::valuesChangedInRun());

  kxhost::beginAssignmentRun();
  // A fixed value is not an assignment, so a new run's forgetting leaves it in place.
  p.ForgetStaleAssignment();
  EXPECT_EQ(p.v(), 42) << "a fixed value is not an assignment";

  // Unfix returns the default 4, not the refused 7, and assignments are accepted again afterwards.
  p.Unfix();
  EXPECT_EQ(p.ValueSource(), Source::Default);
  EXPECT_EQ(p.v(), 4);
  EXPECT_EQ(p.Assign(integerAt(7, 10)), KX_VarParamProp::kAccepted);
  EXPECT_EQ(p.v(), 7);
}

// A value fixed again, to another value or back to its default, takes the
// later one, as kxrun's settings for one path do.
TEST(Assignments, ALaterFixedValueReplacesTheEarlierOne) {
  AttributedParameter<KX_INTEGERPARAMETER> p({.value = KX_Value(4, 0)});
  // Fixing back to 4, the default, still reports Source::Fixed rather than Default.
  for (int value : {3, 2, 4}) {
    ASSERT_EQ(p.Fix(KX_Value(value, 0, 0, 0)), KX_VarParamProp::kAccepted);
    EXPECT_EQ(p.v(), value);
    EXPECT_EQ(p.ValueSource(), Source::Fixed);
  }
}

// One case per kind of value: defaultText is what ValueText shows before any assignment, and
// assignedText is what it shows after one.
TEST(Assignments, StaleAssignmentReturnsToTheDefault) {
  struct Case {
    std::string what;
    std::function<std::unique_ptr<KX_VarParamProp>()> make;
    KX_Value assigned;
    std::string defaultText, assignedText;
  };
  // The set 1 to 3, which ValueText prints as "{1, 2, 3}".
  const KX_Value set = KX_Value(KX_IntSetValue(1, 3), kMode, 10, 1);
  const Case cases[] = {
      {"integer", [] { return std::make_unique<AttributedParameter<KX_INTEGERPARAMETER>>(DefaultValues{.value = KX_Value(2, 0)}); },
       KX_Value(3, kMode, 10, 1), "2", "3"},
      {"real", [] { return std::make_unique<AttributedParameter<KX_REALPARAMETER>>(DefaultValues{.value = KX_Value(0.5, 0, 0, 0)}); },
       KX_Value(1.25, kMode, 10, 1), "0.5", "1.25"},
      {"text", [] { return std::make_unique<AttributedParameter<KX_STRINGPARAMETER>>(DefaultValues{.value = KX_Value("BFD1", 0)}); },
       KX_Value("CFD4", kMode, 10, 1), "BFD1", "CFD4"},
      {"logical", [] { return std::make_unique<KX_FalseLOGICALPARAMETER>(); }, KX_Value(1, kMode, 10, 1), "false", "true"},
      {"set", [] { return std::make_unique<KX_INTEGERSET>(); }, set, "{}", "{1, 2, 3}"},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<KX_VarParamProp> p = c.make();
    EXPECT_EQ(p->ValueText(), c.defaultText) << c.what;

    kxhost::beginAssignmentRun();
    ASSERT_EQ(p->Assign(c.assigned), KX_VarParamProp::kAccepted) << c.what;
    // Forgetting in the same run that made the assignment keeps it.
    p->ForgetStaleAssignment();  // made in this run: kept
    EXPECT_EQ(p->ValueText(), c.assignedText) << c.what;

    kxhost::beginAssignmentRun();  // a run that no longer makes it
    // The next run does not repeat the assignment, so the default comes back, the source becomes
    // Default, and the restore counts as a change in that run.
    p->ForgetStaleAssignment();
    EXPECT_EQ(p->ValueText(), c.defaultText) << c.what;
    EXPECT_EQ(p->ValueSource(), Source::Default) << c.what;
    EXPECT_TRUE(kxhost::valuesChangedInRun()) << c.what;

    kxhost::beginAssignmentRun();
    p->ForgetStaleAssignment();
    // In a third run nothing is left to forget, so the restore happens once and records no change.
    EXPECT_FALSE(kxhost::valuesChangedInRun()) << c.what << ": only once";
  }
}

// A variable differs from a parameter here: when its assignment goes stale it keeps 3.5 as a
// solver variable, and only a Fix takes it out of the solver's hands.
TEST(Assignments, VariableKeepsTheSolversValueWhenNoLongerAssigned) {
  KX_REALVARIABLE x;
  kxhost::beginAssignmentRun();
  x.Assign(KX_Value(3.5, kMode, 10, 1));
  kxhost::beginAssignmentRun();
  x.ForgetStaleAssignment();
  EXPECT_EQ(x.v(), 3.5);
  EXPECT_TRUE(x.IsSolverVariable());
  x.Fix(KX_Value(1.0, 0, 0, 0));
  EXPECT_FALSE(x.IsSolverVariable());
}

// Each case gives the expected return code and the ValueText afterwards: a refused value must
// leave the default text in place.
TEST(Assignments, ValuesOfTheWrongKindAreRefusedAndChangeNothing) {
  struct Case {
    std::string what;
    std::function<std::unique_ptr<KX_VarParamProp>()> make;
    KX_Value value;
    int result;
    std::string after;
  };
  const auto integer = [] { return std::make_unique<KX_INTEGERPARAMETER>(); };
  const auto real = [] { return std::make_unique<KX_REALPARAMETER>(); };
  const auto text = [] { return std::make_unique<KX_STRINGPARAMETER>(); };
  const auto logical = [] { return std::make_unique<KX_FalseLOGICALPARAMETER>(); };
  const auto intSet = [] { return std::make_unique<KX_INTEGERSET>(); };
  const auto nameSet = [] { return std::make_unique<KX_STRINGSET>(); };
  constexpr int kOk = KX_VarParamProp::kAccepted, kNo = KX_VarParamProp::kRefusedKind;
  // An integer is accepted by a real parameter and a text such as "1, 2" by an integer set,
  // because it is read into one; a real is refused by an integer parameter. Name sets print each
  // name followed by a quote.
  const Case cases[] = {
      {"text to integer", integer, KX_Value("3", kMode, 10, 1), kNo, "0"},
      {"real to integer", integer, KX_Value(2.5, kMode, 10, 1), kNo, "0"},
      {"set to integer", integer, KX_Value(KX_IntSetValue(1, 2), kMode, 10, 1), kNo, "0"},
      {"integer to integer", integer, KX_Value(3, kMode, 10, 1), kOk, "3"},
      {"integer to real", real, KX_Value(2, kMode, 10, 1), kOk, "2"},
      {"text to real", real, KX_Value("2", kMode, 10, 1), kNo, "0"},
      {"integer to text", text, KX_Value(2, kMode, 10, 1), kNo, ""},
      {"text to text", text, KX_Value("CFD4", kMode, 10, 1), kOk, "CFD4"},
      {"text to logical", logical, KX_Value("true", kMode, 10, 1), kNo, "false"},
      {"names to integer set", intSet, KX_Value(KX_StrSetValue("a\""), kMode, 10, 1), kNo, "{}"},
      {"real to integer set", intSet, KX_Value(1.0, kMode, 10, 1), kNo, "{}"},
      {"text to integer set", intSet, KX_Value("1, 2", kMode, 10, 1), kOk, "{1, 2}"},
      {"numbers to name set", nameSet, KX_Value(KX_IntSetValue(1, 1), kMode, 10, 1), kNo, ""},
      {"names to name set", nameSet, KX_Value(KX_StrSetValue("idx\""), kMode, 10, 1), kOk, "idx\""},
  };
  for (const Case& c : cases) {
    const std::unique_ptr<KX_VarParamProp> p = c.make();
    kxhost::beginAssignmentRun();
    EXPECT_EQ(p->Assign(c.value), c.result) << c.what;
    EXPECT_EQ(p->ValueText(), c.after) << c.what;
    // Only an accepted value moves the source to Assigned and records a change in the run.
    EXPECT_EQ(p->ValueSource(), c.result == kOk ? Source::Assigned : Source::Default) << c.what;
    EXPECT_EQ(kxhost::valuesChangedInRun(), c.result == kOk) << c.what;
    // Fix must return the same code as Assign for the same value.
    EXPECT_EQ(p->Fix(c.value), c.result) << c.what;
  }
}

// Bounds are read back as doubles, so the integer bound 1 compares as 1.0; ValidValues is null
// unless a valid set was given.
TEST(SystemAttributes, AreReadFromTheDefaultValueOperations) {
  const AttributedParameter<KX_INTEGERPARAMETER> count(
      {.value = KX_Value(4, 0), .lower = KX_Value(1, 0), .upper = KX_Value(10, 0)});
  // The attributes are in place as soon as construction ends, with no explicit initialization
  // call.
  EXPECT_TRUE(count.SystemAttributesInitialized());
  EXPECT_EQ(count.v(), 4);
  EXPECT_TRUE(count.HasLowerBound());
  EXPECT_EQ(count.LowerBound(), 1.0);
  EXPECT_TRUE(count.HasUpperBound());
  EXPECT_EQ(count.UpperBound(), 10.0);
  EXPECT_EQ(count.ValidValues(), nullptr);

  const AttributedParameter<KX_STRINGPARAMETER> method(
      {.value = KX_Value("BFD1", 0), .valid = KX_Value(KX_StrSetValue("BFD1\"CFD4\"FFD1\""), 0)});
  EXPECT_STREQ(method.v(), "BFD1");
  EXPECT_FALSE(method.HasLowerBound());
  ASSERT_NE(method.ValidValues(), nullptr);
  EXPECT_EQ(method.ValidValues()->Strings(), (std::vector<std::string>{"BFD1", "CFD4", "FFD1"}));

  const AttributedParameter<KX_REALPARAMETER> length(
      {.value = KX_Value(0.5, 0, 0, 0), .lower = KX_Value(0.25, 0, 0, 0), .quantity = KX_Value("Length", 0)});
  EXPECT_EQ(length.v(), 0.5);
  EXPECT_EQ(length.LowerBound(), 0.25);
  EXPECT_FALSE(length.HasUpperBound());
  EXPECT_STREQ(length.PhysicalQuantity(), "Length");

  // A plain parameter has none.
  const KX_REALPARAMETER plain;
  // With no default-value operations there are no bounds, no valid values and an empty quantity.
  EXPECT_FALSE(plain.HasLowerBound());
  EXPECT_FALSE(plain.HasUpperBound());
  EXPECT_EQ(plain.ValidValues(), nullptr);
  EXPECT_STREQ(plain.PhysicalQuantity(), "");
}

TEST(SystemAttributes, DefaultDoesNotReplaceAnAssignedValue) {
  AttributedParameter<KX_INTEGERPARAMETER> p({.value = KX_Value(4, 0)});
  kxhost::beginAssignmentRun();
  p.Assign(integerAt(9, 10));
  // Running the initialization after an accepted assignment keeps 9 rather than restoring the
  // default 4.
  p.InitializeSystemAttributes();
  EXPECT_EQ(p.v(), 9);
}

// CheckUserValue returns an empty string when it accepts a value, otherwise a message. The bounds
// are inclusive (1 and 10 pass), names compare without regard to case ("cfd4" passes), and a real
// with only a lower bound accepts 1e300.
TEST(CheckUserValue, ExplainsBoundsAndValidValues) {
  const AttributedParameter<KX_INTEGERPARAMETER> count(
      {.value = KX_Value(4, 0), .lower = KX_Value(1, 0), .upper = KX_Value(10, 0)});
  const AttributedParameter<KX_REALPARAMETER> length({.lower = KX_Value(0.5, 0, 0, 0)});
  const AttributedParameter<KX_STRINGPARAMETER> method(
      {.value = KX_Value("BFD1", 0), .valid = KX_Value(KX_StrSetValue("BFD1\"CFD4\"FFD1\""), 0)});
  // Valid values built from the text "1 2 4", so 3 is refused and 4 accepted.
  const AttributedParameter<KX_INTEGERPARAMETER> points({.valid = KX_Value(KX_IntSetValue("1 2 4"), 0)});
  struct Case {
    const KX_VarParam& parameter;
    KX_Value value;
    std::string message;
  };
  const Case cases[] = {
      {count, KX_Value(0, 0, 0, 0), "0 is below the lower bound 1"},
      {count, KX_Value(-7, 0, 0, 0), "-7 is below the lower bound 1"},
      {count, KX_Value(11, 0, 0, 0), "11 is above the upper bound 10"},
      {count, KX_Value(1, 0, 0, 0), ""},
      {count, KX_Value(10, 0, 0, 0), ""},
      {length, KX_Value(0.25, 0, 0, 0), "0.25 is below the lower bound 0.5"},
      {length, KX_Value(1e300, 0, 0, 0), ""},
      {method, KX_Value("XYZ", 0, 0, 0), "\"XYZ\" is not one of the valid values BFD1, CFD4, FFD1"},
      {method, KX_Value("", 0, 0, 0), "\"\" is not one of the valid values BFD1, CFD4, FFD1"},
      {method, KX_Value("cfd4", 0, 0, 0), ""},
      {method, KX_Value("FFD1", 0, 0, 0), ""},
      {points, KX_Value(3, 0, 0, 0), "3 is not one of the valid values 1, 2, 4"},
      {points, KX_Value(4, 0, 0, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(c.parameter.CheckUserValue(c.value), c.message) << c.value.Text();
}

TEST(ValueFromText, ReadsWhatAUserWritesOrRefuses) {
  struct Case {
    const KX_VarParamProp& property;
    const char* text;
    bool accepted;
    std::string value;
  };
  // Default-constructed properties, used only to read text; none of them is changed.
  const KX_INTEGERPARAMETER integer;
  const KX_REALPARAMETER real;
  const KX_FalseLOGICALPARAMETER logical;
  const KX_STRINGSET names;
  const KX_INTEGERSET numbers;
  // Logicals print as 1 or 0, and name sets print sorted with a quote after each name. Texts like
  // "99999999999", "inf", "nan" and "1e999" are refused, so integers must fit and reals must be
  // finite.
  const Case cases[] = {
      {integer, "12", true, "12"},     {integer, "-3", true, "-3"},    {integer, "2.5", false, ""},
      {integer, "abc", false, ""},     {integer, "", false, ""},       {integer, "99999999999", false, ""},
      {integer, "3x", false, ""},      {real, "0.125", true, "0.125"}, {real, "1e3", true, "1000"},
      {real, "inf", false, ""},        {real, "1e999", false, ""},     {real, "nan", false, ""},
      {real, "x", false, ""},          {logical, "TRUE", true, "1"},   {logical, "no", true, "0"},
      {logical, "maybe", false, ""},   {names, "idx,a", true, "a\"idx\""},
      // String sets as kxrun prints them, with blanks and quotes around names.
      {names, "{idx, foo}", true, "foo\"idx\""}, {names, " { idx ,\"a b\" } ", true, "a b\"idx\""},
      {names, "{}", true, ""},          {names, "", true, ""},          {names, "idx", true, "idx\""},
      {names, "{idx", false, ""},       {names, "idx}", false, ""},     {names, "idx,,foo", false, ""},
      {names, "idx,", false, ""},       {names, "idx\"foo\"", false, ""}, {names, "{{idx}}", false, ""},
      {numbers, "1, 3", true, "{1, 3}"}, {numbers, "{2,4}", true, "{2, 4}"},
      {numbers, "abc", false, ""},        {numbers, "1;2", false, ""},
  };
  for (const Case& c : cases) {
    // Starts as integer 0 for each case; its text is compared only when the reading is accepted.
    KX_Value value(0, 0, 0, 0);
    EXPECT_EQ(c.property.ValueFromText(c.text, value), c.accepted) << c.text;
    if (c.accepted) {
      EXPECT_EQ(value.Text(), c.value) << c.text;
    }
  }
}

// Integer and string sets read the same text the same way, through every
// reader: a property's value from text, a text assigned to an integer set and
// the integer set built from text. Each member is read whole or the text is
// refused; what is read is printed so that it reads back as itself.
TEST(SetText, ReadsEveryMemberWholeOrRefusesTheText) {
  struct Case {
    const char* text;
    // A null printed form means the reader must refuse the text.
    const char* integers;  // as printed; null when refused
    const char* names;
  };
  // The same text may fail as integers yet pass as names: "2147483648" does not fit an int, and "1
  // - 2" reads as three names printed in sorted order, "{-, 1, 2}".
  const Case cases[] = {
      {"", "{}", "{}"},
      {" { } ", "{}", "{}"},
      {"{1, 3, 5}", "{1, 3, 5}", "{1, 3, 5}"},
      {"5 3\t1,1", "{1, 3, 5}", "{1, 3, 5}"},
      {"{ -2147483648 ,+2147483647 }", "{-2147483648, 2147483647}", "{+2147483647, -2147483648}"},
      {"idx idy", nullptr, "{idx, idy}"},
      {"\"a b\",\"{x}\" c", nullptr, "{\"a b\", c, \"{x}\"}"},
      // Numbers that do not fit, and signs without digits or before another.
      {"99999999999999999999", nullptr, "{99999999999999999999}"},
      {"-99999999999999999999", nullptr, "{-99999999999999999999}"},
      {"2147483648", nullptr, "{2147483648}"},
      {"-2147483649", nullptr, "{-2147483649}"},
      {"--1", nullptr, "{--1}"},
      {"1-", nullptr, "{1-}"},
      {"1 - 2", nullptr, "{-, 1, 2}"},
      {"0x2", nullptr, "{0x2}"},
      {"1;2", nullptr, "{1;2}"},
      // Empty members, stray braces and quotes, trailing text.
      {"{1,2", nullptr, nullptr},
      {"1,2}", nullptr, nullptr},
      {"1,,2", nullptr, nullptr},
      {"{1,, 2}", nullptr, nullptr},
      {"{,1}", nullptr, nullptr},
      {"1,", nullptr, nullptr},
      {",", nullptr, nullptr},
      {"{", nullptr, nullptr},
      {"}", nullptr, nullptr},
      {"{{1}}", nullptr, nullptr},
      {"{1} 2", nullptr, nullptr},
      {"1{2}", nullptr, nullptr},
      {"\"\"", nullptr, nullptr},
      {"\"a", nullptr, nullptr},
      {"\"a\"b", nullptr, nullptr},
      {"a\"b\"", nullptr, nullptr},
      {"\"1\"", nullptr, "{1}"},
      // Control characters are not blanks, and no name holds one (C1
      // controls among them), nor a byte outside UTF-8.
      {"1\n", nullptr, nullptr},
      {"\"a\rb\"", nullptr, nullptr},
      {"a\x7f", nullptr, nullptr},
      {"a\xc2\x9b" "b", nullptr, nullptr},
      {"\"a\xc2\x85 b\"", nullptr, nullptr},
      {"a\xff" "b", nullptr, nullptr},
      {"a\xc3", nullptr, nullptr},
      {"caf\xc3\xa9 \xe2\x82\xac", nullptr, "{caf\xc3\xa9, \xe2\x82\xac}"},
  };
  for (const Case& c : cases) {
    // Reads the text, prints the set with setText, then reads the printed text back and requires
    // the same set, so every accepted form round-trips.
    const auto check = [&](const KX_Set& property, const char* expected) {
      SCOPED_TRACE(std::string(c.text) + (property.v().IsStringSet() ? " as names" : " as integers"));
      KX_Value value(0, 0, 0, 0);
      ASSERT_EQ(property.ValueFromText(c.text, value), expected != nullptr);
      if (expected == nullptr) return;
      const std::string printed = kxhost::setText(value.set());
      EXPECT_EQ(printed, expected);
      KX_Value again(0, 0, 0, 0);
      ASSERT_TRUE(property.ValueFromText(printed.c_str(), again));
      EXPECT_EQ(again.set(), value.set());
    };
    check(KX_INTEGERSET(), c.integers);
    check(KX_STRINGSET(), c.names);

    KX_INTEGERSET assigned;
    kxhost::beginAssignmentRun();
    // Assigning the text to an integer set is accepted exactly when the integer reading accepts
    // it, and otherwise returns kRefusedKind.
    EXPECT_EQ(assigned.Assign(KX_Value(c.text, kMode, 10, 1)),
              c.integers ? KX_VarParamProp::kAccepted : KX_VarParamProp::kRefusedKind)
        << c.text;
    // Building an integer set from refused text yields the empty set, printed "{}".
    EXPECT_EQ(kxhost::setText(KX_IntSetValue(c.text)), c.integers ? c.integers : "{}") << c.text;
    if (c.integers) {
      EXPECT_EQ(assigned.ValueText(), c.integers) << c.text;
    }
  }
}

// An integer or a real is the number alone: nothing before it that the C
// reading would skip, and digits after a sign.
TEST(ValueFromText, ReadsNumbersWholeOrRefuses) {
  struct Case {
    const char* text;
    const char* integer;  // as read; null when refused
    const char* real;
  };
  // No leading or trailing blanks and no sign without a digit after it. "2147483648" fits only a
  // real, and "0x2" is refused as an integer but read as a real of value 2.
  const Case cases[] = {
      {"+7", "7", "7"},
      {"-2147483648", "-2147483648", "-2147483648"},
      {"2147483648", nullptr, "2147483648"},
      {" 2", nullptr, nullptr},
      {"\n2", nullptr, nullptr},
      {"2 ", nullptr, nullptr},
      {"-", nullptr, nullptr},
      {"+", nullptr, nullptr},
      {"--1", nullptr, nullptr},
      {"+-1", nullptr, nullptr},
      {"0x2", nullptr, "2"},
  };
  const KX_INTEGERPARAMETER integer;
  const KX_REALPARAMETER real;
  for (const Case& c : cases) {
    // Each text is tried on both an integer and a real parameter, with the expected text for each,
    // or null when that one must refuse.
    for (const auto& [property, expected] :
         {std::pair<const KX_VarParamProp&, const char*>{integer, c.integer}, {real, c.real}}) {
      KX_Value value(0, 0, 0, 0);
      EXPECT_EQ(property.ValueFromText(c.text, value), expected != nullptr) << c.text;
      if (expected) {
        EXPECT_EQ(value.Text(), expected) << c.text;
      }
    }
  }
}

}  // namespace values_test
