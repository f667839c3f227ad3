#include "host/driver.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <string_view>

#include "host/arrays.h"
#include "host/heap.h"

#if defined(_WIN32)
#  include <windows.h>
#else
#  include <dlfcn.h>
#endif

namespace kxhost {

namespace {

using Factory = KX_ModelType* (*)();

void* openLibrary(const std::string& path, std::string& error) {
#if defined(_WIN32)
  HMODULE handle = LoadLibraryA(path.c_str());
  if (handle == nullptr) error = "error " + std::to_string(GetLastError());
  return reinterpret_cast<void*>(handle);
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) error = dlerror();
  return handle;
#endif
}

void closeLibrary(void* handle) {
#if defined(_WIN32)
  FreeLibrary(reinterpret_cast<HMODULE>(handle));
#else
  dlclose(handle);
#endif
}

void* findSymbol(void* handle, const std::string& name) {
#if defined(_WIN32)
  return reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle), name.c_str()));
#else
  return dlsym(handle, name.c_str());
#endif
}

std::string describe(const KX_Containable& object) {
  const std::string name = object.FullName();
  return name.empty() ? std::string("the main instance") : name;
}

// Where the path component that starts at `start` ends: at the first dot
// outside parentheses and double quotes, since an index may hold one
// ("SECTION(1.5)", "TABLE(\"a.b\")"); npos at the end of the path.
std::size_t componentEnd(const std::string& path, std::size_t start) {
  int depth = 0;
  bool quoted = false;
  for (std::size_t at = start; at < path.size(); ++at) {
    const char c = path[at];
    if (c == '"') quoted = !quoted;
    else if (quoted) continue;
    else if (c == '(') ++depth;
    else if (c == ')') --depth;
    else if (c == '.' && depth == 0) return at;
  }
  return std::string::npos;
}

// "SECTION(1)" gives the name "SECTION" and the index list "1".
void splitComponent(const std::string& component, std::string& name, std::string& index, bool& hasIndex) {
  const std::size_t open = component.find('(');
  hasIndex = open != std::string::npos;
  name = component.substr(0, open);
  if (hasIndex) {
    const std::size_t close = component.rfind(')');
    if (close == std::string::npos || close < open || close + 1 != component.size())
      throw DriverError("malformed path component \"" + component + "\"");
    index = component.substr(open + 1, close - open - 1);
  }
}

// The index value at p, up to the delimiter, when it is a whole number (an
// optional sign, digits, blanks around them): one that reads as no int is
// one out of its range. "" for any other text.
std::string wholeNumberAt(const char* p, char delimiter) {
  std::string_view text(p);
  text = text.substr(0, text.find(delimiter));
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  const std::string_view digits = !text.empty() && (text.front() == '-' || text.front() == '+') ? text.substr(1) : text;
  const bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == std::string_view::npos;
  return whole ? std::string(text) : std::string();
}

// The element of an array named by an index list as the user writes it: one
// value per dimension, separated by commas, blanks around a value and double
// quotes around a name dropped ("1", "2, 5", "\"a b\""). Null when no element
// has these index values; a list that cannot be read is refused.
KX_Containable* elementAt(const KX_Matrix& array, const std::string& index, const std::string& path) {
  const std::string list = index + ")";
  const char* p = list.c_str();
  unsigned long long slot = 0;
  for (int k = 0; k < array.Dimensions(); ++k) {
    const KX_SetValue& values = array.IndexValues(k);
    const char delimiter = k + 1 < array.Dimensions() ? ',' : ')';
    int pos = 0;
    bool present = false;
    if (values.IsStringSet()) {
      char name[KX_Matrix::kIndexTextCapacity];
      if (!KX_Matrix::ReadIndex(p, name, delimiter))
        throw DriverError(path + ": the index is not " + std::to_string(array.Dimensions()) + " name(s) separated by commas");
      present = values.SetContains(name, pos) != 0;
    } else {
      int value = 0;
      if (!KX_Matrix::ReadIndex(p, value, delimiter)) {
        const std::string whole = wholeNumberAt(p, delimiter);
        if (!whole.empty()) throw DriverError(path + ": the index value " + whole + " is out of the range of an int");
        throw DriverError(path + ": the index is not " + std::to_string(array.Dimensions()) + " integer(s) separated by commas");
      }
      present = values.SetContains(value, pos) != 0;
    }
    if (!present) return nullptr;
    slot = slot * static_cast<unsigned>(values.SetSize()) + static_cast<unsigned>(pos);
  }
  if (*p != '\0') throw DriverError(path + ": the index has more than " + std::to_string(array.Dimensions()) + " value(s)");
  return slot < array.SlotCount() ? array.ElementInSlot(static_cast<unsigned>(slot)) : nullptr;
}

