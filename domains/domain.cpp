#include "domains/domain.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>

#include "domains/assignments.h"
#include "frame/registration.h"
#include "types/definitions.h"

KX_DEFINE_GENERATED_TYPE(KX_DOMAIN);
KX_DEFINE_GENERATED_TYPE(KX_LENGTHDOMAIN);
KX_DEFINE_GENERATED_TYPE(KX_ANGLEDOMAIN);

const char* KX_DOMAIN::KX_ContainerId() { return "Model DOMAIN\tV7.0"; }
const char* KX_LENGTHDOMAIN::KX_ContainerId() { return "Model LENGTHDOMAIN\tV7.0"; }
const char* KX_ANGLEDOMAIN::KX_ContainerId() { return "Model ANGLEDOMAIN\tV7.0"; }

// The length and angle domains are the domain under another name.
void KX_LENGTHDOMAIN::Construct() { KX_DOMAIN::Construct(); }
void KX_ANGLEDOMAIN::Construct() { KX_DOMAIN::Construct(); }

void KX_DOMAIN::Construct() {
  kx::Register(*this, KX_SECTION_SET1, "KX_SECTION_SET1");
  kx::Register(*this, SECTION, "SECTION");
  kx::Register(*this, LENGTH, "LENGTH", "Domain length");
  kx::Register(*this, SPACINGPREFERENCE, "SPACINGPREFERENCE", "Preferred node spacing for domain");
  kx::Register(*this, KX_VALUE_SET1, "KX_VALUE_SET1");
  kx::Register(*this, VALUE, "VALUE", "DO NOT EDIT - Location of each node in domain");
  kx::Register(*this, USERNOTES, "USERNOTES");
  kx::Register(*this, INPUTSIGNAL, "INPUTSIGNAL", nullptr, KX_InputPort);
  kx::Register(*this, OUTPUTSIGNAL, "OUTPUTSIGNAL", nullptr, KX_OutputPort);
  kx::Register(*this, DISCRETIZATIONMETHOD, "DISCRETIZATIONMETHOD", "Method used to calculate partial derivatives");
  kx::Register(*this, NUMSECTIONS, "NUMSECTIONS", "Number of sections in the domain");
  kx::Register(*this, MINNODECOUNT, "MINNODECOUNT");
  kx::Register(*this, NUMPOLYPOINTS, "NUMPOLYPOINTS");
  kx::Register(*this, KX_POLYPOINT_SET1, "KX_POLYPOINT_SET1");
  kx::Register(*this, POLYPOINT, "POLYPOINT");
  kx::Register(*this, HIGHESTORDERDERIVATIVE, "HIGHESTORDERDERIVATIVE");
  kx::Register(*this, INTERIOR, "INTERIOR");
  kx::Register(*this, ENDNODE, "ENDNODE", "DO NOT EDIT - Index of the rightmost element in domain");
}

void KX_DOMAIN::DimensionArrays() {
  (*SECTION).SetDim(KX_SECTION_SET1);
  (*VALUE).SetDim(KX_VALUE_SET1);
  POLYPOINT.SetDim(KX_POLYPOINT_SET1);
}

bool KX_DOMAIN::methodIs(const char* name) const {
  return SUValue::CompareCI(name, DISCRETIZATIONMETHOD.v()) == 0;
}

bool KX_DOMAIN::finiteDifferenceWithInteriorNodes() const {
  return methodIs("FFD2") || methodIs("CFD2") || methodIs("BFD2") || methodIs("CFD4") || methodIs("UBFD4");
}

void KX_DOMAIN::MakeAssignments(int level, int mode) {
  kx::Assignments run(*this, level, mode);
  run.run(
      [this](kx::Assignments& sets) {
        sets.indexSet(KX_SECTION_SET1, KX_IntSetValue(1, NUMSECTIONS.v()), 1);
        sets.indexSet(KX_VALUE_SET1, KX_IntSetValue(0, ENDNODE.v()), 2);
        sets.indexSet(KX_POLYPOINT_SET1, KX_IntSetValue(1, NUMPOLYPOINTS.v()), 3);
      },
      [this](kx::Assignments& statements) { placeNodes(statements); });
}

