/*
 * Keeps sets of integers or of case-insensitive names in sorted, duplicate-free vectors. An
 * untyped set takes its type from the first member or set added to it. An operation that mixes the
 * two types leaves the set unchanged, or empties it in the case of intersection. Free functions
 * read and write the brace form of a set. KX_Value tags one of four kinds of payload, and the
 * iterators walk a copy of a set by position. Membership tests return the insertion position,
 * which the adding methods take as a hint.
 */
#include "host/values.h"

#include <algorithm>
#include <charconv>
#include <iterator>
#include <string>
#include <utility>

#include "host/error.h"
#include "host/utf8.h"
#include "host/vector_growth.h"

namespace {

// Only ASCII letters are folded and no locale is consulted, so bytes of 0x80 and above compare as
// they are.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool lessCI(const std::string& a, const std::string& b) {
  return SUValue::CompareCI(a.c_str(), b.c_str()) < 0;
}

// Position of value in a sorted vector; O(1) when the members are one range.
int lowerBound(const std::vector<int>& v, int value) {
  // The vector must be sorted without duplicates. When its span equals its size, the members form
  // one run. Example: {5,6,7,8} with value 7 gives a span of 4, equal to the size, so the result
  // is 7-5=2 without any search.
  if (v.empty() || value <= v.front()) return 0;
  if (value > v.back()) return static_cast<int>(v.size());
  const long long span = static_cast<long long>(v.back()) - v.front() + 1;
  if (span == static_cast<long long>(v.size())) return value - v.front();
  return static_cast<int>(std::lower_bound(v.begin(), v.end(), value) - v.begin());
}

// This search uses the same case-insensitive order that keeps m_strings sorted.
int lowerBound(const std::vector<std::string>& v, const char* value) {
  auto it = std::lower_bound(v.begin(), v.end(), value, [](const std::string& a, const char* b) {
    return SUValue::CompareCI(a.c_str(), b) < 0;
  });
  return static_cast<int>(it - v.begin());
}

}  // namespace

SUValue::SUValue() : m_type(kUntypedSet) {}
SUValue::SUValue(unsigned short type) : m_type(type) {}
SUValue::SUValue(const SUValue& other) = default;
SUValue& SUValue::operator=(const SUValue& other) = default;
SUValue::~SUValue() = default;

// Both member vectors are emptied, because members of the old type would be meaningless under the
// new one.
void SUValue::ResetType(unsigned short type) {
  m_type = type;
  m_integers.clear();
  m_strings.clear();
}

// An untyped set counts its integers, so it reports 0 until something is added.
int SUValue::SetSize() const {
  return static_cast<int>(m_type == kStringSet ? m_strings.size() : m_integers.size());
}

// pos receives the insertion point even when the value is absent, ready for SetAddAtOffset; a
// string set never contains an integer.
int SUValue::SetContains(int value, int& pos) const {
  if (m_type == kStringSet) {
    pos = 0;
    return 0;
  }
  pos = lowerBound(m_integers, value);
  return pos < static_cast<int>(m_integers.size()) && m_integers[pos] == value ? 1 : 0;
}

int SUValue::SetContains(const char* value, int& pos) const {
  if (m_type == kIntegerSet || value == nullptr) {
    pos = 0;
    return 0;
  }
  pos = lowerBound(m_strings, value);
  return pos < static_cast<int>(m_strings.size()) && CompareCI(m_strings[pos].c_str(), value) == 0
             ? 1
             : 0;
}

// pos is only a hint. With strict order on both sides the value cannot be a duplicate. Otherwise
// the position is found again, and a value already present is skipped. Example: {2,5} with 4 at
// pos 1 fits, giving {2,4,5}.
void SUValue::SetAddAtOffset(int value, int pos) {
  if (m_type == kStringSet) return;
  m_type = kIntegerSet;
  const int size = static_cast<int>(m_integers.size());
  const bool fits = pos >= 0 && pos <= size && (pos == 0 || m_integers[pos - 1] < value) &&
                    (pos == size || value < m_integers[pos]);
  if (!fits) {
    if (SetContains(value, pos)) return;
  }
  kxhost::makeRoomFor(m_integers, m_integers.size() + 1);
  m_integers.insert(m_integers.begin() + pos, value);
}

