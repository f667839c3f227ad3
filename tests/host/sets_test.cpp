// Set values: ranges, union and intersection, membership, case-insensitive
// names, the text forms, position lookup and insertion, iteration.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "host/values.h"
#include "support/utf8_boundaries.h"

namespace sets_test {

using Ints = std::vector<int>;
using Names = std::vector<std::string>;

// Unions the members one by one into a set read from null text, which starts empty, so repeats
// collapse and the result is sorted: ints({5, 1, 5}) holds {1, 5}.
KX_IntSetValue ints(std::initializer_list<int> members) {
  KX_IntSetValue set(nullptr);
  for (int m : members) set += m;
  return set;
}

TEST(IntegerSets, RangeHoldsLoToHiAndHiIntMinMeansOneValue) {
  struct Case {
    int lo, hi;
    Ints members;
  };
  // A lo above hi gives the empty set. A hi of INT_MIN stands for lo alone, even when lo is
  // INT_MIN itself. The last case ends at INT_MAX and must give exactly two members.
  const Case cases[] = {
      {1, 3, {1, 2, 3}},
      {-2, 1, {-2, -1, 0, 1}},
      {4, 4, {4}},
      {3, 1, {}},
      {0, -1, {}},
      {7, INT_MIN, {7}},
      {-5, INT_MIN, {-5}},
      {INT_MIN, INT_MIN, {INT_MIN}},
      {INT_MAX - 1, INT_MAX, {INT_MAX - 1, INT_MAX}},
  };
  for (const Case& c : cases) {
    const KX_IntSetValue set(c.lo, c.hi);
    EXPECT_TRUE(set.IsIntegerSet()) << c.lo << ".." << c.hi;
    EXPECT_EQ(set.Integers(), c.members) << c.lo << ".." << c.hi;
    // SetSize must agree with the number of members listed, also for the empty and single-value
    // ranges.
    EXPECT_EQ(set.SetSize(), static_cast<int>(c.members.size())) << c.lo << ".." << c.hi;
  }
}

TEST(IntegerSets, FromTextReadsEveryNumberOnceInOrder) {
  // Null and empty text both give the empty set. Numbers are sorted and repeats dropped, so "3 1 2
  // 3" gives {1, 2, 3}. A minus sign directly before digits makes the number negative, while "a-b"
  // holds no digits and so no member.
  const std::pair<const char*, Ints> cases[] = {
      {nullptr, {}},
      {"", {}},
      {"{}", {}},
      {"{1, 2, 4}", {1, 2, 4}},
      {"3 1 2 3", {1, 2, 3}},
      {"-1,5", {-1, 5}},
      {"a-b", {}},
  };
  for (const auto& [text, members] : cases) {
    const KX_IntSetValue set(text);
    EXPECT_TRUE(set.IsIntegerSet());
    EXPECT_EQ(set.Integers(), members) << (text ? text : "(null)");
  }
}

// A union built on a copy leaves the copied set as it was.
TEST(IntegerSets, FromASetValueIsAnIndependentCopy) {
  KX_SetValue interior = ints({1, 2, 4, 5});
  // The copy must not share storage with interior; the check on the next lines shows interior
  // keeps its four members after 8 is added to the copy.
  KX_IntSetValue copy(interior);
  copy += 8;
  EXPECT_EQ(copy.Integers(), (Ints{1, 2, 4, 5, 8}));
  EXPECT_EQ(interior.Integers(), (Ints{1, 2, 4, 5}));

  // Anything but an integer set gives the empty integer set.
  for (const KX_SetValue& other : {KX_SetValue(KX_StrSetValue("1\"2\"")), KX_SetValue(SUValue::kUntypedSet)}) {
    // A string set and an untyped set both convert to an integer set with no members, still typed
    // as integers.
    const KX_IntSetValue converted(other);
    EXPECT_TRUE(converted.IsIntegerSet());
    EXPECT_EQ(converted.SetSize(), 0);
  }
}

TEST(SetUnion, HoldsEachMemberOnce) {
  KX_IntSetValue a(1, 3);
  a += KX_IntSetValue(2, 5);
  EXPECT_EQ(a.Integers(), (Ints{1, 2, 3, 4, 5}));
  a += 3;
  a += 0;
  EXPECT_EQ(a.Integers(), (Ints{0, 1, 2, 3, 4, 5}));
  // Uniting a set with itself leaves it unchanged; no member is doubled.
  a += a;
  EXPECT_EQ(a.Integers(), (Ints{0, 1, 2, 3, 4, 5}));

  // Names that differ only in case are one member; the first spelling stays.
  KX_StrSetValue names("idx\"A\"");
  // "IDX" matches the present "idx" and "a" matches "A", so only "b" is new. Members are ordered
  // ignoring case, which puts "A" before "b" before "idx".
  names += KX_StrSetValue("IDX\"b\"a\"");
  names += "B";
  EXPECT_EQ(names.Strings(), (Names{"A", "b", "idx"}));
}

TEST(SetUnion, UntypedResultTakesTheKindOfWhatItGathers) {
  // The way a shared result set is refilled: typed 8, cleared, then unions.
  KX_SetValue result(SUValue::kUntypedSet);
  // The first union gives the untyped set its integer kind; the second overlaps at 4 and adds 1 to
  // 3.
  result += KX_IntSetValue(4, 6);
  result += KX_IntSetValue(1, 4);
  EXPECT_TRUE(result.IsIntegerSet());
  EXPECT_EQ(result.Integers(), (Ints{1, 2, 3, 4, 5, 6}));
  // Clear empties the set but keeps the integer kind it has taken.
  result.Clear(0);
  EXPECT_EQ(result.SetSize(), 0);
  EXPECT_TRUE(result.IsIntegerSet());
  // 9..INT_MIN is the single value 9.
  result += KX_IntSetValue(9, INT_MIN);
  EXPECT_EQ(result.Integers(), (Ints{9}));
}

// Members added all at once, in any order, repeated or present already, make
// the set that adding them one by one makes: every member once, in order,
// the first spelling of names equal ignoring case kept. A set of the other
// kind takes none, and an untyped set stays untyped when given none.
TEST(SetUnion, ManyMembersAtOnceAsOneByOne) {
  const std::pair<Ints, Ints> integers[] = {
      {{}, {}}, {{}, {5, 1, 3, 1}}, {{2, 4}, {9, 4, -3, 2, 0}}, {{1, 2, 3}, {3, 2, 1}}, {{7}, {}},
  };
  for (const auto& [present, added] : integers) {
    // Both sets start as empty integer sets, so AddMembers is compared against += from the same
    // state.
    KX_SetValue oneByOne = ints({}), atOnce = ints({});
    for (int m : present) oneByOne += m, atOnce += m;
    for (int m : added) oneByOne += m;
    atOnce.AddMembers(added);
    EXPECT_EQ(atOnce.Integers(), oneByOne.Integers());
  }
  // Long enough that a sort which is not stable reorders names equal
  // ignoring case: each name twice, in two spellings, in a mixed order.
  Names spellings;
  // A fixed seed keeps the mixed order the same on every run.
  std::mt19937 random(5);
  for (int i = 0; i < 200; ++i) {
    std::string lower = "name" + std::to_string(i), upper = "NAME" + std::to_string(i);
    // Randomly chooses which spelling of each name comes first before the shuffle. The first
    // spelling met must be the one kept.
    if (random() % 2) std::swap(lower, upper);
    spellings.push_back(lower);
    spellings.push_back(upper);
  }
  std::shuffle(spellings.begin(), spellings.end(), random);
  const std::pair<Names, Names> names[] = {
      {{}, {"b", "A", "a", "c", "B"}}, {{"X", "m"}, {"x", "M", "n", "N", "a"}}, {{"q"}, {}}, {{}, spellings},
  };
  for (const auto& [present, added] : names) {
    // Null text gives an empty string set.
    KX_StrSetValue oneByOne(nullptr), atOnce(nullptr);
    for (const std::string& m : present) oneByOne += m.c_str(), atOnce += m.c_str();
    for (const std::string& m : added) oneByOne += m.c_str();
    atOnce.AddMembers(added);
    EXPECT_EQ(atOnce.Strings(), oneByOne.Strings());
  }
  KX_SetValue untyped(SUValue::kUntypedSet);
  // Empty lists give the untyped set no kind, so it is neither an integer nor a string set
  // afterwards.
  untyped.AddMembers(Ints{});
  untyped.AddMembers(Names{});
  EXPECT_FALSE(untyped.IsIntegerSet() || untyped.IsStringSet());
  KX_StrSetValue text("a\"");
  // Integers offered to a string set are ignored, and the set gains no integer members.
  text.AddMembers(Ints{1});
  EXPECT_EQ(text.Strings(), Names{"a"});
  EXPECT_EQ(text.Integers(), Ints{});
}

TEST(SetIntersection, KeepsCommonMembers) {
  struct Case {
    KX_SetValue a, b;
    Ints ints;
    Names names;
  };
  const Case cases[] = {
      {KX_IntSetValue(1, 5), KX_IntSetValue(4, 8), {4, 5}, {}},
      {KX_IntSetValue(1, 3), KX_IntSetValue(5, 8), {}, {}},
      {ints({1, 3, 5, 7}), ints({0, 3, 7, 9}), {3, 7}, {}},
      {KX_IntSetValue(1, 3), KX_IntSetValue(3, 1), {}, {}},
      {KX_StrSetValue("A\"b\"c\""), KX_StrSetValue("B\"C\"d\""), {}, {"b", "c"}},
      {KX_IntSetValue(1, 3), KX_StrSetValue("1\""), {}, {}},
  };
  for (const Case& c : cases) {
    // The intersection works on a copy, so c.a stays usable for the failure message. Common names
    // keep the spelling of the left set: "b" and "c", not "B" and "C". An integer set intersected
    // with a string set leaves no members of either kind.
    KX_SetValue result = c.a;
    result *= c.b;
    EXPECT_EQ(result.Integers(), c.ints) << c.a.Text() << " * " << c.b.Text();
    EXPECT_EQ(result.Strings(), c.names) << c.a.Text() << " * " << c.b.Text();
  }
}

TEST(SetMembership, IsExactlyOneOrZero) {
  const KX_StrSetValue idx("idx\"");
  const KX_StrSetValue methods("BFD1\"CFD4\"");
  const KX_StrSetValue noNames(nullptr);
  const KX_IntSetValue oneToThree(1, 3);
  struct Case {
    const SUValue& set;
    const char* name;
    int expected;
  };
  const Case names[] = {
      {idx, "idx", 1},     {idx, "IDX", 1},  {idx, "Idx", 1},         {idx, "id", 0},
      {idx, "idxx", 0},    {idx, "", 0},     {idx, nullptr, 0},       {methods, "cfd4", 1},
      {methods, "CFD2", 0}, {noNames, "idx", 0}, {oneToThree, "1", 0},
  };
  // Names match whole and ignoring case. A prefix, a longer name, the empty name and null are
  // never members. An integer set holds no names, so "1" is not in 1..3.
  for (const Case& c : names) EXPECT_EQ(c.set >= c.name, c.expected) << c.set.Text() << " >= " << (c.name ? c.name : "(null)");

  const std::pair<int, int> numbers[] = {{0, 0}, {1, 1}, {2, 1}, {3, 1}, {4, 0}, {INT_MIN, 0}};
  // Range membership is checked just outside both ends and at INT_MIN.
  for (const auto& [n, expected] : numbers) EXPECT_EQ(oneToThree >= n, expected) << n;
  // A string set never holds a number.
  EXPECT_EQ(idx >= 1, 0);
}

TEST(CompareCI, IgnoresCaseAndOrdersConsistently) {
  struct Case {
    const char *a, *b;
    int expected;
  };
  // Null compares equal to the empty string. A name that is a prefix sorts first, so "BFD1" comes
  // before "BFD10". Letters are folded to lower case before comparing: '_' lies between 'Z' and
  // 'a', so "_" sorts before "A" only because "A" is taken as "a". Likewise '[' sorts before "Z"
  // taken as "z".
  const Case cases[] = {
      {"CFD4", "cfd4", 0},   {"OCFE2", "ocfe2", 0}, {"", "", 0},          {nullptr, "", 0},
      {nullptr, nullptr, 0}, {"abc", "abd", -1},    {"b", "A", 1},        {"a", "", 1},
      {"", "a", -1},         {"OCFE2", "OCFE3", -1}, {"BFD1", "BFD10", -1},
      // Letters compare as lower case also against other characters.
      {"_", "a", -1},        {"_", "A", -1},        {"[", "z", -1},       {"[", "Z", -1},
  };
  for (const Case& c : cases) {
    const auto text = [](const char* s) { return s ? s : "(null)"; };
    EXPECT_EQ(SUValue::CompareCI(c.a, c.b), c.expected) << text(c.a) << " vs " << text(c.b);
    // Swapping the arguments must negate the result, which also checks the null and empty cases
    // from both sides.
    EXPECT_EQ(SUValue::CompareCI(c.b, c.a), -c.expected) << text(c.b) << " vs " << text(c.a);
  }
}

TEST(StringSets, TextFormIsEachMemberFollowedByOneQuote) {
  struct Case {
    const char* text;
    Names members;
    std::string form;
  };
  // A last name without a closing quote is still taken, and a name may hold blanks. Members are
  // sorted ignoring case and later spellings of a present name are dropped, so "b\"a\"B\"" gives
  // "a\"b\"".
  const Case cases[] = {
      {nullptr, {}, ""},
      {"", {}, ""},
      {"idx\"", {"idx"}, "idx\""},
      {"idx", {"idx"}, "idx\""},  // a single plain name
      {"BFD1\"CFD4\"", {"BFD1", "CFD4"}, "BFD1\"CFD4\""},
      {"b\"a\"B\"", {"a", "b"}, "a\"b\""},
      {"a\"b", {"a", "b"}, "a\"b\""},
      {"two words\"x\"", {"two words", "x"}, "two words\"x\""},
  };
  for (const Case& c : cases) {
    const KX_StrSetValue set(c.text);
    EXPECT_TRUE(set.IsStringSet());
    EXPECT_EQ(set.Strings(), c.members) << (c.text ? c.text : "(null)");
    EXPECT_EQ(set.Text(), c.form) << (c.text ? c.text : "(null)");
    // Reading the text form back must give an equal set.
    EXPECT_TRUE(KX_StrSetValue(set.Text().c_str()) == set) << c.form;
  }
}

// A set of names read from text (INTEGRALS=...) takes a name exactly when
// it is printable UTF-8, which kxrun prints as written: each byte on either
// side of a boundary, in a name alone, unquoted where it holds no blank,
// and quoted.
TEST(StringSets, TakeANameFromTextOnlyInPrintableUtf8) {
  for (const testing_utf8::Boundary& b : testing_utf8::kBoundaries) {
    // A boundary counts as printable when its printed form is the name itself.
    const bool printable = b.printed == b.text;
    std::vector<std::string> texts{"\"" + b.text + "\""};
    // The unquoted form is tried only for a name without a blank, since a blank would split it.
    if (b.text.find(' ') == std::string::npos) texts.push_back(b.text);
    for (const std::string& text : texts) {
      KX_SetValue set(SUValue::kStringSet);
      // readSetText must accept the text exactly when the name is printable. Only an accepted text
      // is checked for its single member.
      ASSERT_EQ(kxhost::readSetText(text.c_str(), set), printable) << b.printed;
      if (printable) {
        EXPECT_EQ(set.Strings(), Names{b.text}) << b.printed;
      }
    }
  }
}

TEST(IntegerSets, TextForm) {
  // The integer form is braces around the members separated by ", ". An empty set is "{}", and
  // -4..INT_MIN gives "{-4}".
  EXPECT_EQ(KX_IntSetValue(1, 3).Text(), "{1, 2, 3}");
  EXPECT_EQ(KX_IntSetValue(3, 1).Text(), "{}");
  EXPECT_EQ(KX_IntSetValue(-4, INT_MIN).Text(), "{-4}");
  // The brace form reads back as the same set.
  EXPECT_TRUE(KX_IntSetValue(KX_IntSetValue(2, 6).Text().c_str()) == KX_IntSetValue(2, 6));
}

TEST(SetPositions, ContainsGivesThePositionOrTheInsertionPoint) {
  const KX_IntSetValue gaps = ints({2, 4, 6});
  const KX_IntSetValue range(10, 19);
  const KX_StrSetValue names("b\"D\"");
  struct IntCase {
    const SUValue& set;
    int value, contains, pos;
  };
  // For a value not present, pos is the insertion point. In {2, 4, 6}, 3 gives pos 1 and 7 gives
  // pos 3. In 10..19 a member's pos is its offset from 10, so 15 gives 5. INT_MAX gives 10, the
  // set's size, and INT_MIN gives 0.
  const IntCase intCases[] = {
      {gaps, 1, 0, 0},   {gaps, 2, 1, 0},   {gaps, 3, 0, 1},    {gaps, 6, 1, 2},
      {gaps, 7, 0, 3},   {range, 9, 0, 0},  {range, 10, 1, 0},  {range, 15, 1, 5},
      {range, 19, 1, 9}, {range, 20, 0, 10}, {range, INT_MIN, 0, 0}, {range, INT_MAX, 0, 10},
  };
  for (const IntCase& c : intCases) {
    // Starting at -7 shows that SetContains writes pos in every case, including the misses.
    int pos = -7;
    EXPECT_EQ(c.set.SetContains(c.value, pos), c.contains) << c.set.Text() << " " << c.value;
    EXPECT_EQ(pos, c.pos) << c.set.Text() << " " << c.value;
  }
  struct NameCase {
    const char* value;
    int contains, pos;
  };
  // Names are located ignoring case: "B" is found at 0 and "c" would go at 1. Null is not a member
  // and gives pos 0.
  const NameCase nameCases[] = {{"a", 0, 0}, {"B", 1, 0}, {"c", 0, 1}, {"d", 1, 1}, {"e", 0, 2}, {nullptr, 0, 0}};
  for (const NameCase& c : nameCases) {
    int pos = -7;
    EXPECT_EQ(names.SetContains(c.value, pos), c.contains) << (c.value ? c.value : "(null)");
    EXPECT_EQ(pos, c.pos) << (c.value ? c.value : "(null)");
  }
  // A value of the other kind is never a member.
  int pos = -7;
  // A value of the other kind answers 0 in both directions.
  EXPECT_EQ(names.SetContains(1, pos), 0);
  EXPECT_EQ(gaps.SetContains("2", pos), 0);
}

TEST(SetPositions, AddAtOffsetKeepsOrderEvenAtAWrongPosition) {
  struct Case {
    int value, pos;
    Ints after;
  };
  // The offset is only a hint. A wrong or out-of-range one, such as -1 or 99, still inserts in
  // sorted order, and a present value is never added twice.
  const Case cases[] = {
      {5, 2, {2, 4, 5, 6}},    // the right position
      {5, 0, {2, 4, 5, 6}},    // a wrong one
      {1, 3, {1, 2, 4, 6}},    {7, 0, {2, 4, 6, 7}},  {3, -1, {2, 3, 4, 6}},
      {3, 99, {2, 3, 4, 6}},   {4, 1, {2, 4, 6}},     // present at its position
      {4, 0, {2, 4, 6}},       // present, wrong position
  };
  for (const Case& c : cases) {
    KX_IntSetValue set = ints({2, 4, 6});
    set.SetAddAtOffset(c.value, c.pos);
    EXPECT_EQ(set.Integers(), c.after) << c.value << " at " << c.pos;
  }

  struct NameCase {
    const char* value;
    int pos;
    Names after;
  };
  // "B" matches the present "b" ignoring case, so it is not added at any offset. Null is never
  // added.
  const NameCase nameCases[] = {
      {"C", 1, {"b", "C", "d"}}, {"C", 0, {"b", "C", "d"}}, {"a", 2, {"a", "b", "d"}},
      {"B", 0, {"b", "d"}},      {"B", 2, {"b", "d"}},      {nullptr, 0, {"b", "d"}},
  };
  for (const NameCase& c : nameCases) {
    KX_StrSetValue set("b\"d\"");
    set.SetAddAtOffset(c.value, c.pos);
    EXPECT_EQ(set.Strings(), c.after) << (c.value ? c.value : "(null)") << " at " << c.pos;
  }

  // A value of the other kind is not added.
  KX_StrSetValue names("b\"");
  names.SetAddAtOffset(1, 0);
  EXPECT_EQ(names.Strings(), (Names{"b"}));
  EXPECT_TRUE(names.Integers().empty());
  KX_IntSetValue numbers(1, 2);
  numbers.SetAddAtOffset("x", 0);
  EXPECT_EQ(numbers.Integers(), (Ints{1, 2}));
  EXPECT_TRUE(numbers.Strings().empty());
}

TEST(SetPositions, ReadsOutsideTheSetAreHarmless) {
  const KX_IntSetValue set(5, 6);
  // Index 0 is the lowest member. An index past the end or below zero reads as 0 for integers and
  // as "" for names, as the next lines check.
  EXPECT_EQ(set.Integer(0), 5);
  EXPECT_EQ(set.Integer(1), 6);
  EXPECT_EQ(set.Integer(2), 0);
  EXPECT_EQ(set.Integer(-1), 0);
  const KX_StrSetValue names("a\"");
  EXPECT_STREQ(names.String(0), "a");
  EXPECT_STREQ(names.String(1), "");
  EXPECT_STREQ(names.String(-1), "");
}

TEST(SetIteration, NextComesBeforeEachMemberInIncreasingOrder) {
  const KX_SetValue sets[] = {ints({5, -1, 3, 0}), KX_IntSetValue(4, 2), KX_IntSetValue(8, INT_MIN)};
  const Ints expected[] = {{-1, 0, 3, 5}, {}, {8}};
  for (std::size_t i = 0; i < std::size(sets); ++i) {
    // Next must be called before the first value. The empty range yields nothing, and 8..INT_MIN
    // yields only 8.
    KX_IntegerSetIter it(sets[i]);
    Ints seen;
    while (it.Next()) seen.push_back(it.v());
    EXPECT_EQ(seen, expected[i]) << sets[i].Text();
    // Once past the last member, Next keeps answering false.
    EXPECT_FALSE(it.Next()) << "stays at the end";
  }

  KX_StringSetIter names(KX_StrSetValue("c\"A\"b\""));
  Names seen;
  while (names.Next()) seen.push_back(names.v());
  // Names are visited in case-insensitive order, spelled as stored.
  EXPECT_EQ(seen, (Names{"A", "b", "c"}));
}

TEST(SetIteration, IteratorKeepsItsOwnCopy) {
  KX_IntSetValue set(1, 3);
  // The iterator reads what the set held when it was made; the later += and Clear leave the values
  // it yields unchanged.
  KX_IntegerSetIter it(set);
  set += 10;
  set.Clear(0);
  Ints seen;
  while (it.Next()) seen.push_back(it.Integer());
  EXPECT_EQ(seen, (Ints{1, 2, 3}));
}

}  // namespace sets_test
