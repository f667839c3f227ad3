/*
 * Typed tests run one body over each host-element array template with one, two or three integer
 * indices, checking the array against its base, its type ids, how it creates, stores and frees
 * elements, and how it fails. ArrayCase bundles the array, its base, its element type and its
 * index count. The fixture's At, Find and Power turn one integer into an index tuple of the right
 * arity, so each test body fits every case. HeapWatch counts host-heap allocations, frees and
 * refusals from the point it is made, and InjectedHeapFailure makes the heap refuse for its scope.
 * Failures must end in null or in the host's DriverError, never in a bad reference.
 */
#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

#include "frame/multi_index_arrays.h"
#include "frame/templates.h"
#include "host/error.h"
#include "host/parameters.h"
#include "host/references.h"
#include "tests/frame/heap_watch.h"

namespace array_templates_test {

// kIndices must equal the array's Dimensions(), which StandsOnItsBase checks; it also picks the At
// and Find branch used for the case.
template <class A, class B, class E, int N>
struct ArrayCase {
  using Array = A;
  using Base = B;
  using Element = E;
  static constexpr int kIndices = N;
};

// The array instances over host element types: array, base, element created.
using HostElementArrays = ::testing::Types<
    ArrayCase<KX_ARRAY_I<KX_REALPARAMETER, KX_REALPARAMETER>, KX_BASE_I, KX_REALPARAMETER, 1>,
    ArrayCase<KX_ARRAY_I<KX_REALVARIABLE, KX_REALVARIABLE>, KX_BASE_I, KX_REALVARIABLE, 1>,
    ArrayCase<KX_ARRAY_I<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>, KX_BASE_I,
              KX_PARTIALDERIVATIVE, 1>,
    ArrayCase<KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE>, KX_BASE_II, KX_REALVARIABLE, 2>,
    ArrayCase<KX_ARRAY_II<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>, KX_BASE_II,
              KX_PARTIALDERIVATIVE, 2>,
    ArrayCase<KX_ARRAY_III<KX_REALVARIABLE, KX_REALVARIABLE>, KX_BASE_III, KX_REALVARIABLE, 3>,
    ArrayCase<KX_ARRAY_III<KX_PARTIALDERIVATIVE, KX_PARTIALDERIVATIVE>, KX_BASE_III,
              KX_PARTIALDERIVATIVE, 3>>;

template <class Case>
class ArrayTemplateTest : public ::testing::Test {
 protected:
  using Array = typename Case::Array;
  using Element = typename Case::Element;

  // The element at (i), (i, i+1) or (i, i+1, i+2), through operator() and
  // through the base's Find.
  static Element& At(Array& array, int i) {
    // if constexpr instantiates only the call that fits the array's arity, since the others would
    // not compile for it; i = 3 gives (3), (3, 4) or (3, 4, 5).
    if constexpr (Case::kIndices == 1) return array(i);
    else if constexpr (Case::kIndices == 2) return array(i, i + 1);
    else return array(i, i + 1, i + 2);
  }
  // Returns the base's KX_Type pointer rather than a typed reference, so a refused allocation
  // shows as null instead of throwing.
  static KX_Type* Find(Array& array, int i) {
    if constexpr (Case::kIndices == 1) return array.Find(i);
    else if constexpr (Case::kIndices == 2) return array.Find(i, i + 1);
    else return array.Find(i, i + 1, i + 2);
  }
  // Distinct i give distinct values in every dimension, so after b such calls the grid holds b to
  // the power kIndices slots; b = 2 with three indices gives 8.
  static unsigned Power(unsigned base) {
    unsigned result = 1;
    for (int k = 0; k < Case::kIndices; ++k) result *= base;
    return result;
  }
};

TYPED_TEST_SUITE(ArrayTemplateTest, HostElementArrays);

TYPED_TEST(ArrayTemplateTest, StandsOnItsBase) {
  // The extra parentheses keep the comma in the template arguments from splitting the macro's
  // arguments.
  EXPECT_TRUE((std::is_base_of_v<typename TypeParam::Base, typename TestFixture::Array>));
  typename TestFixture::Array array;
  EXPECT_EQ(array.Dimensions(), TypeParam::kIndices);
}

TYPED_TEST(ArrayTemplateTest, TypeIdsAreTheMatrixId) {
  KX_External<typename TestFixture::Array> reference;
  KX_Virtual<typename TestFixture::Array> holder;
  EXPECT_STREQ(static_cast<KX_ExternalBase&>(reference).ExternalTypeName(), KX_Matrix::KX_ContainerId());
  EXPECT_STREQ(static_cast<KX_VirtualBase&>(holder).VirtualBaseType(), KX_Matrix::KX_ContainerId());
}

TYPED_TEST(ArrayTemplateTest, NewDefaultVirtualIsAnEmptyArray) {
  KX_Virtual<typename TestFixture::Array> holder;
  HeapWatch heap;
  // The holder hands back a new array that nobody references yet (reference count 0), so the test
  // owns it and must delete it.
  KX_Type* made = static_cast<KX_VirtualBase&>(holder).NewDefaultVirtual();
  auto* array = dynamic_cast<typename TestFixture::Array*>(made);
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->SlotCount(), 0u);
  for (int k = 0; k < array->Dimensions(); ++k) {
    EXPECT_EQ(array->DeclaredSet(k), nullptr);
    EXPECT_EQ(array->IndexValues(k).SetSize(), 0);
  }
  EXPECT_EQ(made->RefCount(), 0u);
  // Exactly one allocation, the array itself: an empty array creates no elements up front.
  EXPECT_EQ(heap.Allocations(), 1);
  delete made;
  EXPECT_EQ(heap.Frees(), 1);
}