// This is the same as the integer form, ordered by CompareCI; a null name is ignored, and an
// untyped set becomes a string set.
void SUValue::SetAddAtOffset(const char* value, int pos) {
  if (m_type == kIntegerSet || value == nullptr) return;
  m_type = kStringSet;
  const int size = static_cast<int>(m_strings.size());
  const bool fits = pos >= 0 && pos <= size &&
                    (pos == 0 || CompareCI(m_strings[pos - 1].c_str(), value) < 0) &&
                    (pos == size || CompareCI(value, m_strings[pos].c_str()) < 0);
  if (!fits) {
    if (SetContains(value, pos)) return;
  }
  kxhost::makeRoomFor(m_strings, m_strings.size() + 1);
  m_strings.insert(m_strings.begin() + pos, value);
}

SUValue& SUValue::operator+=(int value) {
  int pos = 0;
  if (m_type != kStringSet && !SetContains(value, pos)) SetAddAtOffset(value, pos);
  return *this;
}

SUValue& SUValue::operator+=(const char* value) {
  int pos = 0;
  if (m_type != kIntegerSet && value != nullptr && !SetContains(value, pos))
    SetAddAtOffset(value, pos);
  return *this;
}

// A union with an untyped set, or across the two types, changes nothing.
SUValue& SUValue::operator+=(const SUValue& other) {
  if (other.m_type == kIntegerSet && m_type != kStringSet) {
    m_type = kIntegerSet;
    // Members that all follow this set's last are appended: a union built
    // section by section stays linear.
    if (m_integers.empty() || other.m_integers.empty() || other.m_integers.front() > m_integers.back()) {
      m_integers.insert(m_integers.end(), other.m_integers.begin(), other.m_integers.end());
      return *this;
    }
    std::vector<int> merged;
    merged.reserve(m_integers.size() + other.m_integers.size());
    std::set_union(m_integers.begin(), m_integers.end(), other.m_integers.begin(),
                   other.m_integers.end(), std::back_inserter(merged));
    m_integers.swap(merged);
  } else if (other.m_type == kStringSet && m_type != kIntegerSet) {
    m_type = kStringSet;
    std::vector<std::string> merged;
    merged.reserve(m_strings.size() + other.m_strings.size());
    // For names equal ignoring case, set_union keeps this set's spelling.
    std::set_union(m_strings.begin(), m_strings.end(), other.m_strings.begin(),
                   other.m_strings.end(), std::back_inserter(merged), lessCI);
    m_strings.swap(merged);
  }
  return *this;
}

// members is taken by value so it can be sorted and deduplicated in place. Example: {4,1,4}
// becomes {1,4} before the merge.
void SUValue::AddMembers(std::vector<int> members) {
  if (m_type == kStringSet || members.empty()) return;
  m_type = kIntegerSet;
  if (!std::is_sorted(members.begin(), members.end())) std::sort(members.begin(), members.end());
  members.erase(std::unique(members.begin(), members.end()), members.end());
  std::vector<int> merged;
  merged.reserve(m_integers.size() + members.size());
  std::set_union(m_integers.begin(), m_integers.end(), members.begin(), members.end(), std::back_inserter(merged));
  m_integers.swap(merged);
}

// The counter is a long long so that last == INT_MAX ends the loop. Only each set's integers are
// gathered, and first > last adds nothing.
void SUValue::AddMembersOf(int first, int last, const SUValue& (*setAt)(void* context, int i), void* context) {
  std::vector<int> members;
  for (long long i = first; i <= last; ++i) {
    const std::vector<int>& integers = setAt(context, static_cast<int>(i)).Integers();
    members.insert(members.end(), integers.begin(), integers.end());
  }
  AddMembers(std::move(members));
}

void SUValue::AddMembers(std::vector<std::string> names) {
  if (m_type == kIntegerSet || names.empty()) return;
  m_type = kStringSet;
  // Stable: of names equal ignoring case, the first given stays, and a
  // member present already stays before any (set_union takes the first range's).
  std::stable_sort(names.begin(), names.end(), lessCI);
  // unique keeps the first of each run, which after the stable sort is the name given first.
  names.erase(std::unique(names.begin(), names.end(),
                          [](const std::string& a, const std::string& b) { return CompareCI(a.c_str(), b.c_str()) == 0; }),
              names.end());
  std::vector<std::string> merged;
  merged.reserve(m_strings.size() + names.size());
  std::set_union(m_strings.begin(), m_strings.end(), names.begin(), names.end(), std::back_inserter(merged), lessCI);
  m_strings.swap(merged);
}

