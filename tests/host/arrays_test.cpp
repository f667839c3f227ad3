// Arrays: the owning element vector, growth of the one-index bases, element
// creation from index texts, elements that follow their bound set, element
// names, the lifetime of an array and its set, and elements made on demand in
// any order.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "host/arrays.h"
#include "host/error.h"
#include "host/heap.h"
#include "host/models.h"
#include "host/parameters.h"
#include "support/text.h"

namespace arrays_test {

using Ints = std::vector<int>;
using Names = std::vector<std::string>;

// An element that knows its letter, for reading a slot layout.
class Marker : public KX_Type {
 public:
  explicit Marker(char letter) : letter(letter) {}
  char letter;
};

// The slots as letters, '.' for an empty slot.
std::string layout(const KX_LongPtrVectorOwnsData& slots) {
  std::string text;
  for (unsigned i = 0; i < slots.Elements(); ++i)
    text += slots[i] ? static_cast<const Marker*>(slots[i])->letter : '.';
  return text;
}

void fill(KX_LongPtrVectorOwnsData& slots, const std::string& letters) {
  slots.AddNullEntries(0, 0, static_cast<int>(letters.size()));
  for (unsigned i = 0; i < letters.size(); ++i)
    if (letters[i] != '.') slots.Set(i, new Marker(letters[i]));
}

TEST(ElementVector, AddNullEntriesInsertsStrideSlotsInEveryBlock) {
  struct Case {
    std::string before;
    int pos, previousExtent, stride;
    std::string after;
  };
  const Case cases[] = {
      // An empty vector: stride slots.
      {"", 0, 0, 1, "."},
      {"", 0, 0, 6, "......"},
      // One dimension: one slot at pos.
      {"ab", 0, 2, 1, ".ab"},
      {"ab", 1, 2, 1, "a.b"},
      {"ab", 2, 2, 1, "ab."},
      // A 2x2 grid, last index fastest: a new last-dimension value in each
      // row, or a new row of two slots.
      {"abcd", 0, 2, 1, ".ab.cd"},
      {"abcd", 1, 2, 1, "a.bc.d"},
      {"abcd", 2, 2, 1, "ab.cd."},
      {"abcd", 0, 2, 2, "..abcd"},
      {"abcd", 1, 2, 2, "ab..cd"},
      {"abcd", 2, 2, 2, "abcd.."},
      // 3x1x2: a new middle value after the only one, in each of three blocks.
      {"abcdef", 1, 1, 2, "ab..cd..ef.."},
      {"a.c.", 1, 2, 1, "a..c.."},
      // Layouts that do not match the vector leave it intact.
      {"abc", 1, 2, 1, "abc"},
      {"ab", 3, 2, 1, "ab"},
      {"ab", -1, 2, 1, "ab"},
      {"ab", 0, 0, 1, "ab"},
      {"ab", 0, 2, 0, "ab"},
      {"ab", 0, 2, -1, "ab"},
      {"", 0, 0, 0, ""},
  };
  for (const Case& c : cases) {
    KX_LongPtrVectorOwnsData slots;
    fill(slots, c.before);
    slots.AddNullEntries(c.pos, c.previousExtent, c.stride);
    EXPECT_EQ(layout(slots), c.after) << c.before << " pos " << c.pos << " extent " << c.previousExtent
                                      << " stride " << c.stride;
  }
}

TEST(ElementVector, ReadsOutsideAreNullAndClearEmptiesIt) {
  KX_LongPtrVectorOwnsData slots;
  fill(slots, "ab");
  EXPECT_EQ(slots[2], nullptr);
  EXPECT_EQ(slots[~0u], nullptr);
  slots.Clear();
  EXPECT_EQ(slots.Elements(), 0u);
}

TEST(ElementVector, SetTakesOnlyAnEmptySlot) {
  KX_LongPtrVectorOwnsData slots;
  fill(slots, "a.");
  auto other = std::make_unique<Marker>('x');
  EXPECT_FALSE(slots.Set(0, other.get())) << "an occupied slot keeps its element";
  EXPECT_FALSE(slots.Set(2, other.get())) << "out of range";
  EXPECT_TRUE(slots.Set(1, other.release()));
  EXPECT_EQ(layout(slots), "ax");
}

// One-index arrays of real parameters that record where elements were
// created and can be told to refuse them.
template <class Base>
class RealArray : public Base {
 public:
  KX_Type* NewElement() override {
    created.push_back(this->CurrentElementOffset());
    return refuse ? nullptr : new KX_REALPARAMETER(true);
  }
  bool refuse = false;
  Ints created;
};
using IntArray = RealArray<KX_BASE_I>;
using NameArray = RealArray<KX_BASE_S>;

// Every element sits in the slot of its index value's position.
template <class Array>
void expectElementsUnderTheirIndex(const Array& array) {
  const KX_SetValue& values = array.IndexValues(0);
  ASSERT_EQ(array.SlotCount(), static_cast<unsigned>(values.SetSize()));
  for (int pos = 0; pos < values.SetSize(); ++pos) {
    const KX_Type* element = array.ElementInSlot(static_cast<unsigned>(pos));
    ASSERT_NE(element, nullptr);
    const std::string index = values.IsStringSet() ? values.String(pos) : std::to_string(values.Integer(pos));
    EXPECT_EQ(array.ElementIndexText(element), index);
  }
}

TEST(OneIndexArrays, FindGrowsAndKeepsEveryElementUnderItsIndex) {
  IntArray array;
  std::vector<std::pair<int, KX_Type*>> found;
  for (int value : {5, 1, 3, 9, 7, 0, -4}) {
    KX_Type* element = array.Find(value);
    ASSERT_NE(element, nullptr);
    found.emplace_back(value, element);
    expectElementsUnderTheirIndex(array);
    for (const auto& [earlier, pointer] : found) EXPECT_EQ(array.Find(earlier), pointer) << earlier;
  }
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{-4, 0, 1, 3, 5, 7, 9}));
  EXPECT_EQ(array.created.size(), 7u) << "each element is created once";
}