TYPED_TEST(ArrayTemplateTest, NewElementCreatesAnElementWithoutAReference) {
  using Element = typename TestFixture::Element;
  typename TestFixture::Array array;
  HeapWatch heap;
  KX_Type* made = static_cast<KX_Matrix&>(array).NewElement();
  ASSERT_NE(dynamic_cast<Element*>(made), nullptr);
  // Skipped when the element type is KX_PARTIALDERIVATIVE itself; otherwise a partial derivative
  // would pass the cast above as a wrong element.
  if constexpr (!std::is_same_v<Element, KX_PARTIALDERIVATIVE>) {
    EXPECT_EQ(dynamic_cast<KX_PARTIALDERIVATIVE*>(made), nullptr);
  }
  EXPECT_EQ(made->RefCount(), 0u);
  EXPECT_EQ(array.SlotCount(), 0u);  // the host stores elements, not NewElement
  EXPECT_EQ(heap.Allocations(), 1);
  delete made;  // released by the library's deallocation, from this side too
  EXPECT_EQ(heap.Frees(), 1);
}

TYPED_TEST(ArrayTemplateTest, DereferenceAndValueAreTheArrayItself) {
  typename TestFixture::Array array;
  EXPECT_EQ(&*array, &array);
  EXPECT_EQ(&array.v(), &array);
}

TYPED_TEST(ArrayTemplateTest, IndexingAddsTheValuesAndCreatesTheElement) {
  typename TestFixture::Array array;
  // The first access adds one value per dimension and creates the element in the only slot.
  auto& element = TestFixture::At(array, 3);
  EXPECT_EQ(&element, TestFixture::Find(array, 3));
  EXPECT_EQ(array.SlotCount(), 1u);
  EXPECT_EQ(array.IndexValues(0).Integers(), std::vector<int>{3});
  EXPECT_EQ(&TestFixture::At(array, 3), &element);

  // i = 1 adds a value in front of each dimension's existing one, so 1 sorts before 3, and the
  // element made first must keep its identity.
  auto& other = TestFixture::At(array, 1);
  EXPECT_NE(&other, &element);
  // With two indices the values become {1, 3} and {2, 4}, giving 2 x 2 = 4 slots, though only two
  // of them hold elements.
  EXPECT_EQ(array.SlotCount(), TestFixture::Power(2));
  EXPECT_EQ(array.IndexValues(0).Integers(), (std::vector<int>{1, 3}));
  EXPECT_EQ(TestFixture::Find(array, 3), &element);
}