// The 45 numbered statements. Every value is read back from its property at
// the moment it is used, an assignment made earlier in this call included.
void KX_DOMAIN::placeNodes(kx::Assignments& run) {
  using kx::toInteger;
  using kx::TruncateToInteger;
  auto P = [this] { return static_cast<long long>(NUMPOLYPOINTS.v()); };

  run.assign(*LENGTH, 1.0, 4);
  run.assign(*SPACINGPREFERENCE, ((*LENGTH).v() * 0.125) / NUMSECTIONS.v(), 5);

  if (methodIs("BFD1") || methodIs("BFD2") || methodIs("FFD1") || methodIs("FFD2") || methodIs("CFD2") ||
      methodIs("OCFE2"))
    run.assign(MINNODECOUNT, 2, 6);
  else if (methodIs("OCFE3"))
    run.assign(MINNODECOUNT, 3, 7);
  else if (methodIs("CFD4") || methodIs("UBFD4") || methodIs("OCFE4"))
    run.assign(MINNODECOUNT, 4, 8);

  if (methodIs("OCFE2")) {
    run.assign(NUMPOLYPOINTS, 1, 9);
    run.assign(POLYPOINT(1), 0.5, 10);
  } else if (methodIs("BFD2") || methodIs("FFD2") || methodIs("CFD2")) {
    run.assign(NUMPOLYPOINTS, 1, 11);
    run.assign(POLYPOINT(1), 0.5, 12);
  } else if (methodIs("OCFE3")) {
    run.assign(NUMPOLYPOINTS, 2, 13);
    run.assign(POLYPOINT(1), 0.21132, 14);
    run.assign(POLYPOINT(2), 0.78868, 15);
  } else if (methodIs("OCFE4")) {
    run.assign(NUMPOLYPOINTS, 3, 16);
    run.assign(POLYPOINT(1), 0.1127, 17);
    run.assign(POLYPOINT(2), 0.5, 18);
    run.assign(POLYPOINT(3), 0.8873, 19);
  } else if (methodIs("CFD4") || methodIs("UBFD4")) {
    run.assign(NUMPOLYPOINTS, 3, 20);
    run.assign(POLYPOINT(1), 0.25, 21);
    run.assign(POLYPOINT(2), 0.5, 22);
    run.assign(POLYPOINT(3), 0.75, 23);
  }

  run.assign(HIGHESTORDERDERIVATIVE, 1, 24);
  run.assign(*section(1).LOCATION, 0.0, 25);

  // The node counts of the sections before the current one, summed as
  // Sigma26064872 sums them (in increasing order, as reals) but carried from
  // one section to the next: the same numbers in time linear in the sections.
  // No statement between two sections changes an earlier section's count.
  double nodesBefore = 0.0;
  KX_IntegerSetIter sections(KX_IntSetValue(1, NUMSECTIONS.v()));
  while (sections.Next()) {
    const int s = sections.v();
    KX_SECTIONDATAMODEL& S = section(s);
    if (s > 1)
      run.assign(*S.LOCATION,
                 ((*LENGTH).v() * static_cast<double>(s - 1)) / NUMSECTIONS.v() + (*section(1).LOCATION).v(), 26);
    run.assign(*S.SPACINGPREFERENCE, (*SPACINGPREFERENCE).v(), 27);
    if (s == NUMSECTIONS.v())
      run.assign(S.LENGTH, ((*LENGTH).v() + (*section(1).LOCATION).v()) - (*S.LOCATION).v(), 28);
    else
      run.assign(S.LENGTH, (*section(s + 1).LOCATION).v() - (*S.LOCATION).v(), 29);

    // A count that no grid of the host's can hold is refused here, where
    // it is made, unless the length is provisional (it is then the fewest
    // nodes for this run, as an unusable count converts to).
    const bool placeable = nodesCanBePlaced(S, s);
    const int k = kx::RoundHalfAwayFromZero(S.LENGTH.v() / (*S.SPACINGPREFERENCE).v());
    long long wholeElements = 0;
    if (placeable && k >= MINNODECOUNT.v())
      wholeElements = static_cast<long long>(
                          TruncateToInteger(static_cast<double>(k + P()) / static_cast<double>(P() + 1))) *
                      (P() + 1);
    if (!placeable || k < MINNODECOUNT.v() || !wholeElementsFit(S, s, k, wholeElements))
      run.assign(S.NODECOUNT, MINNODECOUNT.v(), 30);
    else
      run.assign(S.NODECOUNT, toInteger(wholeElements), 31);
    refuseGridPastBound(S, s, nodesBefore);

    if (s > 1) run.assign(S.BASE, TruncateToInteger(nodesBefore), 32);
    else run.assign(S.BASE, 0, 33);
    run.assign(*S.SPACINGUSED, S.LENGTH.v() / S.NODECOUNT.v(), 34);
    run.assign(S.NUMELEMENTS, TruncateToInteger(static_cast<double>(S.NODECOUNT.v()) / static_cast<double>(P() + 1)), 35);
    if (P() == 0 || finiteDifferenceWithInteriorNodes())
      run.assign(S.ELEMENTLENGTH, (*S.SPACINGUSED).v(), 36);
    else
      run.assign(S.ELEMENTLENGTH, (*S.SPACINGUSED).v() * static_cast<double>(P() + 1), 37);

    const KX_IntSetValue ownNodes(toInteger(S.BASE.v() + 1LL), toInteger(S.BASE.v() + static_cast<long long>(S.NODECOUNT.v()) - 1));
    if (HIGHESTORDERDERIVATIVE.v() > 1 && (P() == 0 || finiteDifferenceWithInteriorNodes()))
      run.assign(S.INTERIOR, ownNodes, 38);
    else if (HIGHESTORDERDERIVATIVE.v() > 1)
      run.assign(S.INTERIOR, UnionFn116996752(sections), 39);
    else
      run.assign(S.INTERIOR, ownNodes, 40);
    nodesBefore = static_cast<double>(S.NODECOUNT.v()) + nodesBefore;
  }

  run.assign(INTERIOR, UnionFn117001184(), 41);
  if (HIGHESTORDERDERIVATIVE.v() < 2)
    run.assign(INTERIOR, KX_IntSetValue(1, toInteger(TruncateToInteger(Sigma117002096()) - 1LL)), 42);
  run.assign(ENDNODE, TruncateToInteger(Sigma117006096()), 43);
  run.assign((*VALUE)(0), (*section(1).LOCATION).v(), 44);

  kx::forRange(1, NUMSECTIONS.v(), [&](int s) {
    kx::forRange(1, section(s).NUMELEMENTS.v(), [&](int e) {
      KX_SECTIONDATAMODEL& S = section(s);
      const bool scaled = finiteDifferenceWithInteriorNodes();
      auto start = [&] { return S.BASE.v() + (e - 1LL) * (P() + 1); };
      kx::forRange(1, P(), [&](int p) {
        const double fraction = (POLYPOINT(p).v() + static_cast<double>(e)) + -1.0;
        if (scaled)
          run.assign((*VALUE)(toInteger(start() + p)),
                     static_cast<double>(P() + 1) * (S.ELEMENTLENGTH.v() * fraction) + (*S.LOCATION).v(), 45);
        else
          run.assign((*VALUE)(toInteger(start() + p)), S.ELEMENTLENGTH.v() * fraction + (*S.LOCATION).v(), 47);
      });
      const int boundary = toInteger(S.BASE.v() + static_cast<long long>(e) * (P() + 1));
      if (scaled)
        run.assign((*VALUE)(boundary),
                   static_cast<double>(P() + 1) * (S.ELEMENTLENGTH.v() * static_cast<double>(e)) + (*S.LOCATION).v(), 46);
      else
        run.assign((*VALUE)(boundary), S.ELEMENTLENGTH.v() * static_cast<double>(e) + (*S.LOCATION).v(), 48);
    });
  });
}