// Mixed or untyped operands empty the set but keep its type.
SUValue& SUValue::operator*=(const SUValue& other) {
  if (m_type == kIntegerSet && other.m_type == kIntegerSet) {
    std::vector<int> common;
    std::set_intersection(m_integers.begin(), m_integers.end(), other.m_integers.begin(),
                          other.m_integers.end(), std::back_inserter(common));
    m_integers.swap(common);
  } else if (m_type == kStringSet && other.m_type == kStringSet) {
    std::vector<std::string> common;
    std::set_intersection(m_strings.begin(), m_strings.end(), other.m_strings.begin(),
                          other.m_strings.end(), std::back_inserter(common), lessCI);
    m_strings.swap(common);
  } else {
    m_integers.clear();
    m_strings.clear();
  }
  return *this;
}

int SUValue::operator>=(const char* name) const {
  int pos = 0;
  return SetContains(name, pos) ? 1 : 0;
}

int SUValue::operator>=(int value) const {
  int pos = 0;
  return SetContains(value, pos) ? 1 : 0;
}

// If either side is a string set, names are compared in order ignoring case, so "ABC" equals
// "abc". An empty string set equals an empty integer set.
bool SUValue::operator==(const SUValue& other) const {
  if (m_type == kStringSet || other.m_type == kStringSet) {
    if (m_strings.size() != other.m_strings.size()) return false;
    for (std::size_t i = 0; i < m_strings.size(); ++i)
      if (CompareCI(m_strings[i].c_str(), other.m_strings[i].c_str()) != 0) return false;
    return m_integers.empty() && other.m_integers.empty();
  }
  return m_integers == other.m_integers;
}

// The argument is ignored and the type is kept.
void SUValue::Clear(int) {
  m_integers.clear();
  m_strings.clear();
}

// An untyped set reserves integer room.
void SUValue::Reserve(int count) {
  if (count <= 0) return;
  if (m_type == kStringSet) m_strings.reserve(static_cast<std::size_t>(count));
  else m_integers.reserve(static_cast<std::size_t>(count));
}

// Null counts as empty. Example: "ab" against "abC" stops at '\0' against 'c', giving -1.
int SUValue::CompareCI(const char* a, const char* b) {
  if (a == nullptr) a = "";
  if (b == nullptr) b = "";
  for (;; ++a, ++b) {
    const char ca = lower(*a), cb = lower(*b);
    if (ca != cb) return static_cast<unsigned char>(ca) < static_cast<unsigned char>(cb) ? -1 : 1;
    if (ca == '\0') return 0;
  }
}

// A string set is written as each name followed by a double quote, the form KX_StrSetValue reads
// back. An integer set comes out like {1, 2}.
std::string SUValue::Text() const {
  std::string text;
  if (m_type == kStringSet) {
    for (const std::string& s : m_strings) text += s + '"';
    return text;
  }
  text = "{";
  for (std::size_t i = 0; i < m_integers.size(); ++i) {
    if (i) text += ", ";
    text += std::to_string(m_integers[i]);
  }
  return text + "}";
}

KX_SetValue::KX_SetValue() = default;
KX_SetValue::KX_SetValue(unsigned short type) : SUValue(type) {}
KX_SetValue::KX_SetValue(const KX_SetValue& other) = default;
KX_SetValue& KX_SetValue::operator=(const KX_SetValue& other) = default;
KX_SetValue::~KX_SetValue() = default;

// An out-of-range position gives 0, and String gives "", so a finished iterator still reads
// safely.
int KX_SetValue::Integer(int pos) const {
  return pos >= 0 && pos < static_cast<int>(m_integers.size()) ? m_integers[pos] : 0;
}

const char* KX_SetValue::String(int pos) const {
  return pos >= 0 && pos < static_cast<int>(m_strings.size()) ? m_strings[pos].c_str() : "";
}

namespace {
long long g_gridBound = kxhost::kDefaultGridBound;
}

long long kxhost::gridBound() { return g_gridBound; }
// A bound below 1 restores the default.
void kxhost::setGridBound(long long bound) { g_gridBound = bound < 1 ? kDefaultGridBound : bound; }

// Without a format, to_chars writes the shortest text that reads back to the same double, which
// always fits in 32 chars; 0.1 gives "0.1".
std::string kxhost::shortestText(double x) {
  char buffer[32];
  return std::string(buffer, std::to_chars(buffer, buffer + sizeof buffer, x).ptr);
}

// Takes an optional sign and then digits only, with no blanks. The magnitude is capped at
// INT_MAX+1 inside the loop, so a long long never overflows, and "-2147483648" is accepted while
// "2147483648" is refused. x is left unchanged on failure.
bool kxhost::readInteger(std::string_view text, int& x) {
  const bool negative = !text.empty() && text.front() == '-';
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) text.remove_prefix(1);
  if (text.empty()) return false;
  long long magnitude = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    if (magnitude > static_cast<long long>(INT_MAX) + 1) return false;
  }
  if (!negative && magnitude > INT_MAX) return false;
  x = static_cast<int>(negative ? -magnitude : magnitude);
  return true;
}

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