// The index values of one dimension, shortly: "1 to 2", "{1, 3, 7}", or
// the first and last of many.
std::string indexValuesText(const KX_SetValue& values) {
  const int size = values.SetSize();
  if (size == 0) return "nothing";
  constexpr int kListed = 8;
  if (values.IsIntegerSet()) {
    const std::vector<int>& v = values.Integers();
    if (static_cast<long long>(v.back()) - v.front() + 1 == size)
      return size == 1 ? std::to_string(v.front()) : std::to_string(v.front()) + " to " + std::to_string(v.back());
  }
  if (size <= kListed) return setText(values);
  const auto member = [&](int pos) {
    return values.IsIntegerSet() ? std::to_string(values.Integer(pos)) : std::string(values.String(pos));
  };
  return std::to_string(size) + " values from " + member(0) + " to " + member(size - 1);
}

// What an array's elements are indexed by: "is indexed by 1 to 2", "is
// indexed by 0 to 40 and 0 to 8", "has no elements".
std::string indexedBy(const KX_Matrix& array) {
  if (array.SlotCount() == 0) return "has no elements";
  std::string text = "is indexed by ";
  for (int k = 0; k < array.Dimensions(); ++k)
    text += (k == 0 ? "" : " and ") + indexValuesText(array.IndexValues(k));
  return text;
}

// Follows references and holders to the object they stand for.
KX_Containable& dereference(KX_Containable& object, const std::string& path) {
  if (auto* reference = dynamic_cast<KX_ExternalBase*>(&object)) {
    if (!reference->IsResolved()) throw DriverError(path + ": the reference is not connected");
    return *reference->ExternalLink();
  }
  if (auto* holder = dynamic_cast<KX_VirtualBase*>(&object)) {
    KX_Type* held = holder->VirtualLink();
    if (held == nullptr)
      throw DriverError(path + ": the holder has no instance" +
                        (holder->VirtualBaseType() != nullptr ? ": the host heap refused its default instance" + budgetNote()
                                                              : std::string()));
    return *held;
  }
  return object;
}

const char* kindName(const KX_VarParamProp& property) {
  if (dynamic_cast<const KX_INTEGERPARAMETER*>(&property)) return "an integer";
  if (dynamic_cast<const KX_REALPARAMETER*>(&property) || dynamic_cast<const KX_REALVARIABLE*>(&property))
    return "a finite real number";
  if (dynamic_cast<const KX_FalseLOGICALPARAMETER*>(&property)) return "true or false";
  if (auto* set = dynamic_cast<const KX_Set*>(&property))
    return set->v().IsStringSet() ? "a set of names" : "a set of integers";
  return "a value of its kind";
}

// The settled grid is what the values make, whatever the road to them: the
// elements of members that the arrays' declared sets no longer hold (a grid
// made coarser after a first settling) go, as do those the walks made on
// demand, which they make again at set-up. Done once the runs have settled,
// so that a set that shrinks only for a run keeps the values of its
// elements; the arrays held by an element go first, before the element may.
void dropElementsOutsideDeclaredSets(const std::vector<KX_Matrix*>& arrays) {
  for (auto array = arrays.rbegin(); array != arrays.rend(); ++array) (*array)->DropElementsOutsideDeclaredSets();
}

}  // namespace

