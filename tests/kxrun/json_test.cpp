// kxrun's JSON output read back: the object's parts, and every equation's
// residual recomputed from its tree and the leaf values as printed, bit for
// bit, which shows that the numbers read back to the same doubles.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

namespace json_test {

std::string kxrunOutput(const std::string& arguments) {
  const std::string command = std::string(KXRUN_PATH) + " " + arguments;
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[4096];
  while (pipe && std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  return output;
}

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

TEST(KxrunJson, ReportsBadSettingsClearly) {
  const std::string command = std::string(KXRUN_PATH) + " DISTRIBUTION1D --set XDOMAIN.NUMSECTIONS=0 2>&1";
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  std::string output;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe.get())) output += buffer;
  const int status = pclose(pipe.release());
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

}  // namespace json_test