void dropBlanks(std::string_view& text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
}

// The member at the front of `text`, taken off it: a name in double quotes, or
// everything up to the next blank or comma.
bool takeMember(std::string_view& text, std::string_view& member, bool& quoted) {
  // A quoted name ends at the next quote, with no escapes. An unquoted member stops before a blank
  // or comma and may be empty, which addMember then refuses.
  quoted = !text.empty() && text.front() == '"';
  if (quoted) {
    const std::size_t close = text.find('"', 1);
    if (close == std::string_view::npos) return false;
    member = text.substr(1, close - 1);
    text.remove_prefix(close + 1);
    return true;
  }
  const std::size_t end = std::min(text.find_first_of(" \t,"), text.size());
  member = text.substr(0, end);
  text.remove_prefix(end);
  return true;
}

// The members read so far, added to the set at once at the end: ordered once,
// where adding each in its place would move the members after it.
struct Members {
  std::vector<int> integers;
  std::vector<std::string> names;
};

// A quoted name may hold blanks, commas and braces; an unquoted one may not. An integer may never
// be quoted.
bool addMember(std::string_view member, bool quoted, bool names, Members& members) {
  if (names) {
    const std::string_view notInName = quoted ? std::string_view("\"") : std::string_view(" \t,{}\"");
    if (member.empty() || member.find_first_of(notInName) != std::string_view::npos || !kxhost::isPrintableText(member))
      return false;
    members.names.emplace_back(member);
    return true;
  }
  int x = 0;
  if (quoted || !kxhost::readInteger(member, x)) return false;
  members.integers.push_back(x);
  return true;
}

}  // namespace

// Braces are optional, and an empty list or "{}" gives an empty set. Example: "{1, 3 2}" gathers
// 1, 3 and 2 and yields {1,2,3}. "1," and "1,,2" are refused.
bool kxhost::readSetText(const char* text, KX_SetValue& set) {
  std::string_view list(text ? text : "");
  dropBlanks(list);
  if (!list.empty() && list.front() == '{') {
    if (list.size() < 2 || list.back() != '}') return false;
    list = list.substr(1, list.size() - 2);
    dropBlanks(list);
  }
  Members members;
  while (!list.empty()) {
    std::string_view member;
    bool quoted = false;
    if (!takeMember(list, member, quoted) || !addMember(member, quoted, set.IsStringSet(), members)) return false;
    // A comma, blanks or both stand between members; nothing after the last.
    const std::size_t before = list.size();
    dropBlanks(list);
    if (list.empty()) break;
    if (list.front() == ',') {
      list.remove_prefix(1);
      dropBlanks(list);
      if (list.empty()) return false;
    } else if (list.size() == before) {
      return false;
    }
  }
  // The members go into a temporary of the same type, so set is unchanged when reading fails. For
  // an untyped set, IsStringSet is false and members are read as integers.
  KX_SetValue read(set.Type());
  read.AddMembers(std::move(members.integers));
  read.AddMembers(std::move(members.names));
  set = read;
  return true;
}

// A name is quoted when it holds a blank, tab, comma or brace, so that readSetText reads it back
// as one member.
std::string kxhost::setText(const SUValue& set) {
  if (!set.IsStringSet()) return set.Text();
  std::string text = "{";
  for (const std::string& name : set.Strings()) {
    if (text.size() > 1) text += ", ";
    const bool quoted = name.find_first_of(" \t,{}") != std::string::npos;
    text += quoted ? '"' + name + '"' : name;
  }
  return text + "}";
}

// The count is computed in long long, so 0 to INT_MAX does not overflow. Example: lo=3, hi=5 gives
// {3,4,5}.
KX_IntSetValue::KX_IntSetValue(int lo, int hi) : KX_SetValue(kIntegerSet) {
  if (hi == INT_MIN) hi = lo;  // the one-value form
  if (hi < lo) return;
  const long long members = static_cast<long long>(hi) - lo + 1;
  if (members > kxhost::gridBound())
    throw kxhost::DriverError("the index range " + std::to_string(lo) + " to " + std::to_string(hi) + " has " +
                              std::to_string(members) + " members, more than the host builds (" +
                              std::to_string(kxhost::gridBound()) + ")");
  m_integers.resize(static_cast<std::size_t>(static_cast<long long>(hi) - lo + 1));
  for (std::size_t i = 0; i < m_integers.size(); ++i)
    m_integers[i] = static_cast<int>(lo + static_cast<long long>(i));
}