// --------------------------------------------------------------- ModelLibrary

ModelLibrary::ModelLibrary(const std::string& path) : m_path(path) {
  // An empty path would open the running program itself.
  std::string error = "no path given";
  if (!path.empty()) m_handle = openLibrary(path, error);
  if (m_handle == nullptr) throw DriverError("cannot load model library " + path + ": " + error);
}

ModelLibrary::~ModelLibrary() {
  if (m_handle != nullptr) closeLibrary(m_handle);
}

void* ModelLibrary::symbol(const std::string& name) const { return findSymbol(m_handle, name); }

bool ModelLibrary::hasFactory(const std::string& typeName) const {
  return symbol(typeName + "Factory") != nullptr;
}

KX_ModelType* ModelLibrary::createInstance(const std::string& typeName) const {
  void* address = symbol(typeName + "Factory");
  if (address == nullptr)
    throw DriverError("the model library has no type " + typeName + " (no " + typeName + "Factory)");
  auto factory = reinterpret_cast<Factory>(address);
  KX_ModelType* instance = factory();
  if (instance == nullptr) {
    const std::string budget = budgetNote();
    throw DriverError(typeName + "Factory returned no instance" +
                      (budget.empty() ? " (out of memory)" : ": the host heap refused it" + budget));
  }
  return instance;
}

void forEachObject(KX_Containable& root, const std::function<void(KX_Containable&)>& visit) {
  visit(root);
  const int n = root.ChildCount();
  for (int i = 0; i < n; ++i)
    if (KX_Containable* child = root.Child(i)) forEachObject(*child, visit);
}

// -------------------------------------------------------------------- Session

Session::Session(const ModelLibrary& library)
    : m_library(library), m_registry(std::make_unique<EquationRegistry>()) {}

Session::~Session() {
  noteHostBytes(-m_countedResults);
  m_registry->reset();  // gives the leaves back their columns while they live
  for (auto it = m_instances.rbegin(); it != m_instances.rend(); ++it) (*it)->Release();
}

KX_ModelType& Session::create(const std::string& typeName, const std::string& name) {
  m_registry->makeCurrent();
  KX_ModelType* instance = m_library.createInstance(typeName);
  instance->SetIdentity(nullptr, name.c_str());
  m_instances.push_back(instance);
  if (m_main == nullptr) m_main = instance;
  return *instance;
}

KX_ModelType& Session::main() const {
  if (m_main == nullptr) throw DriverError("no instance has been created");
  return *m_main;
}

void Session::connect(KX_ModelType& instance, const std::string& referenceName, KX_ModelType& target) {
  auto* reference = dynamic_cast<KX_ExternalBase*>(instance.FindProperty(referenceName.c_str()));
  if (reference == nullptr) throw DriverError(describe(instance) + " has no reference " + referenceName);
  const char* wanted = reference->ExternalTypeName();
  if (wanted != nullptr && !target.ContainerDerivesFrom(wanted))
    throw DriverError(referenceName + " refers to " + typeNameOfContainerId(wanted) + ", not to " +
                      describe(target));
  // Another session's instance would have its leaves in two registries'
  // equations, and could go while this session still refers to it.
  auto other = std::find(m_instances.begin(), m_instances.end(), &target);
  if (other == m_instances.end())
    throw DriverError(referenceName + " cannot refer to an instance that this session did not create");
  reference->Resolve(&target);
  // Instances that others refer to run their assignments first.
  auto self = std::find(m_instances.begin(), m_instances.end(), &instance);
  if (self != m_instances.end() && other > self) {
    m_instances.erase(other);
    m_instances.insert(std::find(m_instances.begin(), m_instances.end(), &instance), &target);
  }
}

void Session::createReferencedInstances(KX_ModelType& instance) {
  for (int i = 0; i < instance.PropertyCount(); ++i) {
    auto* reference = dynamic_cast<KX_ExternalBase*>(instance.Property(i));
    if (reference == nullptr || reference->IsResolved()) continue;
    const std::string type = typeNameOfContainerId(reference->ExternalTypeName());
    if (type.empty() || !m_library.hasFactory(type)) continue;
    std::string name = instance.FullName();
    name = name.empty() ? reference->Name() : name + "." + reference->Name();
    KX_ModelType& target = create(type, name);
    connect(instance, reference->Name(), target);
  }
}

