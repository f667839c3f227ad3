// The driver: loads a model library, creates instances through the library's
// exported factories, connects their references, fixes property values and
// runs the host sequence (dimensions, assignments until settled, equation
// set-up and pattern, residuals and Jacobian).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/equations.h"
#include "host/error.h"
#include "host/export.h"
#include "host/models.h"
#include "host/references.h"

namespace kxhost {

class KX_HOST_API ModelLibrary {
 public:
  explicit ModelLibrary(const std::string& path);
  ModelLibrary(const ModelLibrary&) = delete;
  ModelLibrary& operator=(const ModelLibrary&) = delete;
  ~ModelLibrary();

  const std::string& path() const { return m_path; }
  // The address of an exported name; null when the library has none.
  void* symbol(const std::string& name) const;
  bool hasFactory(const std::string& typeName) const;
  // A new instance through <typeName>Factory, holding the one reference the
  // factory added.
  KX_ModelType* createInstance(const std::string& typeName) const;

 private:
  std::string m_path;
  void* m_handle = nullptr;
};

// Every object held by root, root included, depth first; references are not
// followed.
KX_HOST_API void forEachObject(KX_Containable& root, const std::function<void(KX_Containable&)>& visit);

// A path through an array element that does not exist (yet: the
// assignments make a domain's sections, say). The message names the path so
// far and the index values the array holds.
class KX_HOST_API NoElement : public DriverError {
 public:
  using DriverError::DriverError;
};

// Sessions are independent: each owns its equation registry, made the one
// the models talk to for each of its operations, so that any number of
// sessions may live side by side.
class KX_HOST_API Session {
 public:
  static constexpr int kTopLevel = 10;         // level of the instances' assignments
  static constexpr int kMaxAssignmentRuns = 20;

  explicit Session(const ModelLibrary& library);
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
  ~Session();

  // A new instance of a type; the first one created is the main instance,
  // from which paths start.
  KX_ModelType& create(const std::string& typeName, const std::string& name = "");
  KX_ModelType& main() const;
  const std::vector<KX_ModelType*>& instances() const { return m_instances; }

  // Connects a reference of an instance to a target, checking its type; the
  // target is an instance of this session.
  void connect(KX_ModelType& instance, const std::string& referenceName, KX_ModelType& target);
  // For each unconnected reference of the instance: a new instance of the
  // referenced type, named after the reference and connected to it.
  void createReferencedInstances(KX_ModelType& instance);

  // The object at a path from the main instance: "XDOMAIN.SECTION(1).LENGTH".
  // References and holders are followed; an array element is named by its
  // index list. A path through a missing element raises NoElement.
  KX_Containable& find(const std::string& path) const;
  // Fixes a value by path, from text; the value must fit the property's kind,
  // bounds and valid values.
  void fix(const std::string& path, const std::string& valueText);

  // A refusal of the dimensions or of the assignments leaves the model as the
  // refused run made it: set-up and evaluation are refused from then on,
  // until the assignments settle.
  void setDims();
  // Runs the assignments until no value changes; returns the number of runs.
  int settleAssignments();
  void setUpEquations();
  // Residuals and Jacobian values; the equations are set up (again) first
  // when they never were or when settings or assignments changed since.
  void evaluate(int group = 0);
  void run(int group = 0);

  const std::vector<double>& residuals() const { return m_residuals; }
  const std::vector<double>& jacobian() const { return m_jacobian; }
  EquationRegistry& registry() const { return *m_registry; }

  // The variables of all instances, and values for those the solver solves
  // for (not those the user fixed).
  std::vector<KX_VarParamProp*> variables() const;
  void fillVariables(unsigned seed);

 private:
  void checkReferences() const;
  void checkHeapServed(long long refusedBefore, const std::string& operation, const KX_ModelType& instance) const;
  void checkSettled() const;
  int runAssignmentsUntilSettled();
  const ModelLibrary& m_library;
  std::unique_ptr<EquationRegistry> m_registry;
  KX_ModelType* m_main = nullptr;
  std::vector<KX_ModelType*> m_instances;  // in the order their assignments run
  std::vector<double> m_residuals, m_jacobian;
  long long m_countedResults = 0;  // their storage, told to the heap's budget
  bool m_equationsCurrent = false;  // set-up and pattern reflect the settings
  // The refusal of the latest dimensions or assignments, kept until the
  // assignments settle.
  std::optional<std::string> m_settlingRefusal;
};

}  // namespace kxhost