// A constructor cannot refuse: a text that readSetText refuses gives the empty
// set here, and is refused by the host's readers before it comes this far.
KX_IntSetValue::KX_IntSetValue(const char* text) : KX_SetValue(kIntegerSet) { kxhost::readSetText(text, *this); }

// A string set converts to an empty integer set.
KX_IntSetValue::KX_IntSetValue(const KX_SetValue& value) : KX_SetValue(value) {
  if (m_type != kIntegerSet) ResetType(kIntegerSet);
}

KX_IntSetValue::~KX_IntSetValue() = default;

// Reads the form Text writes, where each double quote ends a name; text left after the last quote
// counts as one more name.
KX_StrSetValue::KX_StrSetValue(const char* text) : KX_SetValue(kStringSet) {
  if (text == nullptr) return;
  std::vector<std::string> names;
  std::string member;
  for (const char* p = text; *p; ++p) {
    if (*p == '"') {
      names.push_back(member);
      member.clear();
    } else {
      member += *p;
    }
  }
  if (!member.empty()) names.push_back(member);  // a single name as plain text
  AddMembers(std::move(names));
}

KX_StrSetValue::KX_StrSetValue(const KX_SetValue& value) : KX_SetValue(value) {
  if (m_type != kStringSet) ResetType(kStringSet);
}

KX_StrSetValue::~KX_StrSetValue() = default;

// m_kind tells which payload member holds the value; Text() switches on it.
KX_Value::KX_Value(int value, unsigned mode, unsigned level, unsigned number)
    : m_kind(Kind::Integer), m_integer(value), m_mode(mode), m_level(level), m_number(number) {}
KX_Value::KX_Value(double value, unsigned mode, unsigned level, unsigned number)
    : m_kind(Kind::Real), m_real(value), m_mode(mode), m_level(level), m_number(number) {}
KX_Value::KX_Value(const char* text, unsigned mode, unsigned level, unsigned number)
    : m_kind(Kind::Text), m_text(text ? text : ""), m_mode(mode), m_level(level), m_number(number) {}
KX_Value::KX_Value(const KX_SetValue& set, unsigned mode, unsigned level, unsigned number)
    : m_kind(Kind::Set), m_set(set), m_mode(mode), m_level(level), m_number(number) {}
KX_Value::KX_Value(int value, unsigned attributes)
    : m_kind(Kind::Integer), m_integer(value), m_attributes(attributes) {}
KX_Value::KX_Value(const char* text, unsigned attributes)
    : m_kind(Kind::Text), m_text(text ? text : ""), m_attributes(attributes) {}
KX_Value::KX_Value(const KX_SetValue& set, unsigned attributes)
    : m_kind(Kind::Set), m_set(set), m_attributes(attributes) {}
KX_Value::KX_Value(const KX_Value& other) = default;
KX_Value& KX_Value::operator=(const KX_Value& other) = default;
KX_Value::~KX_Value() = default;

const char* KX_Value::text() const { return m_text.c_str(); }

std::string KX_Value::Text() const {
  switch (m_kind) {
    case Kind::Integer: return std::to_string(m_integer);
    case Kind::Real: return kxhost::shortestText(m_real);
    case Kind::Text: return m_text;
    case Kind::Set: return m_set.Text();
  }
  return {};
}

// The iterator walks its own copy, type and members included, so later changes to the original do
// not show in it.
KX_SetIter::KX_SetIter(const SUValue& set) {
  static_cast<SUValue&>(m_set) = set;
}
KX_SetIter::KX_SetIter(const KX_SetIter& other) = default;
KX_SetIter& KX_SetIter::operator=(const KX_SetIter& other) = default;
KX_SetIter::~KX_SetIter() = default;

// Returns true when the next position holds a member. At the end, m_pos stays at the size.
// Example: for a set of 2 at position 0, the first call gives true and the second gives false.
bool KX_SetIter::Next() {
  if (m_pos >= m_set.SetSize()) return false;
  ++m_pos;
  return m_pos < m_set.SetSize();
}

KX_IntegerSetIter::KX_IntegerSetIter(const SUValue& set) : KX_SetIter(set) {}
KX_IntegerSetIter::~KX_IntegerSetIter() = default;
int KX_IntegerSetIter::v() const { return m_set.Integer(m_pos); }

KX_StringSetIter::KX_StringSetIter(const SUValue& set) : KX_SetIter(set) {}
KX_StringSetIter::~KX_StringSetIter() = default;
const char* KX_StringSetIter::v() const { return m_set.String(m_pos); }