KX_Containable& Session::find(const std::string& path) const {
  if (path.empty()) throw DriverError("the path is empty");
  KX_Containable* object = &main();
  std::string walked;
  std::size_t start = 0;
  while (start <= path.size()) {
    const std::size_t dot = componentEnd(path, start);
    const std::string component = path.substr(start, dot == std::string::npos ? std::string::npos : dot - start);
    start = dot == std::string::npos ? path.size() + 1 : dot + 1;
    std::string name, index;
    bool hasIndex = false;
    splitComponent(component, name, index, hasIndex);
    walked += (walked.empty() ? "" : ".") + component;
    if (name.empty()) throw DriverError(path + ": the path has an empty name");
    auto* container = dynamic_cast<KX_Container*>(object);
    KX_Containable* property = container ? container->FindProperty(name.c_str()) : nullptr;
    if (property == nullptr) throw DriverError("unknown property " + walked);
    object = &dereference(*property, walked);
    if (hasIndex) {
      auto* array = dynamic_cast<KX_Matrix*>(object);
      if (array == nullptr) throw DriverError(walked + ": " + name + " is not an array");
      KX_Containable* element = elementAt(*array, index, walked);
      if (element == nullptr) {
        const std::string arrayPath = walked.substr(0, walked.size() - component.size()) + name;
        throw NoElement("no element " + walked + ": " + arrayPath + " " + indexedBy(*array));
      }
      object = element;
    }
  }
  return *object;
}

void Session::fix(const std::string& path, const std::string& valueText) {
  m_registry->makeCurrent();
  m_equationsCurrent = false;
  auto* property = dynamic_cast<KX_VarParamProp*>(&find(path));
  if (property == nullptr || dynamic_cast<KX_Container*>(property) != nullptr)
    throw DriverError(path + " does not hold a value");
  if (auto* set = dynamic_cast<KX_Set*>(property); set != nullptr && set->ComputedByModel())
    throw FixRefused(refusedAsComputed(path));
  KX_Value value(0, 0, 0, 0);
  if (!property->ValueFromText(valueText.c_str(), value))
    throw DriverError(path + ": \"" + valueText + "\" is not " + kindName(*property));
  if (auto* parameter = dynamic_cast<KX_VarParam*>(property)) {
    const std::string problem = parameter->CheckUserValue(value);
    if (!problem.empty()) throw DriverError(path + ": " + problem);
  }
  if (property->Fix(value) != KX_VarParamProp::kAccepted)
    throw DriverError(path + ": \"" + valueText + "\" is not " + kindName(*property));
}

// The references an instance's equations and assignments follow are its own;
// references held deeper (a section's MINNODECOUNT) are the host's affair.
void Session::checkReferences() const {
  for (KX_ModelType* instance : m_instances)
    for (int i = 0; i < instance->PropertyCount(); ++i) {
      auto* reference = dynamic_cast<KX_ExternalBase*>(instance->Property(i));
      if (reference != nullptr && !reference->IsResolved())
        throw DriverError(describe(*reference) + " is not connected to an instance of " +
                          typeNameOfContainerId(reference->ExternalTypeName()));
    }
}

// An array that follows its bound sets ignores an element the heap refuses
// (it is made on demand later, with its default value, unseen by the solver
// until then): the dimensions and assignments during which the heap refused
// anything are an error.
void Session::checkHeapServed(long long refusedBefore, const std::string& operation, const KX_ModelType& instance) const {
  if (heapStats().refused != refusedBefore)
    throw DriverError("the host heap refused memory during the " + operation + " of " + describe(instance) + budgetNote());
}

