// A refusal quoting what the user gave stays on one line and sends the
// terminal printable text only.
#include <gtest/gtest.h>

#include <string>

#include "text.h"

namespace text_test {

TEST(OneLine, EscapesControlsAndBytesOutsideUtf8AndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"XDOMAIN.NU\nMSECTIONS", "XDOMAIN.NU\\nMSECTIONS"},
      {"\r\t", "\\r\\t"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f", "\\x7f"},
      {"C:\\dir \"x\"", "C:\\dir \"x\""},
      // UTF-8 kept, save the C1 controls; a byte outside it escaped alone.
      {"\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82", "\xc3\xa9t\xc3\xa9 \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"\xc2\x9b" "31m", "\\xc2\\x9b31m"},
      {"\xc2\xa0", "\xc2\xa0"},
      {"\xff", "\\xff"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
  };
  for (const auto& [text, line] : cases) EXPECT_EQ(kxrun::oneLine(text), line) << line;
}

}  // namespace text_test
