/*
 * Builds kxrun's two reports of a session: text printers for properties, domain grids and
 * equations, and writeSessionJson, which streams a single JSON object through JsonWriter. Domains
 * are the main instance and the resolved references of the main instance whose container derives
 * from the domain id, and each one is read back into a DomainGrid by path lookups on the session.
 * Both reports name equation leaves through NameIndex, which caches owner names and one slot map
 * per array. Jacobian values are consumed with a running index across all rows, in the order of
 * each record's nonzeros.
 */
#include "report.h"

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "host/arrays.h"
#include "json_writer.h"
#include "text.h"

namespace kxrun {

namespace {

// Passed to ContainerDerivesFrom to decide which instances count as domains.
const char* const kDomainId = "Model DOMAIN\tV7.0";
// Both reports name a grid by the reference that holds its domain, or this
// when the domain is the main instance.
const char* const kMainDomainName = "DOMAIN";

// Full names as FullName gives them, without its search of an array's slots
// for every element named: each array's slots are indexed once, and the names
// of owners are kept, so naming every leaf stays linear in the grid.
class NameIndex {
 public:
  // Names are built recursively through the cached owner names. An object with no owner gives its
  // own name. An element of a KX_Matrix gives the owner name followed by its index text in
  // parentheses, and falls back to FullName when the owner is not a matrix or the element holds no
  // slot. Anything else is dotted, so owner "XDOMAIN" and "ENDNODE" give "XDOMAIN.ENDNODE", and an
  // owner with an empty name gives just "ENDNODE".
  std::string operator()(const KX_Containable* object) {
    // A null leaf is named rather than dereferenced.
    if (object == nullptr) return "<destroyed>";
    const KX_Containable* owner = object->Owner();
    if (owner == nullptr) return object->Name();
    const std::string& prefix = ownerName(*owner);
    if (object->IsElement()) {
      const auto* array = dynamic_cast<const KX_Matrix*>(owner);
      const unsigned* slot = array ? slotOf(*array, object) : nullptr;
      return slot ? prefix + "(" + array->IndexTextOfSlot(*slot) + ")" : object->FullName();
    }
    return prefix.empty() ? std::string(object->Name()) : prefix + "." + object->Name();
  }

 private:
  const std::string& ownerName(const KX_Containable& owner) {
    auto found = m_owners.find(&owner);
    // The reference returned stays valid while later owners are inserted, since rehashing an
    // unordered_map keeps references to its elements; the recursive call runs before the emplace.
    if (found == m_owners.end()) found = m_owners.emplace(&owner, (*this)(&owner)).first;
    return found->second;
  }

  const unsigned* slotOf(const KX_Matrix& array, const KX_Containable* element) {
    // The first lookup in an array walks every slot once and skips empty ones; later lookups are
    // single hash finds. A null result sends the caller to FullName.
    auto [slots, added] = m_slots.try_emplace(&array);
    if (added)
      for (unsigned slot = 0; slot < array.SlotCount(); ++slot)
        if (const KX_Type* e = array.ElementInSlot(slot)) slots->second.emplace(e, slot);
    const auto found = slots->second.find(element);
    return found == slots->second.end() ? nullptr : &found->second;
  }

