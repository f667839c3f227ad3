// kxrun's JSON output read back: the object's parts, and every equation's
// residual recomputed from its tree and the leaf values as printed, bit for
// bit, which shows that the numbers read back to the same doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "json_numbers.h"
#include "kxrun_process.h"

namespace json_test {

using json_numbers::readNumber;

std::string kxrunOutput(const std::string& arguments) { return kxrun_process::run(arguments, false).output; }

nlohmann::json runKxrun(const std::string& arguments) { return nlohmann::json::parse(kxrunOutput(arguments)); }

// The value of a prefix token list, each operator applied in the tree's order.
double evaluate(const nlohmann::json& tokens, std::size_t& at, const nlohmann::json& leaves) {
  const nlohmann::json& t = tokens.at(at++);
  if (t.contains("int")) return static_cast<double>(t["int"].get<int>());
  if (t.contains("real")) return t["real"].get<double>();
  if (t.contains("leaf")) return leaves.at(t["leaf"].get<std::string>()).get<double>();
  const int op = t["op"].get<int>();
  const double a = evaluate(tokens, at, leaves);
  if (op == 1) return a;
  if (op == 40) return a * a;
  const double b = evaluate(tokens, at, leaves);
  switch (op) {
    case 19: return a + b;
    case 20: return a - b;
    case 21: return a * b;
    default: return a / b;
  }
}

TEST(KxrunJson, DescribesTheModelAndItsEquations) {
  const nlohmann::json json = runKxrun(
      "DISTRIBUTION1D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE3 --set XDOMAIN.NUMSECTIONS=2 "
      "--set XDOMAIN.HIGHESTORDERDERIVATIVE=2 --set INTEGRALS=idx --values random:7 --json");
  EXPECT_EQ(json["model"], "DISTRIBUTION1D");
  EXPECT_EQ(json["groupBase"], 0);
  const nlohmann::json& domain = json["domains"]["XDOMAIN"];
  EXPECT_EQ(domain["method"], "OCFE3");
  EXPECT_EQ(domain["endnode"], 18);
  EXPECT_EQ(domain["nodes"].size(), 19u);
  EXPECT_EQ(domain["interior"], nlohmann::json({1, 2, 4, 5, 7, 8, 10, 11, 13, 14, 16, 17}));
  ASSERT_EQ(domain["sections"].size(), 2u);
  EXPECT_EQ(domain["sections"][1]["base"], 9);
  EXPECT_EQ(domain["sections"][1]["nodecount"], 9);
  EXPECT_EQ(domain["sections"][1]["numelements"], 3);
  EXPECT_EQ(domain["sections"][1]["location"], 0.5);

  const nlohmann::json& equations = json["equations"];
  ASSERT_FALSE(equations.empty());
  for (std::size_t row = 0; row < equations.size(); ++row) {
    const nlohmann::json& e = equations[row];
    EXPECT_EQ(e["row"], row);
    EXPECT_EQ(e["jacobian"].size(), e["nonzeros"].size()) << e["name"];
    for (const auto& name : e["nonzeros"]) EXPECT_TRUE(json["leaves"].contains(name.get<std::string>()));
    std::size_t at = 0;
    const double value = evaluate(e["tree"], at, json["leaves"]);
    EXPECT_EQ(at, e["tree"].size());
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(e["residual"].get<double>()))
        << e["name"] << " row " << row;
  }
  EXPECT_EQ(equations[0]["name"], "KX_Eqn1");
  const nlohmann::json startTree = {{{"op", 1}}, {{"leaf", "IDX(0)"}}};
  EXPECT_EQ(equations[0]["tree"], startTree);
  EXPECT_TRUE(json["leaves"].contains("XDOMAIN.SECTION(2).ELEMENTLENGTH"));
}

