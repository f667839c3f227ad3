#include "report.h"

#include <cstdio>
#include <set>
#include <string>
#include <unordered_map>

#include "host/arrays.h"

namespace kxrun {

namespace {

const char* const kDomainId = "Model DOMAIN\tV7.0";

// Full names as FullName gives them, without its search of an array's slots
// for every element named: each array's slots are indexed once, and the names
// of owners are kept, so naming every leaf stays linear in the grid.
class NameIndex {
 public:
  std::string operator()(const KX_Containable* object) {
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
    if (found == m_owners.end()) found = m_owners.emplace(&owner, (*this)(&owner)).first;
    return found->second;
  }

  const unsigned* slotOf(const KX_Matrix& array, const KX_Containable* element) {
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

std::string directionText(int direction) {
  switch (direction) {
    case KX_InputPort: return "input";
    case KX_OutputPort: return "output";
    default: return "";
  }
}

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
  if (auto* set = dynamic_cast<KX_Set*>(&object); set && set->v().IsStringSet()) {
    std::string names;
    for (const std::string& name : set->v().Strings()) names += (names.empty() ? "" : ", ") + name;
    return "{" + names + "}";
  }
  if (auto* value = dynamic_cast<KX_VarParamProp*>(&object)) return value->ValueText();
  return "";
}

// The domains the main instance refers to, by reference name.
std::vector<std::pair<std::string, KX_ModelType*>> referencedDomains(const kxhost::Session& session) {
  std::vector<std::pair<std::string, KX_ModelType*>> domains;
  KX_ModelType& main = session.main();
  if (main.ContainerDerivesFrom(kDomainId)) domains.emplace_back("", &main);
  for (int i = 0; i < main.PropertyCount(); ++i) {
    auto* reference = dynamic_cast<KX_ExternalBase*>(main.Property(i));
    if (!reference || !reference->IsResolved()) continue;
    auto* target = dynamic_cast<KX_ModelType*>(reference->ExternalLink());
    if (target && target->ContainerDerivesFrom(kDomainId)) domains.emplace_back(reference->Name(), target);
  }
  return domains;
}

std::string prefixed(const std::string& prefix, const std::string& path) {
  return prefix.empty() ? path : prefix + "." + path;
}

nlohmann::ordered_json domainJson(const kxhost::Session& session, const std::string& prefix) {
  auto value = [&](const std::string& path) -> KX_VarParamProp& {
    return dynamic_cast<KX_VarParamProp&>(session.find(prefixed(prefix, path)));
  };
  nlohmann::ordered_json domain;
  domain["method"] = value("DISCRETIZATIONMETHOD").String();
  const int endnode = value("ENDNODE").Integer();
  domain["endnode"] = endnode;
  nlohmann::ordered_json nodes = nlohmann::ordered_json::array();
  for (int j = 0; j <= endnode; ++j) nodes.push_back(value("VALUE(" + std::to_string(j) + ")").Real());
  domain["nodes"] = nodes;
  auto& interior = dynamic_cast<KX_Set&>(session.find(prefixed(prefix, "INTERIOR")));
  domain["interior"] = interior.v().Integers();
  nlohmann::ordered_json sections = nlohmann::ordered_json::array();
  const int count = value("NUMSECTIONS").Integer();
  for (int s = 1; s <= count; ++s) {
    const std::string section = "SECTION(" + std::to_string(s) + ").";
    sections.push_back({{"base", value(section + "BASE").Integer()},
                        {"nodecount", value(section + "NODECOUNT").Integer()},
                        {"numelements", value(section + "NUMELEMENTS").Integer()},
                        {"elementlength", value(section + "ELEMENTLENGTH").Real()},
                        {"location", value(section + "LOCATION").Real()}});
  }
  domain["sections"] = sections;
  return domain;
}

nlohmann::ordered_json treeJson(const std::vector<kxhost::Token>& tree, NameIndex& leafName) {
  nlohmann::ordered_json tokens = nlohmann::ordered_json::array();
  for (const kxhost::Token& t : tree) {
    switch (t.kind) {
      case kxhost::Token::Kind::Op: tokens.push_back({{"op", t.code}}); break;
      case kxhost::Token::Kind::Integer: tokens.push_back({{"int", t.code}}); break;
      case kxhost::Token::Kind::Real: tokens.push_back({{"real", t.real}}); break;
      case kxhost::Token::Kind::Leaf: tokens.push_back({{"leaf", leafName(t.leaf)}}); break;
    }
  }
  return tokens;
}

}  // namespace

void printProperties(std::ostream& out, const kxhost::Session& session) {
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
      const std::string value = valueText(p);
      if (!value.empty()) out << "  = " << value;
      out << "\n";
    }
  }
}