TEST(OneIndexArrays, StringFindIgnoresCase) {
  NameArray array;
  std::vector<std::pair<std::string, KX_Type*>> found;
  for (const char* name : {"m", "B", "a", "Z", "c"}) {
    found.emplace_back(name, array.Find(name));
    expectElementsUnderTheirIndex(array);
    for (const auto& [earlier, pointer] : found) EXPECT_EQ(array.Find(earlier.c_str()), pointer) << earlier;
  }
  EXPECT_EQ(array.Find("b"), found[1].second);
  EXPECT_EQ(array.Find("z"), found[3].second);
  EXPECT_EQ(array.IndexValues(0).Strings(), (Names{"a", "B", "c", "m", "Z"}));
  EXPECT_EQ(array.Find(nullptr), nullptr);
  EXPECT_EQ(array.SlotCount(), 5u);
}

TEST(OneIndexArrays, NewElementsFillsEmptySlotsFromTheLast) {
  IntArray array;
  EXPECT_EQ(array.NewElements(), 0) << "no index values";
  array.refuse = true;
  for (int value : {3, 1, 2}) EXPECT_EQ(array.Find(value), nullptr);
  EXPECT_EQ(array.SlotCount(), 3u);
  array.refuse = false;
  array.created.clear();
  EXPECT_EQ(array.NewElements(), 3);
  EXPECT_EQ(array.created, (Ints{2, 1, 0}));
  expectElementsUnderTheirIndex(array);
  EXPECT_EQ(array.NewElements(), 0);

  NameArray names;
  names.refuse = true;
  names.Find("b");
  names.Find("a");
  names.refuse = false;
  EXPECT_EQ(names.NewElements(), 2);
  expectElementsUnderTheirIndex(names);
}

TEST(OneIndexArrays, CopyHasItsOwnIndexValuesAndEmptySlots) {
  auto source = std::make_unique<IntArray>();
  for (int value : {4, 2, 8}) source->Find(value);
  IntArray copy(*source);
  EXPECT_EQ(copy.IndexValues(0).Integers(), (Ints{2, 4, 8}));
  EXPECT_EQ(copy.SlotCount(), 3u);
  for (unsigned slot = 0; slot < 3; ++slot) EXPECT_EQ(copy.ElementInSlot(slot), nullptr);

  source->Find(6);
  source.reset();  // the copy keeps nothing of the source
  EXPECT_EQ(copy.IndexValues(0).Integers(), (Ints{2, 4, 8}));
  EXPECT_EQ(copy.NewElements(), 3);
  expectElementsUnderTheirIndex(copy);

  IntArray assigned;
  assigned.Find(1);
  assigned = copy;
  EXPECT_EQ(assigned.IndexValues(0).Integers(), (Ints{2, 4, 8}));
  EXPECT_EQ(assigned.NewElements(), 3);
  expectElementsUnderTheirIndex(assigned);
}