  std::unordered_map<const KX_Containable*, std::string> m_owners;
  std::unordered_map<const KX_Matrix*, std::unordered_map<const KX_Containable*, unsigned>> m_slots;
};

std::string number(double x) { return kxhost::realText(x); }

// Any other direction gives empty text.
std::string directionText(int direction) {
  switch (direction) {
    case KX_InputPort: return "input";
    case KX_OutputPort: return "output";
    default: return "";
  }
}

// The tests run in order and the first match decides: a virtual holder reports what it links to,
// and a container gives empty text before the set and value tests are reached.
std::string valueText(KX_Containable& object) {
  if (auto* holder = dynamic_cast<KX_VirtualBase*>(&object)) {
    KX_Type* held = holder->VirtualLink();
    if (auto* value = dynamic_cast<KX_VarParamProp*>(held)) return value->ValueText();
    if (auto* array = dynamic_cast<KX_Matrix*>(held)) return std::to_string(array->SlotCount()) + " element slots";
    return "";
  }
  if (auto* reference = dynamic_cast<KX_ExternalBase*>(&object))
    return reference->IsResolved() ? "-> " + reference->ExternalLink()->FullName() : "(not connected)";
  if (auto* array = dynamic_cast<KX_Matrix*>(&object)) return std::to_string(array->SlotCount()) + " element slots";
  if (dynamic_cast<KX_Container*>(&object)) return "";
  // A set as --set takes it.
  if (auto* set = dynamic_cast<KX_Set*>(&object)) return kxhost::setText(set->v());
  if (auto* value = dynamic_cast<KX_VarParamProp*>(&object)) return value->ValueText();
  return "";
}

// The domains the main instance refers to, by reference name.
std::vector<std::pair<std::string, KX_ModelType*>> referencedDomains(const kxhost::Session& session) {
  std::vector<std::pair<std::string, KX_ModelType*>> domains;
  KX_ModelType& main = session.main();
  // An empty prefix stands for the main instance; prefixed() then uses bare paths, and the reports
  // print kMainDomainName.
  if (main.ContainerDerivesFrom(kDomainId)) domains.emplace_back("", &main);
  for (int i = 0; i < main.PropertyCount(); ++i) {
    auto* reference = dynamic_cast<KX_ExternalBase*>(main.Property(i));
    if (!reference || !reference->IsResolved()) continue;
    auto* target = dynamic_cast<KX_ModelType*>(reference->ExternalLink());
    // Unresolved references and targets that are not domains are skipped; the order follows the
    // property index.
    if (target && target->ContainerDerivesFrom(kDomainId)) domains.emplace_back(reference->Name(), target);
  }
  return domains;
}

// prefixed("XDOMAIN", "ENDNODE") gives "XDOMAIN.ENDNODE", and an empty prefix leaves the path as
// it is.
std::string prefixed(const std::string& prefix, const std::string& path) {
  return prefix.empty() ? path : prefix + "." + path;
}

struct Section {
  int base, nodecount, numelements;
  double elementlength, location;
};

// A domain's grid as both reports give it.
struct DomainGrid {
  std::string method;
  int endnode = 0;
  std::vector<double> nodes;  // VALUE(0..ENDNODE)
  std::vector<int> interior;
  std::vector<Section> sections;
};

DomainGrid domainGrid(const kxhost::Session& session, const std::string& prefix) {
  // The dynamic_cast on a reference throws std::bad_cast if the path finds something other than a
  // KX_VarParamProp.
  auto value = [&](const std::string& path) -> KX_VarParamProp& {
    return dynamic_cast<KX_VarParamProp&>(session.find(prefixed(prefix, path)));
  };
  DomainGrid grid;
  grid.method = value("DISCRETIZATIONMETHOD").String();
  grid.endnode = value("ENDNODE").Integer();
  // One node per index from 0 to ENDNODE, so ENDNODE 4 reads 5 values.
  for (int j = 0; j <= grid.endnode; ++j) grid.nodes.push_back(value("VALUE(" + std::to_string(j) + ")").Real());
  grid.interior = dynamic_cast<KX_Set&>(session.find(prefixed(prefix, "INTERIOR"))).v().Integers();
  const int count = value("NUMSECTIONS").Integer();
  // Sections are numbered from 1: NUMSECTIONS 2 reads SECTION(1) and SECTION(2).
  for (int s = 1; s <= count; ++s) {
    const std::string section = "SECTION(" + std::to_string(s) + ").";
    grid.sections.push_back({value(section + "BASE").Integer(), value(section + "NODECOUNT").Integer(),
                             value(section + "NUMELEMENTS").Integer(), value(section + "ELEMENTLENGTH").Real(),
                             value(section + "LOCATION").Real()});
  }
  return grid;
}

void writeDomain(JsonWriter& json, const DomainGrid& grid) {
  json.beginObject();
  json.key("method").string(grid.method);
  json.key("endnode").integer(grid.endnode);
  json.key("nodes").beginArray();
  for (double x : grid.nodes) json.number(x);
  json.end();
  json.key("interior").beginArray();
  for (int j : grid.interior) json.integer(j);
  json.end();
  json.key("sections").beginArray();
  for (const Section& s : grid.sections) {
    json.beginObject();
    json.key("base").integer(s.base);
    json.key("nodecount").integer(s.nodecount);
    json.key("numelements").integer(s.numelements);
    json.key("elementlength").number(s.elementlength);
    json.key("location").number(s.location);
    json.end();
  }
  json.end();
  json.end();
}

// Each token becomes a one-member object whose key names its kind.
void writeTree(JsonWriter& json, const std::vector<kxhost::Token>& tree, NameIndex& leafName) {
  json.beginArray();
  for (const kxhost::Token& t : tree) {
    json.beginObject();
    switch (t.kind) {
      case kxhost::Token::Kind::Op: json.key("op").integer(t.code); break;
      case kxhost::Token::Kind::Integer: json.key("int").integer(t.code); break;
      case kxhost::Token::Kind::Real: json.key("real").number(t.real); break;
      case kxhost::Token::Kind::Leaf: json.key("leaf").string(leafName(t.leaf)); break;
    }
    json.end();
  }
  json.end();
}

}  // namespace

void printProperties(std::ostream& out, const kxhost::Session& session) {
  // A main instance with an empty FullName is shown as "main instance".
  for (KX_ModelType* instance : session.instances()) {
    const std::string name = instance->FullName();
    out << (name.empty() ? "main instance" : name) << ": " << instance->KX_DefaultDESCRIPTION() << "\n";
    for (int i = 0; i < instance->PropertyCount(); ++i) {
      KX_Containable& p = *instance->Property(i);
      out << "  " << p.Name();
      if (const char* description = p.Description()) out << "  \"" << description << "\"";
      if (p.Direction() != KX_NotAPort) out << "  " << directionText(p.Direction()) << " port";
      if (!p.IsToBeExported()) out << "  not exported";
      if (p.HostPortType() != 0) out << "  host port type " << p.HostPortType();
      // A value may hold what the user wrote (USERNOTES): every property
      // stays one line, with nothing a terminal would obey.
      const std::string value = valueText(p);
      if (!value.empty()) out << "  = " << oneLine(value);
      out << "\n";
    }
  }
}

void printDomains(std::ostream& out, const kxhost::Session& session) {
  for (const auto& [prefix, domain] : referencedDomains(session)) {
    const DomainGrid grid = domainGrid(session, prefix);
    // The method is model text, so it is passed through oneLine like property values.
    out << (prefix.empty() ? std::string(kMainDomainName) : prefix) << ": method " << oneLine(grid.method)
        << ", ENDNODE " << grid.endnode << "\n  nodes:";
    for (double x : grid.nodes) out << " " << number(x);
    out << "\n  interior:";
    for (int j : grid.interior) out << " " << j;
    out << "\n";
    int s = 1;
    for (const Section& section : grid.sections)
      out << "  section " << s++ << ": base " << section.base << ", nodes " << section.nodecount << ", elements "
          << section.numelements << ", element length " << number(section.elementlength) << ", location "
          << number(section.location) << "\n";
  }
}

void printEquations(std::ostream& out, const kxhost::Session& session) {
  NameIndex names;
  const auto leafName = [&](const KX_VarParamProp* leaf) { return names(leaf); };
  const auto& records = session.registry().records();
  out << records.size() << " equations, " << session.registry().nonZeroCount() << " non-zeros\n";
  // This is a running index into the flat Jacobian. If row 0 has 3 nonzeros it uses entries 0 to
  // 2, and row 1 starts at 3.
  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    out << "[" << row << "] " << r.name << "  group " << r.group << "\n    "
        << kxhost::renderTree(r.tree, leafName) << "\n    residual "
        << number(session.residuals()[row]) << "\n    jacobian";
    for (const KX_VarParamProp* leaf : r.nonzeros)
      out << "  " << leafName(leaf) << ": " << number(session.jacobian()[value++]);
    out << "\n";
  }
}