// Statement 29 reads the next section's location before statement 26 of
// the same call moves it: while the locations have not settled (a length or
// a section count changed since the last run), a section's length is the old
// grid's, and another run follows with the settled one. A location the user
// fixed stays, so the length read is final.
bool KX_DOMAIN::lengthIsProvisional(int s) {
  if (s >= NUMSECTIONS.v()) return false;
  const KX_REALPARAMETER& next = *section(s + 1).LOCATION;
  return next.ValueSource() != KX_VarParamProp::Source::Fixed &&
         next.v() != ((*LENGTH).v() * static_cast<double>(s)) / NUMSECTIONS.v() + (*section(1).LOCATION).v();
}

namespace {

// The shortest text that reads back to the same double, made here: a string
// the host allocated would be freed on the library's heap.
std::string text(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}
std::string text(long long n) { return std::to_string(n); }

// A raw count past the integers, to six digits; below 2^53 the whole count
// the rounding makes of it.
std::string countText(double raw) {
  if (raw + 0.5 < 9007199254740992.0) return text(static_cast<long long>(raw + 0.5));
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.6g", raw);
  return buffer;
}

std::string hostBuilds() { return "more than the host builds (" + text(kxhost::gridBound()) + ")"; }

}  // namespace

// The conversions turn a raw node count that is not a number, infinite or
// out of range into the fewest nodes: a spacing of zero, or one going
// against the domain (below zero in a domain of positive length), or so
// fine that the count passes the host's grid bound would give a section the
// coarsest grid or, within the integers, a grid the host cannot build. Such
// a spacing is refused. In a domain of length zero the spacing goes the way
// of its section's own length (one the user fixed). Every other value keeps
// the conversions: a length going against its spacing only because a later
// section's location is not yet settled, a domain and section of length
// zero, whose nodes all stand at its start, and a length that is infinite
// because the sections' locations overflowed. False where a refusal is due
// but the length is provisional.
bool KX_DOMAIN::nodesCanBePlaced(KX_SECTIONDATAMODEL& S, int s) {
  const double spacing = (*S.SPACINGPREFERENCE).v();
  const double domainLength = (*LENGTH).v();
  const double length = S.LENGTH.v();
  const double direction = domainLength != 0.0 || !std::isfinite(length) ? domainLength : length;
  const bool along = (spacing > 0.0 && direction > 0.0) || (spacing < 0.0 && direction < 0.0);
  const double raw = length / spacing;
  const double bound = static_cast<double>(kxhost::gridBound());
  const bool tooFine = std::isfinite(length) && raw >= 0.0 && !(raw + 0.5 < bound + 1.0);
  if ((along || direction == 0.0) && !tooFine) return true;
  if (lengthIsProvisional(s)) return false;
  const std::string placing =
      "a preferred spacing of " + text(spacing) + " cannot place the nodes of its length " + text(length);
  if (!along && domainLength != 0.0)
    S.RefuseGrid(placing + ": a spacing is above zero, or below zero in a domain of negative length");
  if (!along)
    S.RefuseGrid(placing + ": in a domain of length zero a spacing takes the sign of its section's own length");
  S.RefuseGrid("its length " + text(length) + " at a preferred spacing of " + text(spacing) + " makes " +
               countText(raw) + " nodes, " + hostBuilds());
}

