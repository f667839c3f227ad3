// The generic modelling types: model, structure (with its by-name global
// reference), stream, control signals and connections. None of them has
// equations or assignments; each is the skeleton with a short property list.
#pragma once

#include "frame/templates.h"
#include "host/models.h"
#include "host/parameters.h"
#include "host/references.h"
#include "types/ports.h"
#include "types/skeleton.h"

// The generic model: a note string, a component list, and one input and one output control port,
// on the host's extended model type.
class KX_GENERICMODEL : public KX_GeneratedType<KX_GENERICMODEL, KX_ModelTypeEx2> {
 public:
  // With the flag set the constructor registers the properties; a generated type derived from this
  // one builds it with the flag cleared.
  explicit KX_GENERICMODEL(bool construct = true);
  ~KX_GENERICMODEL() override;
  KX_GENERICMODEL& operator=(const KX_GENERICMODEL& other);
  static const char* KX_ContainerId();
  // Registers the properties with the host; run once per instance, from the constructor when its
  // flag is set.
  void Construct();

  // Points the host at this model's own COMPONENTLIST.
  KX_COMPONENTLISTNAME* ComponentList() override;

  KX_STRINGPARAMETER USERNOTES{true};
  KX_COMPONENTLISTNAME COMPONENTLIST;
  // Each port is built with its flag set, so its own Construct runs at construction.
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
};

// The generic structure: notes and a component list but no ports, on the host's structure type;
// KX_GLOBALSTRUCTUREREFNAME is instantiated for it.
class KX_GENERICSTRUCTURE : public KX_GeneratedType<KX_GENERICSTRUCTURE, KX_StructureTypeEx> {
 public:
  explicit KX_GENERICSTRUCTURE(bool construct = true);
  ~KX_GENERICSTRUCTURE() override;
  KX_GENERICSTRUCTURE& operator=(const KX_GENERICSTRUCTURE& other);
  static const char* KX_ContainerId();
  void Construct();

  KX_COMPONENTLISTNAME* ComponentList() override;

  KX_STRINGPARAMETER USERNOTES{true};
  KX_COMPONENTLISTNAME COMPONENTLIST;
};

// The stream keeps the host's ComponentList although it has a COMPONENTLIST.
class KX_GENERICSTREAM : public KX_GeneratedType<KX_GENERICSTREAM, KX_ModelTypeEx2> {
 public:
  explicit KX_GENERICSTREAM(bool construct = true);
  ~KX_GENERICSTREAM() override;
  KX_GENERICSTREAM& operator=(const KX_GENERICSTREAM& other);
  static const char* KX_ContainerId();
  void Construct();

  KX_STRINGPARAMETER USERNOTES{true};
  KX_COMPONENTLISTNAME COMPONENTLIST;
  // All four members are control ports, registered as input or output ports in the order they are
  // declared.
  KX_CONTROLPORT KX_UNCONNECTABLEINPUT{true};
  KX_CONTROLPORT KX_UNCONNECTABLEOUTPUT{true};
  KX_CONTROLPORT INPUTSIGNAL{true};
  KX_CONTROLPORT OUTPUTSIGNAL{true};
};

// The generic control signal: notes, a SOURCE input and a DEST output, both control ports.
class KX_GENERICCONTROLSIGNAL : public KX_GeneratedType<KX_GENERICCONTROLSIGNAL, KX_ModelTypeEx2> {
 public:
  explicit KX_GENERICCONTROLSIGNAL(bool construct = true);
  ~KX_GENERICCONTROLSIGNAL() override;
  KX_GENERICCONTROLSIGNAL& operator=(const KX_GENERICCONTROLSIGNAL& other);
  static const char* KX_ContainerId();
  void Construct();

  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONTROLPORT SOURCE{true};
  KX_CONTROLPORT DEST{true};
};

// Adds no members; its Construct reuses the base's, and its ContainerDerivesFrom accepts both its
// own id and the base's.
class KX_CONTROLSIGNAL : public KX_GeneratedType<KX_CONTROLSIGNAL, KX_GENERICCONTROLSIGNAL> {
 public:
  explicit KX_CONTROLSIGNAL(bool construct = true);
  ~KX_CONTROLSIGNAL() override;
  KX_CONTROLSIGNAL& operator=(const KX_CONTROLSIGNAL& other);
  static const char* KX_ContainerId();
  void Construct();
};