// Written as the walk goes: the domains, the equations one at a time, then
// the leaves, each once, in the order the trees first name them.
void writeSessionJson(std::ostream& out, const kxhost::Session& session) {
  JsonWriter json(out);
  json.beginObject();
  KX_ModelType& main = session.main();
  json.key("model").string(kxhost::typeNameOfContainerId(main.KX_DefaultDESCRIPTION()));
  const kxhost::ModelEquations* equations = main.EquationsIfAny();
  // 0 when the main instance has no equations.
  json.key("groupBase").integer(equations ? equations->lastGroupAtSetUp : 0);
  json.key("domains").beginObject();
  for (const auto& [prefix, domain] : referencedDomains(session)) {
    json.key(prefix.empty() ? std::string(kMainDomainName) : prefix);
    writeDomain(json, domainGrid(session, prefix));
  }
  json.end();

  // One index serves trees, nonzeros and leaves, so its caches carry over from row to row.
  NameIndex leafName;
  std::vector<const KX_VarParamProp*> leaves;
  std::unordered_set<const KX_VarParamProp*> named;
  const auto& records = session.registry().records();
  std::size_t value = 0;
  json.key("equations").beginArray();
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    json.beginObject();
    json.key("row").integer(static_cast<long long>(row));
    json.key("name").string(r.name);
    json.key("group").integer(r.group);
    json.key("tree");
    writeTree(json, r.tree, leafName);
    json.key("nonzeros").beginArray();
    for (const KX_VarParamProp* leaf : r.nonzeros) json.string(leafName(leaf));
    json.end();
    json.key("residual").number(session.residuals()[row]);
    json.key("jacobian").beginArray();
    for (std::size_t k = 0; k < r.nonzeros.size(); ++k) json.number(session.jacobian()[value++]);
    json.end();
    json.end();
    // Leaves are collected after their row is written. Null leaves and repeats are skipped, so
    // each leaf appears once, in the order the trees first name it.
    for (const kxhost::Token& t : r.tree)
      if (t.kind == kxhost::Token::Kind::Leaf && t.leaf && named.insert(t.leaf).second) leaves.push_back(t.leaf);
  }
  json.end();
  json.key("leaves").beginObject();
  // Each leaf's current Real() value after evaluation, keyed by its full name.
  for (const KX_VarParamProp* leaf : leaves) json.key(leafName(leaf)).number(leaf->Real());
  json.end();
  json.end();
}

}  // namespace kxrun