TEST(OneIndexArrays, CreateMissingElementFromIndexText) {
  struct Case {
    const char* text;
    Ints created;
  };
  const Case cases[] = {
      {"4)", {4}},      {" 4 )", {4}},   {"-2)", {-2}}, {"4", {}},    {"x)", {}},
      {")", {}},        {"", {}},        {"4,5)", {}},  {"4 5)", {}}, {"\"4\")", {}},
      {"99999999999)", {}}, {nullptr, {}},
  };
  for (const Case& c : cases) {
    IntArray array;
    array.CreateMissingArrayElement(c.text);
    EXPECT_EQ(array.IndexValues(0).Integers(), c.created) << (c.text ? c.text : "(null)");
    EXPECT_EQ(array.SlotCount(), c.created.size());
  }
}

TEST(OneIndexArrays, CreateMissingElementFromNameText) {
  const std::string longest(127, 'n');
  const std::string tooLong(128, 'n');
  const std::string far(200, 'f');
  struct Case {
    std::string text;
    Names created;
  };
  const Case cases[] = {
      {"abc)", {"abc"}},
      {" abc )", {"abc"}},
      {"\"a b\")", {"a b"}},
      {" \"q\" )", {"q"}},
      {"a b)", {"a b"}},
      {"abc", {}},          // no closing delimiter
      {"\"abc)", {}},       // unterminated quote
      {"\"abc\" x)", {}},   // text after the quoted name
      {"\"\")", {}},
      {")", {}},
      {"  )", {}},
      {longest + ")", {longest}},
      {tooLong + ")", {}},
      {far + ")", {}},
      {"\"" + far + "\")", {}},
  };
  for (const Case& c : cases) {
    NameArray array;
    array.CreateMissingArrayElement(c.text.c_str());
    EXPECT_EQ(array.IndexValues(0).Strings(), c.created) << c.text;
  }
}

TEST(ReadIndex, NeverWritesPastTheBufferAndMovesOnlyOnSuccess) {
  constexpr int kCapacity = KX_Matrix::kIndexTextCapacity;
  ASSERT_EQ(kCapacity, 128);
  struct Case {
    std::string text;
    bool read;
    std::string value;
  };
  const Case cases[] = {
      {std::string(127, 'a') + ")", true, std::string(127, 'a')},
      {std::string(128, 'a') + ")", false, ""},
      {std::string(200, 'a') + ")", false, ""},
      {"\"" + std::string(300, 'q') + "\")", false, ""},
      {std::string(500, 'a'), false, ""},
  };
  for (const Case& c : cases) {
    char area[kCapacity + 32];
    std::memset(area, '#', sizeof area);
    const char* p = c.text.c_str();
    EXPECT_EQ(KX_Matrix::ReadIndex(p, area, ')'), c.read) << c.text.size();
    for (int i = kCapacity; i < static_cast<int>(sizeof area); ++i) ASSERT_EQ(area[i], '#') << i;
    if (c.read) {
      EXPECT_EQ(std::string(area), c.value);
      EXPECT_EQ(p, c.text.c_str() + c.text.size());
    } else {
      EXPECT_EQ(p, c.text.c_str());
    }
  }
}

TEST(ReadIndex, ReadsAnIndexListOneValueAtATime) {
  const char* p = " 3 , \"ab c\" ,x,-7)";
  int first = 0, last = 0;
  char second[KX_Matrix::kIndexTextCapacity], third[KX_Matrix::kIndexTextCapacity];
  ASSERT_TRUE(KX_Matrix::ReadIndex(p, first, ','));
  ASSERT_TRUE(KX_Matrix::ReadIndex(p, second, ','));
  ASSERT_TRUE(KX_Matrix::ReadIndex(p, third, ','));
  ASSERT_TRUE(KX_Matrix::ReadIndex(p, last, ')'));
  EXPECT_EQ(first, 3);
  EXPECT_STREQ(second, "ab c");
  EXPECT_STREQ(third, "x");
  EXPECT_EQ(last, -7);
  EXPECT_EQ(*p, '\0');

  const char* missing = "3";
  int value = 11;
  EXPECT_FALSE(KX_Matrix::ReadIndex(missing, value, ')'));
  EXPECT_EQ(value, 11);
  const char* none = nullptr;
  EXPECT_FALSE(KX_Matrix::ReadIndex(none, value, ')'));
  EXPECT_FALSE(KX_Matrix::ReadIndex(none, third, ')'));
}