// Set-up and evaluation would make the grid of values that were refused (a
// section count past the host's bound, left assigned by the refused run).
void Session::checkSettled() const {
  if (m_settlingRefusal)
    throw DriverError("the assignments did not settle: no equations are set up or evaluated until they do; "
                      "they were refused: " + *m_settlingRefusal);
}

void Session::setDims() {
  m_registry->makeCurrent();
  checkReferences();
  try {
    for (KX_ModelType* instance : m_instances) {
      const long long refused = heapStats().refused;
      instance->SetDims();
      checkHeapServed(refused, "dimensions", *instance);
    }
  } catch (const std::exception& error) {
    m_settlingRefusal = error.what();
    throw;
  }
}

int Session::settleAssignments() {
  m_registry->makeCurrent();
  m_equationsCurrent = false;
  checkReferences();
  try {
    const int runs = runAssignmentsUntilSettled();
    m_settlingRefusal.reset();
    return runs;
  } catch (const std::exception& error) {
    m_settlingRefusal = error.what();
    throw;
  }
}

int Session::runAssignmentsUntilSettled() {
  const ElementBatch batch;  // the elements the assignments make, laid out together
  for (int run = 1; run <= kMaxAssignmentRuns; ++run) {
    beginAssignmentRun();
    for (KX_ModelType* instance : m_instances) {
      long status = 0;
      const long long refused = heapStats().refused;
      try {
        status = instance->ExecuteAssignments(kTopLevel, 0);
      } catch (const FixRefused&) {  // about what the user gave, not what the run reached
        throw;
      } catch (const DriverError& error) {  // raised by the host inside the model's assignments
        // What the error names (a grid's sizes) is what that run had made so
        // far: later runs could have changed it.
        throw DriverError("the assignments of " + describe(*instance) + " in run " + std::to_string(run) +
                          " (values as they stood in that run, not settled): " + error.what());
      }
      checkHeapServed(refused, "assignments", *instance);
      if (status < 0)
        throw DriverError("the assignments of " + describe(*instance) + " failed with " + std::to_string(status));
    }
    std::vector<KX_Matrix*> arrays;  // in the order met, each before the arrays its elements hold
    for (KX_ModelType* instance : m_instances)
      forEachObject(*instance, [&arrays](KX_Containable& object) {
        if (auto* property = dynamic_cast<KX_VarParamProp*>(&object)) property->ForgetStaleAssignment();
        else if (auto* array = dynamic_cast<KX_Matrix*>(&object)) arrays.push_back(array);
      });
    if (!valuesChangedInRun()) {
      dropElementsOutsideDeclaredSets(arrays);
      return run;
    }
  }
  std::string changing;
  for (const KX_Containable* object : changedInRun()) changing += (changing.empty() ? " (" : ", ") + describe(*object);
  throw DriverError("the assignments did not settle within " + std::to_string(kMaxAssignmentRuns) + " runs" +
                    (changing.empty() ? std::string() : changing + " still changing)"));
}

void Session::setUpEquations() {
  m_registry->makeCurrent();
  m_equationsCurrent = false;
  checkReferences();
  checkSettled();
  const ElementBatch batch;  // the elements the walks make, laid out together
  EquationRegistry& reg = registry();
  reg.reset();
  // A model the heap refused memory during its set-up or pattern (a
  // procedure without its buffers) may declare other equations than its
  // pattern makes: the refusal is then what went wrong.
  const KX_ModelType* refusedIn = nullptr;
  auto noteRefusal = [&](const KX_ModelType& instance, long long refusedBefore) {
    if (refusedIn == nullptr && heapStats().refused != refusedBefore) refusedIn = &instance;
  };
  auto refusal = [&] {
    return refusedIn == nullptr ? std::string()
                                : "the host heap refused memory during the equation set-up of " + describe(*refusedIn) +
                                      budgetNote() + "; ";
  };
  for (KX_ModelType* instance : m_instances) {
    const long long refused = heapStats().refused;
    const int count = instance->SetUpEquations();
    noteRefusal(*instance, refused);
    if (count < 0) throw DriverError("the equation set-up of " + describe(*instance) + " failed with " + std::to_string(count));
  }
  reg.beginPattern();
  int* rows = reg.rows();
  int* cols = reg.cols();
  for (KX_ModelType* instance : m_instances) {
    const long long refused = heapStats().refused;
    instance->JacPattern(rows, cols, nullptr);
    noteRefusal(*instance, refused);
  }
  if (!reg.problems().empty()) throw DriverError(refusal() + "equation pattern: " + reg.problems().front());
  if (reg.patternRow() != reg.equationCount() || reg.patternEntries() != reg.nonZeroCount())
    throw DriverError(refusal() + "the pattern has " + std::to_string(reg.patternRow()) + " equations and " +
                      std::to_string(reg.patternEntries()) + " non-zeros; set-up declared " +
                      std::to_string(reg.equationCount()) + " and " + std::to_string(reg.nonZeroCount()));
  reg.endPattern();
  m_equationsCurrent = true;
}

