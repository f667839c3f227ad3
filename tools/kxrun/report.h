// What kxrun prints about a session: properties, grids of domains, equations.
#pragma once

#include <ostream>

#include "host/driver.h"

namespace kxrun {

void printProperties(std::ostream& out, const kxhost::Session& session);
void printDomains(std::ostream& out, const kxhost::Session& session);
void printEquations(std::ostream& out, const kxhost::Session& session);
// One JSON object: model, groupBase, domains, equations, leaves.
void writeSessionJson(std::ostream& out, const kxhost::Session& session);

}  // namespace kxrun