// An integer index is a whole number as a user writes it, blanks and tabs
// alone around it: no other white space, base or trailing text, and nothing
// past the range of an int.
TEST(ReadIndex, ReadsAnIntegerExactlyOrNotAtAll) {
  const std::pair<const char*, int> read[] = {{"7)", 7}, {" \t+7 )", 7}, {"-2147483648)", INT_MIN}, {"007)", 7}};
  for (const auto& [text, expected] : read) {
    const char* p = text;
    int value = 0;
    EXPECT_TRUE(KX_Matrix::ReadIndex(p, value, ')')) << text;
    EXPECT_EQ(value, expected) << text;
  }
  for (const char* text : {"\n1)", "\v1)", "1\r)", "0x10)", "1e2)", "2147483648)", "1 2)", "+)", ")", "1.5)"}) {
    const char* p = text;
    int value = 11;
    EXPECT_FALSE(KX_Matrix::ReadIndex(p, value, ')')) << testing::PrintToString(text);
    EXPECT_EQ(value, 11);
    EXPECT_EQ(p, text);
  }
}

TEST(BoundSets, AssignmentCreatesTheMissingElements) {
  KX_INTEGERSET set;
  IntArray array;
  array.SetDim(set);
  EXPECT_EQ(array.DeclaredSet(0), &set);

  kxhost::beginAssignmentRun();
  set.Assign(KX_Value(KX_IntSetValue(1, 3), 0, 10, 1));
  expectElementsUnderTheirIndex(array);
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{1, 2, 3}));
  const KX_Type* two = array.Find(2);

  // The index-set protocol of a model's assignments reaches the same place.
  KX_Container owner;
  owner.InitialiseInternalIndexSet(set, KX_Value(KX_IntSetValue(0, 4), 0, 10, 2), 1);
  expectElementsUnderTheirIndex(array);
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{0, 1, 2, 3, 4}));
  EXPECT_EQ(array.Find(2), two);

  // A set that shrinks leaves the elements (nothing removes an index value).
  set.Assign(KX_Value(KX_IntSetValue(1, 1), 0, 10, 1));
  EXPECT_EQ(array.SlotCount(), 5u);

  // Bound to another set, the array no longer follows the first.
  KX_INTEGERSET other;
  array.SetDim(other);
  EXPECT_EQ(array.DeclaredSet(0), &other);
  set.Assign(KX_Value(KX_IntSetValue(7, 8), 0, 10, 1));
  EXPECT_EQ(array.SlotCount(), 5u);
  other.Assign(KX_Value(KX_IntSetValue(9, INT_MIN), 0, 10, 1));
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{0, 1, 2, 3, 4, 9}));
}

TEST(BoundSets, NameArrayFollowsANameSet) {
  KX_STRINGSET set;
  NameArray array;
  array.SetDim(set);
  kxhost::beginAssignmentRun();
  set.Assign(KX_Value(KX_StrSetValue("in\"out\"Aux\""), 0, 10, 1));
  EXPECT_EQ(array.IndexValues(0).Strings(), (Names{"Aux", "in", "out"}));
  expectElementsUnderTheirIndex(array);
}

TEST(BoundSets, NameArrayHasNoElementForANameOutsideItsSet) {
  KX_STRINGSET set;
  NameArray array;
  array.SetDim(set);
  kxhost::beginAssignmentRun();
  EXPECT_EQ(array.Find("out"), nullptr);
  array.CreateMissingArrayElement("out)");
  EXPECT_EQ(array.SlotCount(), 0u);
  EXPECT_TRUE(array.created.empty());

  set.Assign(KX_Value(KX_StrSetValue("in\""), 0, 10, 1));
  KX_Type* in = array.Find("IN");
  ASSERT_NE(in, nullptr);
  EXPECT_EQ(array.Find("out"), nullptr);
  EXPECT_EQ(array.IndexValues(0).Strings(), (Names{"in"}));
  EXPECT_EQ(array.Find("in"), in);
}

// An assignment copies the index values, not the elements; a bound array then
// makes an element for every member of its own set, and drops the copied
// names that its set lacks (a string array).
TEST(BoundSets, AssignmentKeepsAnElementForEveryMemberOfTheBoundSet) {
  KX_INTEGERSET numbers;
  IntArray bound;
  bound.SetDim(numbers);
  kxhost::beginAssignmentRun();
  numbers.Assign(KX_Value(KX_IntSetValue(1, 3), 0, 10, 1));
  IntArray source;
  for (int value : {2, 5}) source.Find(value);
  bound = source;
  EXPECT_EQ(bound.IndexValues(0).Integers(), (Ints{1, 2, 3, 5}));
  for (int value : {1, 2, 3}) EXPECT_NE(bound.ElementInSlot(static_cast<unsigned>(value - 1)), nullptr) << value;

  KX_STRINGSET names;
  NameArray boundNames;
  boundNames.SetDim(names);
  names.Assign(KX_Value(KX_StrSetValue("a\"b\""), 0, 10, 1));
  NameArray sourceNames;
  sourceNames.Find("b");
  sourceNames.Find("c");
  boundNames = sourceNames;
  EXPECT_EQ(boundNames.IndexValues(0).Strings(), (Names{"a", "b"}));
  expectElementsUnderTheirIndex(boundNames);
  EXPECT_EQ(sourceNames.IndexValues(0).Strings(), (Names{"b", "c"}));
}

