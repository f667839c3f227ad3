// kxrun's JSON numbers read back: a JSON number, or one of the strings that
// stand for NaN and the infinities ("nan", "-nan", "inf", "-inf").
#pragma once

#include <gtest/gtest.h>

#include <limits>
#include <nlohmann/json.hpp>
#include <string>

namespace json_numbers {

inline double readNumber(const nlohmann::json& value) {
  using Limits = std::numeric_limits<double>;
  if (value.is_number()) return value.get<double>();
  const std::string text = value.is_string() ? value.get<std::string>() : "";
  if (text == "nan") return Limits::quiet_NaN();
  if (text == "-nan") return -Limits::quiet_NaN();
  if (text == "inf") return Limits::infinity();
  if (text == "-inf") return -Limits::infinity();
  ADD_FAILURE() << "not a number: " << value.dump();
  return 0.0;
}

}  // namespace json_numbers
