// What kxrun prints about a session: properties, grids of domains, equations.
#pragma once

#include <nlohmann/json.hpp>
#include <ostream>

#include "host/driver.h"

namespace kxrun {

void printProperties(std::ostream& out, const kxhost::Session& session);
void printDomains(std::ostream& out, const kxhost::Session& session);
void printEquations(std::ostream& out, const kxhost::Session& session);
nlohmann::ordered_json sessionJson(const kxhost::Session& session);

}  // namespace kxrun
