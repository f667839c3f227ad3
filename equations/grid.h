// What the equation walks of every distribution read of a domain: its
// method, its sections and their elements. Every value is read afresh at each
// use; nothing of the domain is ever written.
#pragma once

#include "domains/assignments.h"
#include "domains/domain.h"
#include "equations/expression.h"

namespace kx {

// One section of a domain during one pass of a section loop: the section
// object is found once, its values are read at each use.
class Section {
 public:
  Section(KX_DOMAIN& domain, int number) : m_data((*domain.SECTION)(number)), m_number(number) {}
  int number() const { return m_number; }
  // The node before the section's first own node.
  Node b() const { return m_data.BASE.v(); }
  // The section's last node.
  Node E() const { return b() + m_data.NODECOUNT.v(); }
  Node elements() const { return m_data.NUMELEMENTS.v(); }
  auto h() const { return leaf(m_data.ELEMENTLENGTH); }

 private:
  KX_SECTIONDATAMODEL& m_data;
  int m_number;
};

// The domain's method is the named one, ignoring case.
inline bool methodIs(KX_DOMAIN& domain, const char* name) {
  return SUValue::CompareCI(name, (*domain.DISCRETIZATIONMETHOD).v()) == 0;
}

// body(Section) for the sections 1 to NUMSECTIONS.
template <class Body>
void forSections(KX_DOMAIN& domain, const Body& body) {
  forRange(1, (*domain.NUMSECTIONS).v(), [&](Node s) { body(Section(domain, static_cast<int>(s))); });
}

// body(n) for the elements of a section, n the element's first node:
// element e starts at node b + (e - 1)(P + 1).
template <class Body>
void forElements(KX_DOMAIN& domain, const Section& section, const Body& body) {
  forRange(1, section.elements(),
           [&](Node e) { body(section.b() + (e - 1) * ((*domain.NUMPOLYPOINTS).v() + 1LL)); });
}

}  // namespace kx