// Both domains of a two-dimensional distribution, each set by its own path.
TEST(KxrunJson, ListsBothDomainsOfATwoDimensionalDistribution) {
  const nlohmann::json json = runKxrun(
      "DISTRIBUTION2D --set XDOMAIN.DISCRETIZATIONMETHOD=CFD4 --set YDOMAIN.DISCRETIZATIONMETHOD=OCFE3 "
      "--set YDOMAIN.NUMSECTIONS=2 --json");
  EXPECT_EQ(json["model"], "DISTRIBUTION2D");
  std::vector<std::string> names;
  for (const auto& [name, domain] : json["domains"].items()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"XDOMAIN", "YDOMAIN"}));
  const nlohmann::json& x = json["domains"]["XDOMAIN"];
  const nlohmann::json& y = json["domains"]["YDOMAIN"];
  EXPECT_EQ(x["method"], "CFD4");
  EXPECT_EQ(x["endnode"], 8);
  EXPECT_EQ(x["nodes"].size(), 9u);
  EXPECT_EQ(y["method"], "OCFE3");
  EXPECT_EQ(y["endnode"], 18);
  EXPECT_EQ(y["sections"].size(), 2u);
}

// The equations of a two-dimensional distribution, a method of its own along
// each direction: every residual recomputed from its tree and the printed
// leaves, leaves named by both indices, rows of the x and the y group.
TEST(KxrunJson, GivesTheEquationsOfATwoDimensionalDistribution) {
  const nlohmann::json json = runKxrun(
      "DISTRIBUTION2D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE2 --set XDOMAIN.NUMSECTIONS=2 "
      "--set XDOMAIN.HIGHESTORDERDERIVATIVE=2 --set YDOMAIN.DISCRETIZATIONMETHOD=cfd4 "
      "--set INTEGRALS=idx,idy,idxdy --values random:5 --json");
  const nlohmann::json& equations = json["equations"];
  ASSERT_FALSE(equations.empty());
  std::set<int> groups;
  for (const auto& e : equations) {
    groups.insert(e["group"].get<int>());
    EXPECT_EQ(e["jacobian"].size(), e["nonzeros"].size()) << e["name"];
    std::size_t at = 0;
    const double value = evaluate(e["tree"], at, json["leaves"]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(e["residual"].get<double>()))
        << e["name"];
  }
  // The start values, OCFE2 along x and CFD4 along y.
  EXPECT_EQ(groups, (std::set<int>{1, 2, 3, 15, 18}));
  const nlohmann::json start = {{{"op", 1}}, {{"leaf", "IDX(0,0)"}}};
  EXPECT_EQ(equations[0]["tree"], start);
  EXPECT_TRUE(json["leaves"].contains("YDOMAIN.SECTION(1).ELEMENTLENGTH"));
  EXPECT_TRUE(json["leaves"].contains("D2DX2(1,0)"));
}

TEST(KxrunText, PrintsATwoDimensionalDistributionWithBothGrids) {
  const std::string output =
      kxrunOutput("DISTRIBUTION2D --set XDOMAIN.DISCRETIZATIONMETHOD=CFD4 --set YDOMAIN.DISCRETIZATIONMETHOD=OCFE3");
  for (const char* line : {"main instance: Model DISTRIBUTION2D\tV7.0\n", "\n  KX_D2DY2_SET1  = {0}\n",
                           "\nXDOMAIN: method CFD4, ENDNODE 8\n", "\n  interior: 1 2 3 4 5 6 7\n",
                           "\nYDOMAIN: method OCFE3, ENDNODE 9\n", "\n  interior: 1 2 3 4 5 6 7 8\n"})
    EXPECT_NE(output.find(line), std::string::npos) << line << " not in\n" << output;
}