void printDomains(std::ostream& out, const kxhost::Session& session) {
  for (const auto& [prefix, domain] : referencedDomains(session)) {
    const auto json = domainJson(session, prefix);
    out << (prefix.empty() ? std::string("domain") : prefix) << ": method " << json["method"].get<std::string>()
        << ", ENDNODE " << json["endnode"].get<int>() << "\n  nodes:";
    for (const auto& x : json["nodes"]) out << " " << number(x.get<double>());
    out << "\n  interior:";
    for (const auto& j : json["interior"]) out << " " << j.get<int>();
    out << "\n";
    int s = 1;
    for (const auto& section : json["sections"])
      out << "  section " << s++ << ": base " << section["base"].get<int>() << ", nodes "
          << section["nodecount"].get<int>() << ", elements " << section["numelements"].get<int>()
          << ", element length " << number(section["elementlength"].get<double>()) << ", location "
          << number(section["location"].get<double>()) << "\n";
  }
}

void printEquations(std::ostream& out, const kxhost::Session& session) {
  NameIndex names;
  const auto leafName = [&](const KX_VarParamProp* leaf) { return names(leaf); };
  const auto& records = session.registry().records();
  out << records.size() << " equations, " << session.registry().nonZeroCount() << " non-zeros\n";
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

nlohmann::ordered_json sessionJson(const kxhost::Session& session) {
  nlohmann::ordered_json json;
  KX_ModelType& main = session.main();
  json["model"] = kxhost::typeNameOfContainerId(main.KX_DefaultDESCRIPTION());
  const kxhost::ModelEquations* equations = main.EquationsIfAny();
  json["groupBase"] = equations ? equations->lastGroupAtSetUp : 0;
  nlohmann::ordered_json domains = nlohmann::ordered_json::object();
  for (const auto& [prefix, domain] : referencedDomains(session))
    domains[prefix.empty() ? std::string("DOMAIN") : prefix] = domainJson(session, prefix);
  json["domains"] = domains;

  NameIndex leafName;
  nlohmann::ordered_json rows = nlohmann::ordered_json::array();
  nlohmann::ordered_json leaves = nlohmann::ordered_json::object();
  const auto& records = session.registry().records();
  std::size_t value = 0;
  for (std::size_t row = 0; row < records.size(); ++row) {
    const kxhost::EquationRecord& r = records[row];
    nlohmann::ordered_json nonzeros = nlohmann::ordered_json::array();
    nlohmann::ordered_json jacobian = nlohmann::ordered_json::array();
    for (const KX_VarParamProp* leaf : r.nonzeros) {
      nonzeros.push_back(leafName(leaf));
      jacobian.push_back(session.jacobian()[value++]);
    }
    for (const kxhost::Token& t : r.tree)
      if (t.kind == kxhost::Token::Kind::Leaf && t.leaf) leaves[leafName(t.leaf)] = t.leaf->Real();
    rows.push_back({{"row", row},
                    {"name", r.name},
                    {"group", r.group},
                    {"tree", treeJson(r.tree, leafName)},
                    {"nonzeros", nonzeros},
                    {"residual", session.residuals()[row]},
                    {"jacobian", jacobian}});
  }
  json["equations"] = rows;
  json["leaves"] = leaves;
  return json;
}

}  // namespace kxrun
