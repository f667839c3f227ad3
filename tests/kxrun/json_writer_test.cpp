// kxrun's JSON writer read back by a JSON parser: every double to the same
// bits (NaN and the infinities through their strings), every string to the
// same text, and the layout of nested and empty containers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "json_numbers.h"
#include "json_writer.h"

namespace json_writer_test {

using kxrun::JsonWriter;
using Limits = std::numeric_limits<double>;

template <class F>
std::string written(const F& write) {
  std::ostringstream out;
  {
    JsonWriter json(out);
    write(json);
  }
  return out.str();
}

using json_numbers::readNumber;

TEST(JsonWriter, NumbersReadBackToTheSameDoubles) {
  const double numbers[] = {0.0,
                            -0.0,
                            1.0,
                            -3.0,
                            0.1 + 0.2,
                            1.0 / 3.0,
                            1e15,
                            1e16,
                            1e21,
                            123456789012345678.0,
                            1e-7,
                            Limits::min(),
                            Limits::denorm_min(),
                            -Limits::denorm_min(),
                            1e-310,
                            Limits::max(),
                            Limits::lowest(),
                            Limits::quiet_NaN(),
                            -Limits::quiet_NaN(),
                            Limits::signaling_NaN(),
                            Limits::infinity(),
                            -Limits::infinity()};
  const std::string text = written([&](JsonWriter& json) {
    json.beginArray();
    for (double x : numbers) json.number(x);
    json.end();
  });
  const nlohmann::json read = nlohmann::json::parse(text);
  ASSERT_EQ(read.size(), std::size(numbers)) << text;
  for (std::size_t i = 0; i < read.size(); ++i) {
    const double x = numbers[i];
    const double back = readNumber(read[i]);
    SCOPED_TRACE(read[i].dump());
    if (std::isnan(x)) {
      // The sign kept, the payload not.
      EXPECT_TRUE(std::isnan(back));
      EXPECT_EQ(std::signbit(back), std::signbit(x));
      EXPECT_EQ(read[i], std::signbit(x) ? "-nan" : "nan");
    } else {
      EXPECT_EQ(std::bit_cast<std::uint64_t>(back), std::bit_cast<std::uint64_t>(x));
      // A finite number stays a number, and reads as a real, never as an
      // integer.
      EXPECT_EQ(read[i].is_number_float(), std::isfinite(x));
    }
  }
  EXPECT_EQ(read[20], "inf");
  EXPECT_EQ(read[21], "-inf");
}

TEST(JsonWriter, StringsReadBackAsTheyWere) {
  struct Case {
    std::string text;
    std::string read;  // what a parser reads back
  };
  const Case cases[] = {
      {"VALUE(3)", "VALUE(3)"},
      {"SECTION(\"a b\")", "SECTION(\"a b\")"},
      {"back\\slash", "back\\slash"},
      {"tab\tnew\nline\rfeed\f\b", "tab\tnew\nline\rfeed\f\b"},
      {std::string("nul\0 and \x01\x1f\x7f", 12), std::string("nul\0 and \x01\x1f\x7f", 12)},
      {"\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      // Bytes that are no UTF-8 (a stray continuation byte, a cut sequence,
      // an overlong form, a surrogate, a code past U+10FFFF) each become
      // U+FFFD.
      {"a\x80z", "a\xEF\xBF\xBDz"},
      {"cut \xE2\x82", "cut \xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    const std::string text = written([&](JsonWriter& json) { json.beginObject().key(c.text).string(c.text).end(); });
    const nlohmann::json read = nlohmann::json::parse(text);
    ASSERT_EQ(read.size(), 1u) << text;
    EXPECT_EQ(read.begin().key(), c.read) << text;
    EXPECT_EQ(read.begin().value(), c.read) << text;
  }
}

// Members of the two outer levels on lines of their own, deeper ones on
// their parent's line; empty containers as [] and {}.
TEST(JsonWriter, LaysOutTheOuterLevelsOneMemberALine) {
  const std::string text = written([](JsonWriter& json) {
    json.beginObject();
    json.key("model").string("M");
    json.key("empty").beginObject().end();
    json.key("rows").beginArray();
    json.beginObject().key("row").integer(0).key("tree").beginArray().integer(-1).number(0.5).end().end();
    json.beginArray().end();
    json.end();
    json.key("none").beginArray().end();
    json.end();
  });
  EXPECT_EQ(text,
            "{\n"
            "  \"model\": \"M\",\n"
            "  \"empty\": {},\n"
            "  \"rows\": [\n"
            "    {\"row\": 0, \"tree\": [-1, 0.5]},\n"
            "    []\n"
            "  ],\n"
            "  \"none\": []\n"
            "}\n");
}

// A document far larger than the writer's buffer arrives whole and in order.
TEST(JsonWriter, WritesADocumentLargerThanItsBuffer) {
  constexpr int kCount = 100'000;
  const std::string text = written([](JsonWriter& json) {
    json.beginArray();
    for (int i = 0; i < kCount; ++i) json.integer(i);
    json.end();
  });
  const nlohmann::json read = nlohmann::json::parse(text);
  ASSERT_EQ(read.size(), static_cast<std::size_t>(kCount));
  for (int i = 0; i < kCount; ++i) ASSERT_EQ(read[static_cast<std::size_t>(i)], i);
}

}  // namespace json_writer_test
