// Set values, the value carrier of assignments and defaults, and set
// iteration. Integer sets keep their members in increasing order; string sets
// keep theirs sorted ignoring case, and compare names ignoring case.
//
// Every member that allocates is defined out of line, so that the storage of a
// value is always allocated and freed by the host, whichever library holds it.
#pragma once

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "host/export.h"

class KX_HOST_API SUValue {
 public:
  // Set type codes.
  static constexpr unsigned short kUntypedSet = 8;
  static constexpr unsigned short kIntegerSet = 10;
  static constexpr unsigned short kStringSet = 13;

  SUValue();
  explicit SUValue(unsigned short type);
  SUValue(const SUValue& other);
  SUValue& operator=(const SUValue& other);
  virtual ~SUValue();

  // Makes the set empty and of the given type.
  void ResetType(unsigned short type);
  unsigned short Type() const { return m_type; }
  bool IsIntegerSet() const { return m_type == kIntegerSet; }
  bool IsStringSet() const { return m_type == kStringSet; }

  int SetSize() const;
  // Nonzero when the value is present; pos receives its position, or the
  // position at which it would be inserted.
  int SetContains(int value, int& pos) const;
  int SetContains(const char* value, int& pos) const;
  // Inserts the value at pos; a position that would break the order is
  // replaced by the right one, and a value already present is not added twice.
  void SetAddAtOffset(int value, int pos);
  void SetAddAtOffset(const char* value, int pos);

  SUValue& operator+=(int value);
  SUValue& operator+=(const char* value);
  SUValue& operator+=(const SUValue& other);  // union
  // Adds members given in any order, repeated or present already, as adding
  // them one by one does (of names equal ignoring case, the first spelling
  // stays), but ordered once: n log n for n members, linear for members in
  // order, where inserting each in its place moves the members after it.
  void AddMembers(std::vector<int> members);
  void AddMembers(std::vector<std::string> names);
  // Adds the integers of the sets setAt(context, first) .. setAt(context,
  // last) as AddMembers does. They are gathered here, in the host, whose
  // allocations are refused by exception, not by a null that a container
  // would write through; a plain function, so that a library's call adds no
  // standard library code to what it exports.
  void AddMembersOf(int first, int last, const SUValue& (*setAt)(void* context, int i), void* context);
  SUValue& operator*=(const SUValue& other);  // intersection
  // Membership of a name (string set) or a number (integer set): exactly 1 or 0.
  int operator>=(const char* name) const;
  int operator>=(int value) const;

  bool operator==(const SUValue& other) const;
  bool operator!=(const SUValue& other) const { return !(*this == other); }

  // Makes the set empty, keeping its type.
  void Clear(int unused);
  // Makes room for `count` members, so that a set filled member by member
  // grows to that size without reallocating.
  void Reserve(int count);

  // 0 when the two texts are equal ignoring case (ASCII letters), else the
  // sign of the first difference.
  static int CompareCI(const char* a, const char* b);

  // The set as text: integers as "{1, 2, 4}", names each followed by '"'.
  std::string Text() const;

  // Direct reads for the host's own hot paths.
  const std::vector<int>& Integers() const { return m_integers; }
  const std::vector<std::string>& Strings() const { return m_strings; }

 protected:
  unsigned short m_type;
  std::vector<int> m_integers;
  std::vector<std::string> m_strings;
};

class KX_HOST_API KX_SetValue : public SUValue {
 public:
  KX_SetValue();
  explicit KX_SetValue(unsigned short type);
  KX_SetValue(const KX_SetValue& other);
  KX_SetValue& operator=(const KX_SetValue& other);
  ~KX_SetValue() override;

  int Integer(int pos) const;
  const char* String(int pos) const;
};

// An integer range lo..hi (empty when hi < lo); (lo, INT_MIN) is the
// one-value set {lo}. Built from a null text it is the empty integer set;
// from another text, the set it writes as kxhost::readSetText reads it (empty
// when that refuses it); built from a set value, a copy of it (empty unless it
// is an integer set).
class KX_HOST_API KX_IntSetValue : public KX_SetValue {
 public:
  KX_IntSetValue(int lo, int hi);
  explicit KX_IntSetValue(const char* text);
  explicit KX_IntSetValue(const KX_SetValue& value);
  ~KX_IntSetValue() override;
};