void Session::evaluate(int group) {
  m_registry->makeCurrent();
  checkSettled();
  if (!m_equationsCurrent) setUpEquations();
  EquationRegistry& reg = registry();
  const auto equations = static_cast<std::size_t>(reg.equationCount());
  const auto nonZeros = static_cast<std::size_t>(reg.nonZeroCount());
  // The results grow with the equations, outside the host heap: within its
  // budget.
  auto growth = [](const std::vector<double>& values, std::size_t size) {
    return size > values.capacity() ? (size - values.capacity()) * sizeof(double) : 0;
  };
  const std::size_t more = growth(m_residuals, equations) + growth(m_jacobian, nonZeros);
  if (!fitsHeapBudget(static_cast<long long>(more)))
    throw DriverError("the residuals and Jacobian values need " + std::to_string(more) +
                      " bytes more, past the host heap's budget of " + std::to_string(heapBudget()) + " bytes");
  const double unset = std::nan("");
  m_residuals.assign(equations, unset);
  m_jacobian.assign(nonZeros, unset);
  const auto held = static_cast<long long>((m_residuals.capacity() + m_jacobian.capacity()) * sizeof(double));
  noteHostBytes(held - m_countedResults);
  m_countedResults = held;
  int index = 0;
  for (KX_ModelType* instance : m_instances) {
    index = instance->Residuals(m_residuals.data(), group, index);
    if (index < 0) throw DriverError("the residuals of " + describe(*instance) + " failed with " + std::to_string(index));
  }
  if (index != reg.equationCount())
    throw DriverError("the residuals ended at " + std::to_string(index) + " of " + std::to_string(reg.equationCount()));
  index = 0;
  for (KX_ModelType* instance : m_instances) {
    index = instance->Jacobian(m_jacobian.data(), group, index);
    if (index < 0) throw DriverError("the Jacobian of " + describe(*instance) + " failed with " + std::to_string(index));
  }
  if (index != reg.nonZeroCount())
    throw DriverError("the Jacobian ended at " + std::to_string(index) + " of " + std::to_string(reg.nonZeroCount()));
}

void Session::run(int group) {
  setDims();
  settleAssignments();
  setUpEquations();
  evaluate(group);
}

std::vector<KX_VarParamProp*> Session::variables() const {
  std::vector<KX_VarParamProp*> found;
  for (KX_ModelType* instance : m_instances)
    forEachObject(*instance, [&](KX_Containable& object) {
      if (auto* variable = dynamic_cast<KX_Variable*>(&object)) found.push_back(variable);
    });
  return found;
}

void Session::fillVariables(unsigned seed) {
  std::mt19937_64 random(seed);
  std::uniform_real_distribution<double> uniform(-1.0, 1.0);
  // A variable the user fixed keeps its value; it takes its draw all the
  // same, so that every other variable gets the value the seed gives it.
  for (KX_VarParamProp* variable : variables()) {
    const double value = uniform(random);
    if (variable->IsSolverVariable()) variable->SetValue(KX_Value(value, 0, 0, 0));
  }
}

}  // namespace kxhost