TEST(BoundSets, SetDestroyedBeforeItsArrayLeavesNoDanglingLink) {
  IntArray array;
  {
    KX_INTEGERSET set;
    array.SetDim(set);
    kxhost::beginAssignmentRun();
    set.Assign(KX_Value(KX_IntSetValue(1, 2), 0, 10, 1));
  }
  EXPECT_EQ(array.DeclaredSet(0), nullptr);
  EXPECT_EQ(array.SlotCount(), 2u);

  KX_INTEGERSET next;
  array.SetDim(next);  // drops its registrations: none may touch the dead set
  next.Assign(KX_Value(KX_IntSetValue(3, INT_MIN), 0, 10, 1));
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{1, 2, 3}));
}

TEST(BoundSets, ArrayDestroyedBeforeItsSetIsForgotten) {
  KX_INTEGERSET set;
  {
    IntArray array;
    array.SetDim(set);
  }
  kxhost::beginAssignmentRun();
  set.Assign(KX_Value(KX_IntSetValue(1, 2), 0, 10, 1));  // tells no dead array
  EXPECT_EQ(set.v().SetSize(), 2);
}

TEST(BoundSets, MembersDeclaredArrayFirstAreDestroyedSetFirst) {
  // A generated type declares each array before its index set, so the set
  // goes first when the instance is destroyed.
  struct Instance {
    IntArray array;
    KX_INTEGERSET set;
    Instance() { array.SetDim(set); }
  };
  auto instance = std::make_unique<Instance>();
  kxhost::beginAssignmentRun();
  instance->set.Assign(KX_Value(KX_IntSetValue(0, 3), 0, 10, 1));
  EXPECT_EQ(instance->array.SlotCount(), 4u);
  instance.reset();
}

// A one-index array past the host's bound is refused before any element is
// made: its index values kept with the members they lack, for an integer
// array; its set's names alone, for a name array, which drops the others.
TEST(BoundSets, AnArrayPastTheHostsBoundIsRefusedBeforeAnyElementIsMade) {
  kxhost::setGridBound(5);
  kxhost::beginAssignmentRun();
  KX_INTEGERSET numbers;
  IntArray array;
  array.SetIdentity(nullptr, "NUMBERS");
  array.SetDim(numbers);
  numbers.Assign(KX_Value(KX_IntSetValue(1, 3), 0, 10, 1));
  array.created.clear();
  try {
    numbers.Assign(KX_Value(KX_IntSetValue(4, 6), 0, 10, 1));
    ADD_FAILURE() << "six values under a bound of five";
  } catch (const kxhost::DriverError& error) {
    EXPECT_STREQ(error.what(), "NUMBERS: its index sets make a grid of 6 elements, more than the host builds (5)");
  }
  EXPECT_TRUE(array.created.empty());
  EXPECT_EQ(array.IndexValues(0).Integers(), (Ints{1, 2, 3}));

  KX_STRINGSET names;
  NameArray named;
  named.SetDim(names);
  names.Assign(KX_Value(KX_StrSetValue("a\"b\"c\"d\"e\""), 0, 10, 1));
  names.Assign(KX_Value(KX_StrSetValue("f\"g\"h\"i\"j\""), 0, 10, 1));
  EXPECT_EQ(named.IndexValues(0).Strings(), (Names{"f", "g", "h", "i", "j"}));
  expectElementsUnderTheirIndex(named);
  kxhost::setGridBound(0);
}

TEST(ElementNames, AreTheArrayPathAndTheIndexList) {
  KX_Container main;
  KX_Container domain;
  domain.AddProperty(&main, "XDOMAIN", nullptr, KX_NotAPort, false);
  IntArray value;
  value.AddProperty(&main, "VALUE", nullptr, KX_NotAPort, false);
  IntArray nodes;
  nodes.AddProperty(&domain, "VALUE", nullptr, KX_NotAPort, false);
  NameArray names;
  names.AddProperty(&main, "CONNECTION", nullptr, KX_NotAPort, false);

  const KX_Type* three = value.Find(3);
  value.Find(1);  // inserted before 3: the name follows the element
  EXPECT_EQ(three->FullName(), "VALUE(3)");
  EXPECT_EQ(value.Find(1)->FullName(), "VALUE(1)");
  EXPECT_EQ(value.Find(-2)->FullName(), "VALUE(-2)");
  EXPECT_EQ(nodes.Find(0)->FullName(), "XDOMAIN.VALUE(0)");
  EXPECT_EQ(names.Find("Inlet")->FullName(), "CONNECTION(Inlet)");
  EXPECT_TRUE(three->IsElement());
  EXPECT_EQ(three->Owner(), &value);
}