// Shaped like the control signal, but its SOURCE and DEST are connection ports.
class KX_GENERICCONNECTION : public KX_GeneratedType<KX_GENERICCONNECTION, KX_ModelTypeEx2> {
 public:
  explicit KX_GENERICCONNECTION(bool construct = true);
  ~KX_GENERICCONNECTION() override;
  KX_GENERICCONNECTION& operator=(const KX_GENERICCONNECTION& other);
  static const char* KX_ContainerId();
  void Construct();

  KX_STRINGPARAMETER USERNOTES{true};
  KX_CONNECTIONPORT SOURCE{true};
  KX_CONNECTIONPORT DEST{true};
};

// Adds no members to the generic connection; its Construct registers the base's properties.
class KX_CONNECTION : public KX_GeneratedType<KX_CONNECTION, KX_GENERICCONNECTION> {
 public:
  explicit KX_CONNECTION(bool construct = true);
  ~KX_CONNECTION() override;
  KX_CONNECTION& operator=(const KX_CONNECTION& other);
  static const char* KX_ContainerId();
  void Construct();
};

// A by-name reference to a global structure of type T; the name is the
// parameter's value, which the host resolves.
template <class T>
class KX_GLOBALSTRUCTUREREFNAME : public KX_GlobalStructureRefBase {
 public:
  // Passes null to KX_GlobalStructureRefBase.
  KX_GLOBALSTRUCTUREREFNAME();
  KX_GLOBALSTRUCTUREREFNAME& operator=(const KX_GLOBALSTRUCTUREREFNAME& other);
  ~KX_GLOBALSTRUCTUREREFNAME() override;

  // Whatever Dereference returns is taken as a T by static_cast; CheckCompatibleStructureType is
  // where the type is tested.
  T& operator*() const { return *static_cast<T*>(Dereference()); }
  // Lets the reference stand wherever a T& is expected, through operator*.
  operator T&() const { return **this; }

  // A fresh structure with its properties built, without a reference added;
  // null when there is no memory.
  KX_ModelType* CreateDummyInstance() override;
  // Whether the model's own type test accepts T's id; false without a model.
  bool CheckCompatibleStructureType(KX_ModelType* model) override;
};

// These stop every file that includes this header from instantiating the skeleton for these types;
// generic_models.cpp holds the one instantiation of each.
extern template class KX_GeneratedType<KX_GENERICMODEL, KX_ModelTypeEx2>;
extern template class KX_GeneratedType<KX_GENERICSTRUCTURE, KX_StructureTypeEx>;
extern template class KX_GeneratedType<KX_GENERICSTREAM, KX_ModelTypeEx2>;
extern template class KX_GeneratedType<KX_GENERICCONTROLSIGNAL, KX_ModelTypeEx2>;
extern template class KX_GeneratedType<KX_CONTROLSIGNAL, KX_GENERICCONTROLSIGNAL>;
extern template class KX_GeneratedType<KX_GENERICCONNECTION, KX_ModelTypeEx2>;
extern template class KX_GeneratedType<KX_CONNECTION, KX_GENERICCONNECTION>;

extern template class KX_GLOBALSTRUCTUREREFNAME<KX_GENERICSTRUCTURE>;

// The KX_External and KX_Virtual wrappers of each type, instantiated in generic_models.cpp alone.
extern template class KX_External<KX_GENERICMODEL>;
extern template class KX_Virtual<KX_GENERICMODEL>;
extern template class KX_External<KX_GENERICSTRUCTURE>;
extern template class KX_Virtual<KX_GENERICSTRUCTURE>;
extern template class KX_External<KX_GENERICSTREAM>;
extern template class KX_Virtual<KX_GENERICSTREAM>;
extern template class KX_External<KX_GENERICCONTROLSIGNAL>;
extern template class KX_Virtual<KX_GENERICCONTROLSIGNAL>;
extern template class KX_External<KX_CONTROLSIGNAL>;
extern template class KX_Virtual<KX_CONTROLSIGNAL>;
extern template class KX_External<KX_GENERICCONNECTION>;
extern template class KX_Virtual<KX_GENERICCONNECTION>;
extern template class KX_External<KX_CONNECTION>;
extern template class KX_Virtual<KX_CONNECTION>;