// What the user wrote is printed as given, escaped as the refusals are:
// every property one line, nothing a terminal would obey, a real as
// written. And a domain that is the main instance is named alike in both
// reports.
TEST(KxrunText, PrintsEveryValueAsGivenOnOneLineAndTheDomainAsTheJsonNamesIt) {
  const std::string text =
      kxrunOutput("DISTRIBUTION1D --set 'USERNOTES=a\x1b[31mX\n  INTEGRALS  = {idx}' --set XDOMAIN.LENGTH=0.1");
  EXPECT_NE(text.find("\n  LENGTH  \"Domain length\"  = 0.1\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n  USERNOTES  = a\\x1b[31mX\\n  INTEGRALS  = {idx}\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("\n  INTEGRALS  = {idx}\n"), std::string::npos) << "a forged report line";
  EXPECT_EQ(text.find('\x1b'), std::string::npos);
  EXPECT_NE(kxrunOutput("DOMAIN").find("\nDOMAIN: method BFD1, ENDNODE 8\n"), std::string::npos);
  EXPECT_TRUE(runKxrun("DOMAIN --json")["domains"].contains("DOMAIN"));
}

TEST(KxrunJson, ReportsBadSettingsClearly) {
  const auto [status, output] = kxrun_process::run("DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=0");
  EXPECT_NE(status, 0);
  EXPECT_NE(output.find("XDOMAIN.NUMSECTIONS"), std::string::npos) << output;
  EXPECT_NE(output.find("lower bound"), std::string::npos) << output;
}

// Three connected domains, each set by its own path, and leaves named by
// their three indices.
TEST(KxrunJson, DescribesAThreeDimensionalDistribution) {
  const nlohmann::json json = runKxrun(
      "DISTRIBUTION3D --set XDOMAIN.SPACINGPREFERENCE=0.5 --set YDOMAIN.SPACINGPREFERENCE=0.34 "
      "--set ZDOMAIN.DISCRETIZATIONMETHOD=OCFE3 --set ZDOMAIN.NUMSECTIONS=2 "
      "--set INTEGRALS=idx,idy,idz,idxdy,idxdz,idydz,idxdydz --values random:7 --json");
  EXPECT_EQ(json["model"], "DISTRIBUTION3D");
  EXPECT_EQ(json["domains"]["XDOMAIN"]["endnode"], 2);
  EXPECT_EQ(json["domains"]["YDOMAIN"]["endnode"], 3);
  EXPECT_EQ(json["domains"]["ZDOMAIN"]["method"], "OCFE3");
  EXPECT_EQ(json["domains"]["ZDOMAIN"]["sections"].size(), 2u);
  const nlohmann::json& equations = json["equations"];
  ASSERT_FALSE(equations.empty());
  for (const auto& e : equations) {
    std::size_t at = 0;
    const double value = evaluate(e["tree"], at, json["leaves"]);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(value), std::bit_cast<std::uint64_t>(e["residual"].get<double>()))
        << e["name"];
  }
  const nlohmann::json lastStart = {{{"op", 1}}, {{"leaf", "IDXDYDZ(2,3,0)"}}};
  const auto last = std::find_if(equations.rbegin(), equations.rend(),
                                 [](const nlohmann::json& e) { return e["name"] == "KX_Eqn12"; });
  ASSERT_NE(last, equations.rend());
  EXPECT_EQ((*last)["tree"], lastStart);
  EXPECT_TRUE(json["leaves"].contains("IDXDYDZ(2,3,0)"));
}

// Bit for bit, or both NaN of the same sign (a NaN's payload is not kept).
bool sameDouble(double a, double b) {
  return std::isnan(a) ? std::isnan(b) && std::signbit(a) == std::signbit(b)
                       : std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The numbers of the text report in the order it prints them: the nodes,
// each section's element length and location, each equation's residual and
// Jacobian values.
std::vector<double> textNumbers(const std::string& report) {
  std::vector<double> numbers;
  const auto read = [&](const std::string& text) { numbers.push_back(std::strtod(text.c_str(), nullptr)); };
  std::istringstream lines(report);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "nodes:") {
      while (words >> word) read(word);
    } else if (word == "section") {
      for (const std::string key : {"element length ", "location "}) {
        const std::size_t at = line.find(key) + key.size();
        read(line.substr(at, line.find(',', at) - at));
      }
    } else if (word == "residual") {
      words >> word;
      read(word);
    } else if (word == "jacobian") {
      for (std::size_t at = line.find(": "); at != std::string::npos; at = line.find(": ", at + 1))
        read(line.substr(at + 2, line.find(' ', at + 2) - at - 2));
    }
  }
  return numbers;
}

// The same numbers of the JSON object, in the same order.
std::vector<double> jsonNumbers(const nlohmann::json& json) {
  std::vector<double> numbers;
  for (const auto& [name, domain] : json["domains"].items()) {
    for (const auto& x : domain["nodes"]) numbers.push_back(readNumber(x));
    for (const auto& section : domain["sections"]) {
      numbers.push_back(readNumber(section["elementlength"]));
      numbers.push_back(readNumber(section["location"]));
    }
  }
  for (const auto& e : json["equations"]) {
    numbers.push_back(readNumber(e["residual"]));
    for (const auto& x : e["jacobian"]) numbers.push_back(readNumber(x));
  }
  return numbers;
}