// A two-index array laid out by hand, for the names of grid elements.
class Grid : public KX_Matrix {
 public:
  Grid(Ints first, Ints second) : KX_Matrix(2, m_sets) {
    for (KX_SetValue& s : m_sets) s.ResetType(SUValue::kIntegerSet);
    for (int v : first) m_sets[0] += v;
    for (int v : second) m_sets[1] += v;
    m_elements.AddNullEntries(0, 0, m_sets[0].SetSize() * m_sets[1].SetSize());
  }
  KX_Type* Create(unsigned slot) {
    m_currentOffset = static_cast<int>(slot);
    return AddElement();
  }
  KX_Type* NewElement() override { return new KX_PARTIALDERIVATIVE(true); }
  int NewElements() override { return 0; }
  void CreateMissingArrayElement(const char*) override {}

 private:
  KX_SetValue m_sets[2];
};

TEST(ElementNames, GridElementsNameEveryIndex) {
  KX_Container main;
  Grid ddx({1, 2}, {5, 7, 9});
  ddx.AddProperty(&main, "DDX", nullptr, KX_NotAPort, false);
  const std::pair<unsigned, const char*> cases[] = {
      {0, "DDX(1,5)"}, {2, "DDX(1,9)"}, {3, "DDX(2,5)"}, {5, "DDX(2,9)"}};
  for (const auto& [slot, name] : cases) {
    KX_Type* element = ddx.Create(slot);
    ASSERT_NE(element, nullptr);
    EXPECT_EQ(element->FullName(), name);
  }
  EXPECT_EQ(ddx.Create(6), nullptr) << "outside the vector";
}

// Elements asked for one at a time in any order, of arrays of one to three
// integer indices. Inside an element batch (as the host's assignments and
// set-up make them) an element whose index values would move many slots waits
// for its slot; outside one, it gets its slot at once. Either way, once laid
// out, the array is the one that asking in increasing order gives: each
// dimension's index values in increasing order, one slot per combination of
// them, last index fastest, each element in the slot of its values'
// positions with its value in the store there.
using Index = std::array<int, 3>;

struct Asked {
  const char* name;
  int dimensions;
  std::vector<Index> order;
};

// n elements of three first index values each, each element's third value
// asked first (a stencil reading ahead), after a first value 0; each first
// value with `columns` second values.
std::vector<Index> aheadByThree(int n, int columns = 1) {
  std::vector<Index> order;
  for (int j = 0; j < columns; ++j) order.push_back({0, j, 0});
  for (int e = 0; e < n; ++e)
    for (int d : {3, 1, 2})
      for (int j = 0; j < columns; ++j) order.push_back({3 * e + d, j, 0});
  return order;
}

std::vector<Index> grid(int rows, int columns, int layers, int firstColumn = 0) {
  std::vector<Index> order;
  for (int i = 0; i < rows; ++i)
    for (int j = firstColumn; j < columns; ++j)
      for (int k = 0; k < layers; ++k) order.push_back({i, j, k});
  return order;
}

std::vector<Index> joined(std::vector<Index> first, const std::vector<Index>& then) {
  first.insert(first.end(), then.begin(), then.end());
  return first;
}

std::vector<Index> shuffled(std::vector<Index> order) {
  std::mt19937 random(43);
  for (std::size_t i = order.size(); i > 1; --i) std::swap(order[i - 1], order[random() % i]);
  return order;
}

// count values from `first`, `step` apart.
std::vector<Index> line(int first, int count, int step = 1) {
  std::vector<Index> order;
  for (int i = 0; i < count; ++i) order.push_back({first + i * step, 0, 0});
  return order;
}

const Asked kAsked[] = {
    {"1 index, ahead by three", 1, aheadByThree(150)},
    {"1 index, each before all the others, increasing", 1, joined(line(300, 100), line(0, 300))},
    {"1 index, decreasing", 1, line(400, 401, -1)},
    {"1 index, shuffled with gaps", 1, shuffled(joined(line(0, 150, 2), line(301, 120, 5)))},
    // A 9 x 3 grid whose second index then grows, the first row to its end
    // first: more elements wait than the batch keeps before laying them out.
    {"2 indices, the second growing along each first", 2, joined(grid(9, 3, 1), grid(9, 200, 1, 3))},
    {"2 indices, new first values ahead by three", 2, aheadByThree(30, 9)},
    {"2 indices, shuffled", 2, shuffled(grid(30, 40, 1))},
    {"3 indices, the middle growing", 3, joined(grid(3, 3, 3), grid(3, 120, 3, 3))},
    {"3 indices, shuffled", 3, shuffled(grid(9, 11, 13))},
};

