// The types with a factory that the model library builds, by name, from the
// list every check reads (packaging/factory_types.txt: a name and the length
// of its data block per line, '#' starting a comment).
#pragma once

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kxtest {

inline std::vector<std::string> factoryTypeNames(const std::string& listPath) {
  std::ifstream list(listPath);
  if (!list) throw std::runtime_error("cannot read " + listPath);
  std::vector<std::string> names;
  std::string line;
  while (std::getline(list, line)) {
    std::istringstream fields(line.substr(0, line.find('#')));
    std::string name;
    if (fields >> name) names.push_back(name);
  }
  return names;
}

}  // namespace kxtest