// A string set built from its text form: each member followed by one '"'.
class KX_HOST_API KX_StrSetValue : public KX_SetValue {
 public:
  explicit KX_StrSetValue(const char* text);
  explicit KX_StrSetValue(const KX_SetValue& value);
  ~KX_StrSetValue() override;
};

namespace kxhost {

// The largest grid the host builds: the most members of an integer range and
// the most elements of one array. A range or an array beyond it raises the
// host's error (kxhost::DriverError) before its storage is allocated.
constexpr long long kDefaultGridBound = 10'000'000;
KX_HOST_API long long gridBound();
// A smaller bound keeps searches and tests fast; a bound below 1 restores the
// default.
KX_HOST_API void setGridBound(long long bound);

// A whole number in the range of an int as a user writes it: digits after an
// optional sign, nothing before or after them.
KX_HOST_API bool readInteger(std::string_view text, int& x);

// A real as a user writes it: the shortest text that reads back to the same
// double ("0.1", "1", "1e-10").
KX_HOST_API std::string shortestText(double x);

// A set as a user writes it and as kxrun prints it: members separated by a
// comma, by blanks or by both, the whole optionally in braces, blanks around
// members and braces dropped ({1, 3, 5}, 2 4, idx,idy, {}, or nothing). A
// member of an integer set is a whole number in the range of an int. One of a
// string set is a name without blanks, commas, braces or double quotes, or a
// name in double quotes ("a b"); neither holds a control character. The
// members replace those of `set`, which keeps its type; false, leaving `set`
// as it was, for any other text: an empty member, a stray brace, a sign
// without digits, trailing text.
KX_HOST_API bool readSetText(const char* text, KX_SetValue& set);
// The set as readSetText reads it back: {1, 3, 5}, {idx, "a b"}, {}.
KX_HOST_API std::string setText(const SUValue& set);

}  // namespace kxhost

// The value carrier of assignments (value, mode, level, assignment number)
// and of default values (value, attribute word).
class KX_HOST_API KX_Value {
 public:
  enum class Kind : unsigned char { Integer, Real, Text, Set };

  KX_Value(int value, unsigned mode, unsigned level, unsigned number);
  KX_Value(double value, unsigned mode, unsigned level, unsigned number);
  KX_Value(const char* text, unsigned mode, unsigned level, unsigned number);
  KX_Value(const KX_SetValue& set, unsigned mode, unsigned level, unsigned number);
  KX_Value(int value, unsigned attributes);
  KX_Value(const char* text, unsigned attributes);
  KX_Value(const KX_SetValue& set, unsigned attributes);
  KX_Value(const KX_Value& other);
  KX_Value& operator=(const KX_Value& other);
  ~KX_Value();

  Kind kind() const { return m_kind; }
  int integer() const { return m_integer; }
  double real() const { return m_real; }
  const char* text() const;
  const KX_SetValue& set() const { return m_set; }
  unsigned mode() const { return m_mode; }
  unsigned level() const { return m_level; }
  unsigned number() const { return m_number; }
  unsigned attributes() const { return m_attributes; }

  std::string Text() const;

 private:
  Kind m_kind;
  int m_integer = 0;
  double m_real = 0.0;
  std::string m_text;
  KX_SetValue m_set;
  unsigned m_mode = 0, m_level = 0, m_number = 0, m_attributes = 0;
};

// Iteration over a set value: Next() before each member, false at the end.
// The iterator keeps its own copy of the set.
class KX_HOST_API KX_SetIter {
 public:
  explicit KX_SetIter(const SUValue& set);
  KX_SetIter(const KX_SetIter& other);
  KX_SetIter& operator=(const KX_SetIter& other);
  virtual ~KX_SetIter();
  bool Next();

 protected:
  KX_SetValue m_set;
  int m_pos = -1;
};

class KX_HOST_API KX_IntegerSetIter : public KX_SetIter {
 public:
  explicit KX_IntegerSetIter(const SUValue& set);
  ~KX_IntegerSetIter() override;
  int v() const;
  int Integer() const { return v(); }
};

class KX_HOST_API KX_StringSetIter : public KX_SetIter {
 public:
  explicit KX_StringSetIter(const SUValue& set);
  ~KX_StringSetIter() override;
  const char* v() const;
  const char* String() const { return v(); }
};