TYPED_TEST(ArrayTemplateTest, EveryElementIsFreedOnceWhenTheArrayGoes) {
  HeapWatch heap;
  {
    typename TestFixture::Array array;
    // Three distinct i give three values per dimension; NewElements fills every empty slot, so
    // allocations equal 3^N, for example 9 with two indices.
    for (int i = 0; i < 3; ++i) TestFixture::At(array, i);
    array.NewElements();
    EXPECT_EQ(heap.Allocations(), static_cast<long long>(TestFixture::Power(3)));
  }
  // Leaving the scope destroys the array, which must free each of its elements exactly once.
  EXPECT_EQ(heap.Frees(), heap.Allocations());
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

// Element access where the heap refuses the element, or the array is at the
// host's grid bound, ends in the host's error naming the array: never a
// reference through null.
TYPED_TEST(ArrayTemplateTest, IndexingRaisesTheHostsErrorWhenNoElementCanBeMade) {
  typename TestFixture::Array array;
  // The name "GRID" is the prefix the host's error message must carry.
  array.SetIdentity(nullptr, "GRID");
  HeapWatch heap;
  try {
    // refuseAll lives only inside the try block, so unwinding ends the refusal before the catch
    // runs and the retry below can allocate.
    InjectedHeapFailure refuseAll;
    TestFixture::At(array, 1);
    ADD_FAILURE() << "no error raised";
  } catch (const kxhost::DriverError& error) {
    // rfind from position 0 finds a match only at the start, so this checks that the message
    // begins with the text.
    EXPECT_EQ(std::string(error.what()).rfind("GRID: no element for the index asked: the host heap refused it", 0), 0u)
        << error.what();
  }
  // The refused access kept its index values and empty slot, so this retry creates the element in
  // place without adding a slot.
  EXPECT_EQ(&TestFixture::At(array, 1), TestFixture::Find(array, 1)) << "served again once the heap gives";

  // The bound equals the single slot held now; At(2) would add one value per dimension and need
  // 2^N slots, which passes it.
  kxhost::setGridBound(static_cast<long long>(array.SlotCount()));
  try {
    TestFixture::At(array, 2);
    ADD_FAILURE() << "no error raised";
  } catch (const kxhost::DriverError& error) {
    EXPECT_NE(std::string(error.what()).find("the most elements the host builds"), std::string::npos) << error.what();
  }
  kxhost::setGridBound(0);
  EXPECT_NE(TestFixture::Find(array, 1), nullptr) << "the elements made before stay";
  // Only the injected refusal counts here: the grid-bound error is raised without asking the heap
  // for anything.
  EXPECT_EQ(heap.Refused(), 1);
}

TYPED_TEST(ArrayTemplateTest, AHolderWithoutItsInstanceRaisesTheHostsError) {
  KX_Virtual<typename TestFixture::Array> holder;
  HeapWatch heap;
  InjectedHeapFailure refuseAll;
  // Dereferencing a holder creates its array on demand; when the heap refuses, this must throw
  // instead of yielding a reference through null.
  EXPECT_THROW(*holder, kxhost::DriverError);
}

TYPED_TEST(ArrayTemplateTest, AHoldersDefaultArrayAndItsElementsAreFreedOnce) {
  HeapWatch heap;
  {
    KX_Virtual<typename TestFixture::Array> holder;
    // The first dereference allocates the default array; the two accesses with distinct i add one
    // element each, which makes three allocations in all.
    auto& held = *holder;
    TestFixture::At(held, 2);
    TestFixture::At(held, 5);
    // Later dereferences return the same array rather than making a new one.
    EXPECT_EQ(&*holder, &held);
    EXPECT_EQ(heap.Allocations(), 3);
  }
  EXPECT_EQ(heap.Frees(), 3);
  EXPECT_EQ(heap.LiveBlocks(), 0);
}

TYPED_TEST(ArrayTemplateTest, ARefusedAllocationCreatesNothing) {
  typename TestFixture::Array array;
  KX_Virtual<typename TestFixture::Array> holder;
  HeapWatch heap;
  {
    InjectedHeapFailure refuseAll;
    // Four refusals follow in order: the element, the default array, the element Find asks for,
    // and the single empty slot NewElements tries to fill.
    EXPECT_EQ(static_cast<KX_Matrix&>(array).NewElement(), nullptr);
    EXPECT_EQ(static_cast<KX_VirtualBase&>(holder).NewDefaultVirtual(), nullptr);
    EXPECT_EQ(TestFixture::Find(array, 1), nullptr);
    EXPECT_EQ(array.NewElements(), 0);
  }
  EXPECT_EQ(heap.Refused(), 4);
  EXPECT_EQ(heap.Allocations(), 0);
  // The index values and the empty slot remain; the element comes later.
  ASSERT_EQ(array.SlotCount(), 1u);
  EXPECT_EQ(array.ElementInSlot(0), nullptr);
  EXPECT_EQ(array.NewElements(), 1);
}

// With two successes allowed, (1,1) and (1,2) get elements; Find(2,1) grows the grid to 2 x 2 and
// its element is refused, as is NewElements' first attempt, so (2,1) and (2,2) stay empty.
TEST(MultiIndexArray, AllocationsRefusedPartWayLeaveOnlyEmptySlots) {
  HeapWatch heap;
  {
    KX_ARRAY_II<KX_REALVARIABLE, KX_REALVARIABLE> array;
    {
      InjectedHeapFailure afterTwo(2);
      EXPECT_NE(array.Find(1, 1), nullptr);
      EXPECT_NE(array.Find(1, 2), nullptr);
      EXPECT_EQ(array.Find(2, 1), nullptr);
      EXPECT_EQ(array.NewElements(), 0);
    }
    EXPECT_EQ(array.SlotCount(), 4u);
    EXPECT_EQ(array.NewElements(), 2);
    // An element created by NewElements holds the default value 0.0.
    EXPECT_EQ(array(2, 1).v(), 0.0);
  }
  EXPECT_EQ(heap.Allocations(), 4);
  EXPECT_EQ(heap.Frees(), 4);
}

}  // namespace array_templates_test