// The count k rounded up to whole elements of P + 1 nodes: past the host's
// grid bound only when P is large (a user's NUMPOLYPOINTS), which would make
// a count past the integers.
bool KX_DOMAIN::wholeElementsFit(KX_SECTIONDATAMODEL& S, int s, int k, long long wholeElements) {
  if (wholeElements <= kxhost::gridBound()) return true;
  if (lengthIsProvisional(s)) return false;
  const long long nodesPerElement = static_cast<long long>(NUMPOLYPOINTS.v()) + 1;
  S.RefuseGrid("its length " + text(S.LENGTH.v()) + " at a preferred spacing of " + text((*S.SPACINGPREFERENCE).v()) +
               " makes " + text(static_cast<long long>(k)) + " nodes, " + text(wholeElements) + " in whole elements of " +
               text(nodesPerElement) + " nodes, " + hostBuilds());
}

// The grid numbers its nodes from 0 to the sum of the sections' node counts
// (ENDNODE): sections whose counts, each within the bound, add up to more
// nodes than the host builds, or (counts the user fixed below zero) to a
// number past the integers, are refused at the first section that does.
void KX_DOMAIN::refuseGridPastBound(KX_SECTIONDATAMODEL& S, int s, double nodesBefore) {
  const double lastNode = static_cast<double>(S.NODECOUNT.v()) + nodesBefore;
  const bool past = !(lastNode + 1.0 <= static_cast<double>(kxhost::gridBound()));
  if (!past && lastNode >= -2147483648.0) return;
  const std::string nodes = "its " + text(static_cast<long long>(S.NODECOUNT.v())) + " nodes" +
                            (s > 1 ? " after the " + text(static_cast<long long>(nodesBefore)) +
                                         " of the sections before it"
                                   : "");
  if (past)
    S.RefuseGrid(nodes + " make a grid of " + text(static_cast<long long>(lastNode) + 1) + " nodes (0 to " +
                 text(static_cast<long long>(lastNode)) + "), " + hostBuilds());
  S.RefuseGrid(nodes + " end the grid at node " + text(static_cast<long long>(lastNode)) +
               ", past the range of an int");
}

// The sum, as a real, of the node counts of sections 1 to lastSection.
double KX_DOMAIN::sumOfNodeCounts(int lastSection) {
  double sum = 0.0;
  kx::forRange(1, lastSection, [&](int i) { sum = static_cast<double>(section(i).NODECOUNT.v()) + sum; });
  return sum;
}

double KX_DOMAIN::Sigma26064872(KX_IntegerSetIter& section) {
  return sumOfNodeCounts(kx::toInteger(section.v() - 1LL));
}

double KX_DOMAIN::Sigma117002096() { return sumOfNodeCounts(NUMSECTIONS.v()); }
double KX_DOMAIN::Sigma117006096() { return sumOfNodeCounts(NUMSECTIONS.v()); }

template class KX_GeneratedType<KX_DOMAIN, KX_ModelTypeEx2>;
template class KX_GeneratedType<KX_LENGTHDOMAIN, KX_DOMAIN>;
template class KX_GeneratedType<KX_ANGLEDOMAIN, KX_DOMAIN>;

template class KX_External<KX_DOMAIN>;
template class KX_Virtual<KX_DOMAIN>;
template class KX_External<KX_LENGTHDOMAIN>;
template class KX_Virtual<KX_LENGTHDOMAIN>;
template class KX_External<KX_ANGLEDOMAIN>;
template class KX_Virtual<KX_ANGLEDOMAIN>;