double valueOf(const Index& index) { return index[0] * 1e6 + index[1] * 1e3 + index[2] + 0.25; }

// The element at an index, through the typed access of each array.
KX_REALVARIABLE& at(KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array(i[0]); }
KX_REALVARIABLE& at(KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array(i[0], i[1]); }
KX_REALVARIABLE& at(KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array(i[0], i[1], i[2]); }
const double* stored(const KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array.StoredValue(i[0]); }
const double* stored(const KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array.StoredValue(i[0], i[1]); }
const double* stored(const KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>& array, const Index& i) { return array.StoredValue(i[0], i[1], i[2]); }

template <class Array>
void expectLaidOutAsInIncreasingOrder(const Asked& c, bool batch) {
  SCOPED_TRACE(std::string(c.name) + (batch ? ", in a batch" : ", outside a batch"));
  const long long hostBytes = kxhost::heapStats().hostBytes;
  {
    Array array;
    std::map<Index, KX_REALVARIABLE*> made;
    {
      std::unique_ptr<kxhost::ElementBatch> open(batch ? new kxhost::ElementBatch : nullptr);
      for (const Index& index : c.order) {
        KX_REALVARIABLE& element = at(array, index);
        element.SetValue(KX_Value(valueOf(index), 0, 0, 0));
        made[index] = &element;
      }
      // Every element is found again, waiting or not, with its value.
      for (const auto& [index, element] : made) {
        ASSERT_EQ(&at(array, index), element);
        ASSERT_EQ(element->v(), valueOf(index));
      }
    }
    std::set<int> values[3];
    for (const auto& [index, element] : made)
      for (int k = 0; k < c.dimensions; ++k) values[k].insert(index[k]);
    unsigned slots = 1;
    for (int k = 0; k < c.dimensions; ++k) {
      ASSERT_EQ(array.IndexValues(k).Integers(), std::vector<int>(values[k].begin(), values[k].end())) << k;
      slots *= static_cast<unsigned>(values[k].size());
    }
    ASSERT_EQ(array.SlotCount(), slots);
    unsigned filled = 0;
    for (unsigned slot = 0; slot < slots; ++slot) filled += array.ElementInSlot(slot) != nullptr ? 1 : 0;
    EXPECT_EQ(filled, made.size());
    for (const auto& [index, element] : made) {
      unsigned slot = 0;
      for (int k = 0; k < c.dimensions; ++k) {
        const auto position = static_cast<unsigned>(std::distance(values[k].begin(), values[k].find(index[k])));
        unsigned found = 0;
        ASSERT_TRUE(array.Positions(k).Find(index[k], found)) << index[k];
        ASSERT_EQ(found, position) << index[k];
        slot = slot * static_cast<unsigned>(values[k].size()) + position;
      }
      ASSERT_EQ(array.ElementInSlot(slot), element) << slot;
      const double* value = stored(array, index);
      ASSERT_NE(value, nullptr) << slot;
      ASSERT_EQ(*value, valueOf(index)) << slot;
    }
  }
  EXPECT_EQ(kxhost::heapStats().hostBytes, hostBytes) << "the storage told to the heap's budget is given back";
}

void PrintTo(const Asked& c, std::ostream* os) { *os << c.name; }

class ElementsMadeInAnyOrder : public testing::TestWithParam<Asked> {};