bool holdsNull(const nlohmann::json& json) {
  if (json.is_null()) return true;
  if (json.is_structured())
    for (const auto& member : json)
      if (holdsNull(member)) return true;
  return false;
}

// A domain so long that its last nodes and element lengths overflow: the
// JSON gives every number the text report gives, NaN and the infinities
// included, and never a null.
TEST(KxrunJson, NonFiniteNumbersReadBackAsTheTextReportGivesThem) {
  const std::string settings =
      "DISTRIBUTION1D --set XDOMAIN.LENGTH=1e308 --set XDOMAIN.NUMSECTIONS=3 --set XDOMAIN.HIGHESTORDERDERIVATIVE=2 "
      "--set INTEGRALS=idx --values random:3";
  const nlohmann::json json = runKxrun(settings + " --json");
  EXPECT_FALSE(holdsNull(json));
  const std::vector<double> text = textNumbers(kxrunOutput(settings));
  const std::vector<double> read = jsonNumbers(json);
  ASSERT_EQ(read.size(), text.size());
  std::map<std::string, int> kinds;
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_TRUE(sameDouble(read[i], text[i])) << "number " << i << ": " << read[i] << " against " << text[i];
    ++kinds[std::isnan(text[i]) ? "nan" : std::isinf(text[i]) ? "inf" : "finite"];
  }
  EXPECT_GT(kinds["nan"], 0);
  EXPECT_GT(kinds["inf"], 0);
  EXPECT_EQ(json["domains"]["XDOMAIN"]["sections"][2]["elementlength"], "-inf");
  EXPECT_EQ(json["domains"]["XDOMAIN"]["sections"][2]["location"], "inf");
  // The NaN x86 arithmetic makes has its sign bit set; the text report
  // prints it "-nan", and so does the JSON.
  EXPECT_EQ(json["domains"]["XDOMAIN"]["nodes"][11], "-nan");

  // Leaves too: each residual recomputed from its tree and the leaves as
  // read back.
  nlohmann::json leaves = json["leaves"];
  for (auto& [name, value] : leaves.items()) value = readNumber(value);
  int nonFiniteLeaves = 0;
  for (const auto& [name, value] : json["leaves"].items()) nonFiniteLeaves += value.is_string();
  EXPECT_GT(nonFiniteLeaves, 0);
  for (const auto& e : json["equations"]) {
    std::size_t at = 0;
    const double value = evaluate(e["tree"], at, leaves);
    EXPECT_TRUE(sameDouble(value, readNumber(e["residual"]))) << e["name"];
  }
}

// The leaves object names each leaf once, and names just the leaves of the
// trees.
TEST(KxrunJson, NamesEveryLeafOnce) {
  const std::string output = kxrunOutput(
      "DISTRIBUTION2D --set XDOMAIN.DISCRETIZATIONMETHOD=OCFE2 --set XDOMAIN.NUMSECTIONS=2 "
      "--set XDOMAIN.HIGHESTORDERDERIVATIVE=2 --set YDOMAIN.DISCRETIZATIONMETHOD=cfd4 "
      "--set INTEGRALS=idx,idy,idxdy --values random:5 --json");
  // A parser keeps one of two members of the same name: count them as they
  // are read.
  std::map<std::string, int> named;
  std::string member;
  const nlohmann::json json = nlohmann::json::parse(
      output, [&](int depth, nlohmann::json::parse_event_t event, nlohmann::json& parsed) {
        if (event == nlohmann::json::parse_event_t::key) {
          if (depth == 1) member = parsed.get<std::string>();
          if (depth == 2 && member == "leaves") ++named[parsed.get<std::string>()];
        }
        return true;
      });
  std::set<std::string> inTrees;
  for (const auto& e : json["equations"])
    for (const auto& token : e["tree"])
      if (token.contains("leaf")) inTrees.insert(token["leaf"].get<std::string>());
  ASSERT_GT(inTrees.size(), 100u);
  EXPECT_EQ(named.size(), inTrees.size());
  for (const auto& [name, count] : named) {
    EXPECT_EQ(count, 1) << name;
    EXPECT_TRUE(inTrees.count(name)) << name;
  }
}

}  // namespace json_test
