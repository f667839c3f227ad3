/*
 * Typed tests run the 28 multi-index bases, each dimension an integer (I) or a string (S), against
 * a reference model. ReferenceModel maps key tuples to elements and keeps each dimension's values
 * in sorted order, from which it computes row-major slots. FindRandomly draws random index tuples,
 * checks that a known element keeps its identity, and after each Find compares the whole layout
 * with the model. Worked cases then trace slot positions by hand, parse index text with
 * CreateMissingArrayElement, and check stray slots, null names, case-insensitive names, binding to
 * declared sets, and the host's grid bound. HeapWatch counts allocations and frees to check that
 * the element vector owns each element exactly once.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "frame/multi_index_bases.h"
#include "frame/templates.h"
#include "host/error.h"
#include "host/parameters.h"
#include "host/values.h"
#include "tests/frame/heap_watch.h"
#include "support/grid_bound.h"

namespace multi_index_bases_test {

// Elements come from one of the library's own arrays, so that they live on
// the host heap and go back through the library.
KX_Type* NewLibraryElement() {
  // One static array serves only as an allocator: NewElement returns an element without storing it
  // in the maker, so each element belongs to the array that takes it.
  static KX_ARRAY_I<KX_REALPARAMETER, KX_REALPARAMETER> maker;
  return static_cast<KX_Matrix&>(maker).NewElement();
}

// A concrete array over a base. It can reach the element vector, to upset
// the layout on purpose.
template <class Base>
class TestArray final : public Base {
 public:
  // Sends element creation for the base under test through the library's allocator, so HeapWatch
  // counts the element blocks.
  KX_Type* NewElement() override { return NewLibraryElement(); }
  // Exposes the base's element vector so that a test can add a slot that no index values account
  // for.
  KX_LongPtrVectorOwnsData& Slots() { return this->m_elements; }
};

// The index kinds of a base, as the types of its index values.
template <class... Kinds>
std::tuple<Kinds...> KindsOf(const KX_MultiIndexBase<Kinds...>&);
// KindsOf is only declared; decltype deduces the base's index kinds from its KX_MultiIndexBase
// parent and yields them as a tuple type.
template <class Base>
using IndexValuesOf = decltype(KindsOf(std::declval<const Base&>()));

template <class Kind>
constexpr bool kIsText = std::is_same_v<Kind, const char*>;

template <class... Kinds>
std::string LettersOf(const std::tuple<Kinds...>&) {
  return {(kIsText<Kinds> ? 'S' : 'I')...};
}

// A literal type that holds the characters, so that a string literal can serve as a template
// argument; N counts the terminating null, so text stays null-terminated.
template <std::size_t N>
struct Letters {
  constexpr Letters(const char (&letters)[N]) { std::copy_n(letters, N, text); }
  char text[N];
};

template <class B, Letters L>
struct BaseCase {
  using Base = B;
  // The pointer refers to the template argument object, which has static storage, so it stays
  // valid for the whole run.
  static constexpr const char* kLetters = L.text;
};

// The 28 bases with the kinds of their dimensions, first to last.
using AllBases = ::testing::Types<
    BaseCase<KX_BASE_II, "II">, BaseCase<KX_BASE_III, "III">, BaseCase<KX_BASE_IIII, "IIII">,
    BaseCase<KX_BASE_IIIS, "IIIS">, BaseCase<KX_BASE_IIS, "IIS">, BaseCase<KX_BASE_IISI, "IISI">,
    BaseCase<KX_BASE_IISS, "IISS">, BaseCase<KX_BASE_IS, "IS">, BaseCase<KX_BASE_ISI, "ISI">,
    BaseCase<KX_BASE_ISII, "ISII">, BaseCase<KX_BASE_ISIS, "ISIS">, BaseCase<KX_BASE_ISS, "ISS">,
    BaseCase<KX_BASE_ISSI, "ISSI">, BaseCase<KX_BASE_ISSS, "ISSS">, BaseCase<KX_BASE_SI, "SI">,
    BaseCase<KX_BASE_SII, "SII">, BaseCase<KX_BASE_SIII, "SIII">, BaseCase<KX_BASE_SIIS, "SIIS">,
    BaseCase<KX_BASE_SIS, "SIS">, BaseCase<KX_BASE_SISI, "SISI">, BaseCase<KX_BASE_SISS, "SISS">,
    BaseCase<KX_BASE_SS, "SS">, BaseCase<KX_BASE_SSI, "SSI">, BaseCase<KX_BASE_SSII, "SSII">,
    BaseCase<KX_BASE_SSIS, "SSIS">, BaseCase<KX_BASE_SSS, "SSS">, BaseCase<KX_BASE_SSSI, "SSSI">,
    BaseCase<KX_BASE_SSSS, "SSSS">>;

// Names each typed instantiation after its letters rather than after its position in the list.
struct BaseCaseName {
  template <class Case>
  static std::string GetName(int) {
    return Case::kLetters;
  }
};

// ------------------------------------------------------------ reference model

std::string Lower(std::string text) {
  // The cast to unsigned char avoids passing a negative char to tolower, which the standard leaves
  // undefined.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// An index value as the model keeps it: integers as numbers, names in lower
// case, since a string dimension does not tell names apart by case.
std::string KeyPart(int value) { return std::to_string(value); }
// Lower-casing makes "Alpha" and "ALPHA" the same key, as they are in a string dimension.
std::string KeyPart(const char* value) { return Lower(value); }

// Integer parts are compared as numbers, so the values run -3, 0, 5, 11 instead of the text order
// "-3", "0", "11", "5"; names are compared as their lower-cased text.
struct DimensionOrder {
  bool text;
  bool operator()(const std::string& a, const std::string& b) const {
    return text ? a < b : std::stoi(a) < std::stoi(b);
  }
};

using Key = std::vector<std::string>;

// Index tuples to elements; the values present per dimension in their order.
class ReferenceModel {
 public:
  // One ordered set per dimension, numeric or text as the letter says.
  explicit ReferenceModel(const std::string& letters) {
    for (char letter : letters) m_values.emplace_back(DimensionOrder{letter == 'S'});
  }

  KX_Type* Lookup(const Key& key) const {
    auto it = m_elements.find(key);
    return it == m_elements.end() ? nullptr : it->second;
  }
  void Add(const Key& key, KX_Type* element) {
    // Add overwrites the element for a repeated key; the sets take each dimension's value once.
    m_elements[key] = element;
    for (std::size_t k = 0; k < key.size(); ++k) m_values[k].insert(key[k]);
  }
  const std::map<Key, KX_Type*>& Elements() const { return m_elements; }
  std::vector<std::string> Values(std::size_t k) const { return {m_values[k].begin(), m_values[k].end()}; }
  // The product of the value counts: an empty model gives 0, which matches a fresh array's slot
  // count.
  unsigned GridSize() const {
    unsigned size = 1;
    for (const auto& values : m_values) size *= static_cast<unsigned>(values.size());
    return size;
  }
  // Row-major, last index fastest.
  unsigned SlotOf(const Key& key) const {
    unsigned slot = 0;
    for (std::size_t k = 0; k < key.size(); ++k) {
      // Keys come from Add, so find always succeeds and the distance is the value's position in
      // its sorted set.
      const auto position = std::distance(m_values[k].begin(), m_values[k].find(key[k]));
      slot = slot * static_cast<unsigned>(m_values[k].size()) + static_cast<unsigned>(position);
    }
    return slot;
  }

 private:
  std::map<Key, KX_Type*> m_elements;
  std::vector<std::set<std::string, DimensionOrder>> m_values;
};

// Value pools: integers out of order, so that values land in front of and
// between earlier ones; names with one pair that differs only in case.
constexpr int kIntegers[] = {5, -3, 11, 0, 7};
const char* const kNames[] = {"beta", "Alpha", "ALPHA", "gamma", "b", "Delta"};

template <class Kind>
Kind RandomValue(std::mt19937& rng) {
  if constexpr (kIsText<Kind>) return kNames[rng() % std::size(kNames)];
  else return kIntegers[rng() % std::size(kIntegers)];
}

template <class Case>
class MultiIndexBaseTest : public ::testing::Test {
 protected:
  using Base = typename Case::Base;
  using Array = TestArray<Base>;
  using Values = IndexValuesOf<Base>;

  // Applies over a default Values only to get its kinds as a pack; a braced list evaluates left to
  // right, so a seed always draws the values in the same order.
  static Values RandomValues(std::mt19937& rng) {
    return std::apply([&](auto... kinds) { return Values{RandomValue<decltype(kinds)>(rng)...}; },
                      Values{});
  }
  static Key KeyOf(const Values& values) {
    return std::apply([](auto... value) { return Key{KeyPart(value)...}; }, values);
  }
  static KX_Type* Find(Array& array, const Values& values) {
    return std::apply([&](auto... value) { return array.Find(value...); }, values);
  }

  // Fills an array by random Finds, recording each element in the model.
  static void FindRandomly(Array& array, ReferenceModel& model, unsigned seed, int finds) {
    std::mt19937 rng(seed);
    for (int step = 0; step < finds; ++step) {
      const Values values = RandomValues(rng);
      const Key key = KeyOf(values);
      // The lookup comes before Find: if the model already knew the key, Find must return that
      // same pointer even after the grid has grown.
      KX_Type* known = model.Lookup(key);
      KX_Type* found = Find(array, values);
      ASSERT_NE(found, nullptr);
      if (known != nullptr) {
        ASSERT_EQ(found, known) << "an element changed identity";
      }
      model.Add(key, found);
      // ASSERT_NO_FATAL_FAILURE stops the loop once the layout check has failed fatally.
      ASSERT_NO_FATAL_FAILURE(ExpectLayout(array, model));
    }
  }

  static void ExpectLayout(const Array& array, const ReferenceModel& model) {
    ASSERT_EQ(array.SlotCount(), model.GridSize());
    for (int k = 0; k < array.Dimensions(); ++k) {
      const KX_SetValue& present = array.IndexValues(k);
      std::vector<std::string> values;
      // String values are compared lower-cased because the array keeps a name's first spelling;
      // integers are compared as decimal text in numeric order.
      if (present.IsStringSet()) {
        for (const std::string& name : present.Strings()) values.push_back(Lower(name));
      } else {
        for (int value : present.Integers()) values.push_back(std::to_string(value));
      }
      EXPECT_EQ(values, model.Values(static_cast<std::size_t>(k))) << "dimension " << k;
    }
    // Every known element must sit at its row-major slot.
    for (const auto& [key, element] : model.Elements())
      ASSERT_EQ(array.ElementInSlot(model.SlotOf(key)), element) << "element out of place";
    // No other slot may hold an element, so a Find must create only the element it was asked for.
    unsigned created = 0;
    for (unsigned slot = 0; slot < array.SlotCount(); ++slot)
      if (array.ElementInSlot(slot) != nullptr) ++created;
    EXPECT_EQ(created, model.Elements().size());
  }

  static std::vector<KX_Type*> SlotsOf(const Array& array) {
    std::vector<KX_Type*> slots;
    for (unsigned slot = 0; slot < array.SlotCount(); ++slot) slots.push_back(array.ElementInSlot(slot));
    return slots;
  }
};

TYPED_TEST_SUITE(MultiIndexBaseTest, AllBases, BaseCaseName);

TYPED_TEST(MultiIndexBaseTest, DimensionsHaveTheKindsTheNameGives) {
  using Base = typename TypeParam::Base;
  EXPECT_EQ(LettersOf(IndexValuesOf<Base>{}), TypeParam::kLetters);
  TestArray<Base> array;
  EXPECT_EQ(array.Dimensions(), static_cast<int>(std::string(TypeParam::kLetters).size()));
  for (int k = 0; k < array.Dimensions(); ++k) {
    EXPECT_EQ(array.IndexValues(k).IsStringSet(), TypeParam::kLetters[k] == 'S');
    EXPECT_EQ(array.IndexValues(k).SetSize(), 0);
    EXPECT_EQ(array.DeclaredSet(k), nullptr);
  }
  EXPECT_EQ(array.SlotCount(), 0u);
  EXPECT_EQ(array.NewElements(), 0);
}

TYPED_TEST(MultiIndexBaseTest, FindGrowsTheGridAndKeepsEveryElementInPlace) {
  for (unsigned seed : {1u, 2u, 3u}) {
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    HeapWatch heap;
    {
      typename TestFixture::Array array;
      ReferenceModel model(TypeParam::kLetters);
      ASSERT_NO_FATAL_FAILURE(TestFixture::FindRandomly(array, model, seed, 60));
      // Growing the grid allocates nothing beyond the elements found, and the new slots stay
      // empty.
      EXPECT_EQ(heap.Allocations(), static_cast<long long>(model.Elements().size()));

      // NewElements fills exactly the empty slots, then finds none.
      const std::vector<KX_Type*> before = TestFixture::SlotsOf(array);
      const auto empty = static_cast<int>(std::count(before.begin(), before.end(), nullptr));
      EXPECT_EQ(array.NewElements(), empty);
      const std::vector<KX_Type*> after = TestFixture::SlotsOf(array);
      ASSERT_EQ(after.size(), before.size());
      for (std::size_t slot = 0; slot < after.size(); ++slot) {
        EXPECT_NE(after[slot], nullptr);
        if (before[slot] != nullptr) {
          EXPECT_EQ(after[slot], before[slot]);
        }
      }
      EXPECT_EQ(array.NewElements(), 0);
      // Once every slot is filled there is one allocation per slot.
      EXPECT_EQ(heap.Allocations(), static_cast<long long>(array.SlotCount()));
    }
    // The element vector owns its elements: each block goes back once.
    EXPECT_EQ(heap.Frees(), heap.Allocations());
    EXPECT_EQ(heap.LiveBlocks(), 0);
  }
}

TYPED_TEST(MultiIndexBaseTest, CopiesKeepTheIndexValuesWithEmptySlots) {
  typename TestFixture::Array array;
  ReferenceModel model(TypeParam::kLetters);
  ASSERT_NO_FATAL_FAILURE(TestFixture::FindRandomly(array, model, 7, 12));

  // The assigned array first gets an element of its own, so the assignment must replace state that
  // already exists.
  typename TestFixture::Array copied(array);
  typename TestFixture::Array assigned;
  std::mt19937 rng(99);
  TestFixture::Find(assigned, TestFixture::RandomValues(rng));
  assigned = array;
  for (const auto* copy : {&copied, &assigned}) {
    ASSERT_EQ(copy->SlotCount(), array.SlotCount());
    for (int k = 0; k < array.Dimensions(); ++k) {
      // The copies carry equal index values in separate objects, and every slot starts empty:
      // elements are not shared or copied.
      EXPECT_TRUE(copy->IndexValues(k) == array.IndexValues(k));
      EXPECT_NE(&copy->IndexValues(k), &array.IndexValues(k));
    }
    for (unsigned slot = 0; slot < copy->SlotCount(); ++slot) EXPECT_EQ(copy->ElementInSlot(slot), nullptr);
  }
  // The copy fills its own slots; the original's layout must come through the copy unchanged.
  EXPECT_EQ(copied.NewElements(), static_cast<int>(array.SlotCount()));
  ASSERT_NO_FATAL_FAILURE(TestFixture::ExpectLayout(array, model));
}

// ------------------------------------------------------------- worked cases

using ArrayII = TestArray<KX_BASE_II>;

std::string IndexTextOfSlot(const KX_Matrix& array, unsigned slot) {
  const KX_Type* element = array.ElementInSlot(slot);
  // "empty" marks a null slot.
  return element != nullptr ? array.ElementIndexText(element) : "empty";
}

TEST(MultiIndexBaseWorkedCases, FirstFindLaysOneSlot) {
  ArrayII array;
  KX_Type* element = array.Find(3, 7);
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(array.IndexValues(0).Integers(), std::vector<int>{3});
  EXPECT_EQ(array.IndexValues(1).Integers(), std::vector<int>{7});
  EXPECT_EQ(array.SlotCount(), 1u);
  EXPECT_EQ(array.ElementInSlot(0), element);
  // ElementIndexText joins the index values with commas and no spaces.
  EXPECT_EQ(array.ElementIndexText(element), "3,7");
}

TEST(MultiIndexBaseWorkedCases, FindingAPresentElementChangesNothing) {
  ArrayII array;
  KX_Type* element = array.Find(3, 7);
  // (1,5) adds a value to both dimensions, which gives 2 x 2 = 4 slots.
  array.Find(1, 5);
  HeapWatch heap;
  EXPECT_EQ(array.Find(3, 7), element);
  EXPECT_EQ(array.SlotCount(), 4u);
  // A present element is returned without any allocation.
  EXPECT_EQ(heap.Allocations(), 0);
}

TEST(MultiIndexBaseWorkedCases, InsertedValuesKeepTheRowMajorLayout) {
  ArrayII array;
  KX_Type* e37 = array.Find(3, 7);
  // Dimension 0 becomes {1, 3}, so (1,7) goes in front of (3,7).
  KX_Type* e17 = array.Find(1, 7);
  // Dimension 1 becomes {5, 7}; row-major order puts (1,5), (1,7), (3,5) and (3,7) in slots 0 to
  // 3.
  KX_Type* e35 = array.Find(3, 5);
  ASSERT_EQ(array.SlotCount(), 4u);
  EXPECT_EQ(array.ElementInSlot(0), nullptr);  // (1,5)
  EXPECT_EQ(array.ElementInSlot(1), e17);
  EXPECT_EQ(array.ElementInSlot(2), e35);
  EXPECT_EQ(array.ElementInSlot(3), e37);

  // Only the slot for (1,5) is empty.
  EXPECT_EQ(array.NewElements(), 1);
  EXPECT_EQ(IndexTextOfSlot(array, 0), "1,5");
  EXPECT_EQ(array.NewElements(), 0);
}

TEST(MultiIndexBaseWorkedCases, ValuesMissingFromSeveralDimensionsAtOnce) {
  TestArray<KX_BASE_III> array;
  KX_Type* first = array.Find(5, 5, 5);
  KX_Type* second = array.Find(1, 9, 0);
  ASSERT_EQ(array.SlotCount(), 8u);
  // Values {1,5} x {5,9} x {0,5}: (5,5,5) at positions (1,0,1), (1,9,0) at (0,1,0).
  EXPECT_EQ(array.ElementInSlot(5), first);
  EXPECT_EQ(array.ElementInSlot(2), second);
}

TEST(MultiIndexBaseWorkedCases, CreateMissingArrayElementFromTheIndexList) {
  ArrayII array;
  // The text is the index list after its opening parenthesis and must end with the closing one;
  // the unterminated text below creates nothing.
  array.CreateMissingArrayElement("4,7)");
  ASSERT_EQ(array.SlotCount(), 1u);
  EXPECT_EQ(IndexTextOfSlot(array, 0), "4,7");
  EXPECT_EQ(array.Find(4, 7), array.ElementInSlot(0));

  ArrayII unterminated;
  unterminated.CreateMissingArrayElement("4,7");
  EXPECT_EQ(unterminated.SlotCount(), 0u);
}

// ------------------------------------------------------ element names as text

struct NameCase {
  std::string text;
  std::string created;  // the index text of the element created; "" for none
};

// The element that an index list creates in a new array, as index text; ""
// when it creates nothing, in which case no index value may have been added.
template <class Base>
std::string CreatedFrom(const char* text) {
  TestArray<Base> array;
  HeapWatch heap;
  array.CreateMissingArrayElement(text);
  // Text that creates nothing must not leave an index value behind or allocate, so parsing has to
  // finish before the array changes.
  if (array.SlotCount() == 0) {
    for (int k = 0; k < array.Dimensions(); ++k) EXPECT_EQ(array.IndexValues(k).SetSize(), 0);
    EXPECT_EQ(heap.Allocations(), 0);
    return "";
  }
  EXPECT_EQ(array.SlotCount(), 1u);
  return IndexTextOfSlot(array, 0);
}

template <class Base>
void ExpectNames(const std::vector<NameCase>& cases) {
  for (const NameCase& c : cases) {
    SCOPED_TRACE("text: " + c.text);
    EXPECT_EQ(CreatedFrom<Base>(c.text.c_str()), c.created);
  }
  // A null text also creates nothing.
  EXPECT_EQ(CreatedFrom<Base>(nullptr), "");
}

const std::string k127(127, 'n');  // the longest name the host's reader takes
const std::string k128(128, 'n');
const std::string k200(200, 'n');

// Spaces around values are allowed; a wrong count, an empty part, a non-integer, a decimal or an
// eleven-digit value all create nothing.
TEST(CreateMissingArrayElement, IntegerIndices) {
  ExpectNames<KX_BASE_II>({
      {"4,7)", "4,7"},
      {" 4 , 7 )", "4,7"},
      {"-4,-7)", "-4,-7"},
      {"4,7", ""},
      {"4)", ""},
      {"4,7,9)", ""},
      {"4,)", ""},
      {",7)", ""},
      {"x,7)", ""},
      {"4,7.5)", ""},
      {"99999999999,7)", ""},
      {"", ""},
  });
}

// Quotes are removed from a name, and inside them a comma or ")" belongs to the name; an empty
// name, a name where an integer belongs, and a name longer than 127 characters all create nothing.
TEST(CreateMissingArrayElement, IntegerAndStringIndices) {
  ExpectNames<KX_BASE_IS>({
      {"4,Alpha)", "4,Alpha"},
      {"4,\"Alpha\")", "4,Alpha"},
      {" 4 , Alpha )", "4,Alpha"},
      {"-4,Alpha)", "-4,Alpha"},
      {"4,\"a,b)\")", "4,a,b)"},
      {"4,Alpha", ""},
      {"4,)", ""},
      {"4,\"\")", ""},
      {"Alpha,4)", ""},
      {"4," + k127 + ")", "4," + k127},
      {"4," + k128 + ")", ""},
      {"4," + k200 + ")", ""},
  });
  // A space does not separate two values: "Alpha 7)" creates nothing.
  ExpectNames<KX_BASE_SI>({
      {"Alpha,7)", "Alpha,7"},
      {"Alpha , -7)", "Alpha,-7"},
      {"Alpha,7", ""},
      {"Alpha,x)", ""},
      {"Alpha 7)", ""},
      {k200 + ",7)", ""},
  });
}

// Each string dimension enforces the length limit separately: two 127-character names pass, while
// one 200-character name in any position fails.
TEST(CreateMissingArrayElement, StringIndices) {
  ExpectNames<KX_BASE_SS>({
      {"x,y)", "x,y"},
      {"\"x\",\"y\")", "x,y"},
      {"x,y", ""},
      {",y)", ""},
      {"x,)", ""},
      {k200 + ",y)", ""},
      {"x," + k200 + ")", ""},
      {k127 + "," + k127 + ")", k127 + "," + k127},
  });
  ExpectNames<KX_BASE_ISIS>({
      {"1,a,2,b)", "1,a,2,b"},
      {"1,a,2,b", ""},
      {"1,a,2," + k200 + ")", ""},
  });
}

// ------------------------------------------------------- robustness and sets

TEST(MultiIndexBase, SlotsThatDoNotMatchTheIndexValuesAreLeftAlone) {
  ArrayII array;
  KX_Type* element = array.Find(1, 1);
  // The grid is one value by one value, yet there are now two slots.
  array.Slots().AddNullEntries(1, 1, 1);  // a stray slot: two slots for one combination
  ASSERT_EQ(array.SlotCount(), 2u);
  HeapWatch heap;
  // When the slots do not match the index values, NewElements, Find and the value sets all stay
  // untouched, and nothing is allocated.
  EXPECT_EQ(array.NewElements(), 0);
  EXPECT_EQ(array.Find(2, 2), nullptr);
  EXPECT_EQ(array.IndexValues(0).SetSize(), 1);
  EXPECT_EQ(array.IndexValues(1).SetSize(), 1);
  EXPECT_EQ(array.SlotCount(), 2u);
  EXPECT_EQ(array.ElementInSlot(0), element);
  EXPECT_EQ(heap.Allocations(), 0);
}

TEST(MultiIndexBase, ANullNameFindsNothingAndChangesNothing) {
  TestArray<KX_BASE_IS> array;
  array.Find(1, "a");
  // A null name yields null and does not add its integer value to the first dimension either.
  EXPECT_EQ(array.Find(2, nullptr), nullptr);
  EXPECT_EQ(array.IndexValues(0).SetSize(), 1);
  EXPECT_EQ(array.SlotCount(), 1u);
}

TEST(MultiIndexBase, NamesDifferingOnlyInCaseNameOneElement) {
  TestArray<KX_BASE_SS> array;
  KX_Type* element = array.Find("Alpha", "beta");
  // Case-insensitive names find the element made first, and the dimension keeps the spelling it
  // was first given.
  EXPECT_EQ(array.Find("ALPHA", "Beta"), element);
  EXPECT_EQ(array.SlotCount(), 1u);
  array.Find("b", "a");
  EXPECT_EQ(array.IndexValues(0).Strings(), (std::vector<std::string>{"Alpha", "b"}));
  EXPECT_EQ(array.IndexValues(1).Strings(), (std::vector<std::string>{"a", "beta"}));
}

KX_Value SetValue(const KX_SetValue& set) { return KX_Value(set, 0u, 0u, 0u); }

TEST(MultiIndexBase, SetDimBindsTheDeclaredSetsAndFollowsThem) {
  KX_INTEGERSET numbers, otherNumbers;
  KX_STRINGSET names;
  TestArray<KX_BASE_IS> array;
  // SetDim binds one declared set per dimension, in order.
  array.SetDim(numbers, names);
  EXPECT_EQ(array.DeclaredSet(0), &numbers);
  EXPECT_EQ(array.DeclaredSet(1), &names);

  // The array follows its sets: an element for every combination.
  numbers.Fix(SetValue(KX_IntSetValue(1, 2)));
  names.Fix(SetValue(KX_StrSetValue("x\"y\"")));
  // Fixing both sets grows the grid to every combination, 2 x 2, and creates an element in each
  // slot.
  EXPECT_EQ(array.SlotCount(), 4u);
  for (unsigned slot = 0; slot < 4; ++slot) EXPECT_NE(array.ElementInSlot(slot), nullptr);
  EXPECT_EQ(IndexTextOfSlot(array, 1), "1,y");

  // Rebinding drops the old set: its changes no longer reach the array.
  array.SetDim(otherNumbers, names);
  EXPECT_EQ(array.DeclaredSet(0), &otherNumbers);
  // The old set is unbound, so fixing it changes nothing.
  numbers.Fix(SetValue(KX_IntSetValue(1, 5)));
  EXPECT_EQ(array.SlotCount(), 4u);
  otherNumbers.Fix(SetValue(KX_IntSetValue(3, 3)));
  // The value 3 joins the kept values 1 and 2, which gives 3 x 2 = 6 slots.
  EXPECT_EQ(array.SlotCount(), 6u);
}


// ------------------------------------------------------------- grid bound

using testing_limits::GridBound;

// The host's error a change of the sets raised, or "".
std::string ErrorOf(const std::function<void()>& change) {
  // Returns the error's text, or "" when the change raised nothing.
  try {
    change();
    return "";
  } catch (const kxhost::DriverError& error) {
    return error.what();
  }
}

// Following its sets, an array whose grid would pass the host's bound is
// refused before any of it is made. The grid is every combination of each
// dimension's index values with the members they lack, not of the sets'
// members alone: index values stay once added.
TEST(MultiIndexBase, AGridPastTheHostsBoundIsRefusedBeforeAnyOfItIsMade) {
  using Ranges = std::pair<std::pair<int, int>, std::pair<int, int>>;
  struct Case {
    const char* what;
    long long bound;
    std::vector<Ranges> steps;  // the two sets' ranges, fixed in turn
    const char* refused;        // the grid named, or "" when it is built
    unsigned slots;             // after the steps
  };
  // In the third case, 10 x 5 = 50 slots are built first; the second set then adds 6 to 15 to the
  // kept values 1 to 5, which makes 10 x 15 = 150 > 100 and is refused, so the 50 stay. In the
  // fourth, a set without members makes fixing the first set to 1 to 20 neither grow the grid nor
  // raise an error.
  const Case cases[] = {
      {"at the bound", 100, {{{1, 10}, {1, 10}}}, "", 100},
      {"one past it", 99, {{{1, 10}, {1, 10}}}, "10 x 10", 0},
      {"past it with the values kept", 100, {{{1, 10}, {1, 5}}, {{1, 10}, {6, 15}}}, "10 x 15", 50},
      {"a set without members makes nothing", 50, {{{1, 10}, {1, 5}}, {{1, 10}, {1, 0}}, {{1, 20}, {1, 0}}}, "", 50},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GridBound bound(c.bound);
    KX_INTEGERSET first, second;
    ArrayII array;
    array.SetIdentity(nullptr, "GRID");
    array.SetDim(first, second);
    std::string error;
    long long allocations = 0;
    for (const auto& [x, y] : c.steps) {
      // The slot count before this step, for comparison with the count after a refusal.
      const unsigned slots = array.SlotCount();
      HeapWatch heap;
      error = ErrorOf([&] {
        first.Fix(SetValue(KX_IntSetValue(x.first, x.second)));
        second.Fix(SetValue(KX_IntSetValue(y.first, y.second)));
      });
      // The first refusal ends the steps; everything allocated during that step is recorded and
      // must be 0.
      if (!error.empty()) {
        allocations = heap.Allocations();
        EXPECT_EQ(array.SlotCount(), slots) << "the array is left as it was";
        break;
      }
    }
    // Cases that build their grid expect no error.
    EXPECT_EQ(error, *c.refused ? "GRID: its index sets make a grid of " + std::string(c.refused) +
                                      " elements, more than the host builds (" + std::to_string(c.bound) + ")"
                                : "");
    EXPECT_EQ(allocations, 0);
    EXPECT_EQ(array.SlotCount(), c.slots);
  }
}

// Four dimensions of 65,536 values each: the grid, 2^64 combinations, is
// counted without overflow.
TEST(MultiIndexBase, AGridPastEveryIntegerIsRefused) {
  // 65536^4 is 2^64, one more than a 64-bit unsigned count holds, so a count that wrapped would
  // read 0 and pass the bound.
  KX_INTEGERSET sets[4];
  TestArray<KX_BASE_IIII> array;
  array.SetIdentity(nullptr, "GRID");
  array.SetDim(sets[0], sets[1], sets[2], sets[3]);
  HeapWatch heap;
  const std::string error = ErrorOf([&] {
    for (KX_INTEGERSET& set : sets) set.Fix(SetValue(KX_IntSetValue(0, 65535)));
  });
  EXPECT_EQ(error, "GRID: its index sets make a grid of 65536 x 65536 x 65536 x 65536 elements, more than the "
                   "host builds (10000000)");
  // Refused before any of it is made: no allocation and no slot.
  EXPECT_EQ(heap.Allocations(), 0);
  EXPECT_EQ(array.SlotCount(), 0u);
}

}  // namespace multi_index_bases_test
