#include "equations/sinks.h"

#include <cstdio>

namespace kx {

const char* statementName(int statement) {
  // Built on first use, one name per statement number; no global constructor.
  constexpr int kStatements = 400;
  static char names[kStatements][12];
  if (statement < 1 || statement >= kStatements) return "KX_Eqn?";
  char* name = names[statement];
  if (name[0] == '\0') std::snprintf(name, sizeof names[0], "KX_Eqn%d", statement);
  return name;
}

}  // namespace kx