TEST_P(ElementsMadeInAnyOrder, AreLaidOutAsInIncreasingOrder) {
  for (bool batch : {true, false}) {
    switch (GetParam().dimensions) {
      case 1: expectLaidOutAsInIncreasingOrder<KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>>(GetParam(), batch); break;
      case 2: expectLaidOutAsInIncreasingOrder<KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>>(GetParam(), batch); break;
      default: expectLaidOutAsInIncreasingOrder<KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>>(GetParam(), batch);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Orders, ElementsMadeInAnyOrder, testing::ValuesIn(kAsked),
                         [](const auto& info) { return testing_text::testName(info.param.name); });

// Waiting elements count toward the host's bound, and an array destroyed
// while its elements wait leaves nothing behind.
TEST(ElementsMadeInAnyOrder, WaitingElementsCountTowardTheBoundAndGoWithTheirArray) {
  using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
  kxhost::setGridBound(30);
  {
    Line array;
    for (int i = 10; i < 30; ++i) array.Find(i);
    const kxhost::ElementBatch batch;
    for (int i = 0; i < 10; ++i) EXPECT_NE(array.Find(i), nullptr) << i;
    EXPECT_EQ(array.Find(-1), nullptr) << "a thirty-first element";
    EXPECT_EQ(array.SlotCount(), 30u);
    EXPECT_EQ(array.IndexValues(0).Integers().front(), 0);
  }
  kxhost::setGridBound(0);
  const long long hostBytes = kxhost::heapStats().hostBytes;
  const kxhost::ElementBatch batch;
  {
    Line array;
    for (const Index& index : shuffled(line(0, 100))) array.Find(index[0]);
  }
  EXPECT_EQ(kxhost::heapStats().hostBytes, hostBytes);
}

// What a batch promises about the elements that wait in it.
using Line = KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>;
using Sheet = KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>;

// Elements 100 to 199 made outside a batch; then, in the batch, 99 down to
// 50, each of which would move every slot: they wait.
void growBeforeTheFirst(Line& array) {
  for (int i = 100; i < 200; ++i) array(i).SetValue(KX_Value(i + 0.5, 0, 0, 0));
}
void makeWaiting(Line& array) {
  for (int i = 99; i >= 50; --i) array(i).SetValue(KX_Value(i + 0.5, 0, 0, 0));
}

// Each value read from the value store, which reading does not lay out.
void expectEveryValueStored(const Line& array) {
  for (int i = 50; i < 200; ++i) {
    const double* value = array.StoredValue(i);
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i + 0.5) << i;
  }
}

TEST(ElementBatches, OneThatClosesLaysOutEveryWaitingElement) {
  Line array;
  growBeforeTheFirst(array);
  {
    const kxhost::ElementBatch batch;
    makeWaiting(array);
    EXPECT_EQ(array.StoredValue(50), nullptr) << "element 50 waits for its slot";
  }
  expectEveryValueStored(array);
}

// The batch lists the arrays with waiting elements; one laid out by a read
// leaves the list, in whatever order.
TEST(ElementBatches, ArraysLaidOutInAnyOrderMidBatchCloseCleanly) {
  Line first, second, third;
  {
    const kxhost::ElementBatch batch;
    for (Line* array : {&first, &second, &third}) {
      growBeforeTheFirst(*array);
      makeWaiting(*array);
    }
    EXPECT_EQ(first.SlotCount(), 150u);
    EXPECT_EQ(third.SlotCount(), 150u);
  }
  for (Line* array : {&first, &second, &third}) expectEveryValueStored(*array);
}

TEST(ElementBatches, NewElementsDuringABatchCountsTheWaitingElements) {
  Sheet sheet;
  for (int i = 0; i < 10; ++i)
    for (int j = 1; j <= 20; ++j) sheet(i, j);
  const kxhost::ElementBatch batch;
  sheet(0, 0);  // a second index before all others: it waits
  EXPECT_EQ(sheet.NewElements(), 9) << "the other nine elements of the new column";
  ASSERT_EQ(sheet.SlotCount(), 210u);
  for (unsigned slot = 0; slot < 210; ++slot) EXPECT_NE(sheet.ElementInSlot(slot), nullptr) << slot;
}

// An evaluation keeps addresses into the value stores: none of its elements
// waits, even inside a batch, and none made meanwhile waits.
TEST(ElementBatches, NoElementWaitsWhileAddressesAreKept) {
  Line array;
  growBeforeTheFirst(array);
  const kxhost::ElementBatch batch;
  makeWaiting(array);
  {
    const kxhost::AddressesKept kept;
    expectEveryValueStored(array);
    array(49).SetValue(KX_Value(49.5, 0, 0, 0));
    ASSERT_NE(array.StoredValue(49), nullptr) << "made at once";
    EXPECT_EQ(*array.StoredValue(49), 49.5);
  }
  array(48);
  EXPECT_EQ(array.StoredValue(48), nullptr) << "waits again once no address is kept";
}

// The same in the other order a host may take: a batch opened and closed
// while addresses are kept makes none wait either.
TEST(ElementBatches, ABatchOpenedWhileAddressesAreKeptMakesNoneWait) {
  Line array;
  growBeforeTheFirst(array);
  const kxhost::AddressesKept kept;
  {
    const kxhost::ElementBatch batch;
    makeWaiting(array);
    expectEveryValueStored(array);
  }
  expectEveryValueStored(array);
}

}  // namespace arrays_test
