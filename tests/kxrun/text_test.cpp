// A refusal quoting what the user gave, and a value of the report, stays on
// one line, sends the terminal printable text only and reads back to one
// text alone.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "host/driver.h"
#include "report.h"
#include "support/utf8_boundaries.h"
#include "text.h"

namespace text_test {

TEST(OneLine, EscapesControlsAndBytesOutsideUtf8AndKeepsTheRest) {
  const std::pair<std::string, std::string> cases[] = {
      {"XDOMAIN.NU\nMSECTIONS", "XDOMAIN.NU\\nMSECTIONS"},
      {"\r\t", "\\r\\t"},
      {"\x1b[31mred", "\\x1b[31mred"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x7f", "\\x7f"},
      // A backslash doubled, so that no escape reads as what was typed.
      {"C:\\dir \"x\"", "C:\\\\dir \"x\""},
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

// A model whose USERNOTES holds the text given, and the line the text report
// prints for it.
class UserNotes {
 public:
  UserNotes() { m_session.create("GENERICMODEL"); }

  std::string printed(const std::string& text) {
    m_session.fix("USERNOTES", text);
    std::ostringstream out;
    kxrun::printProperties(out, m_session);
    const std::string report = out.str(), key = "\n  USERNOTES  = ";
    const std::size_t at = report.find(key);
    if (at == std::string::npos) return "(no USERNOTES value in " + report + ")";
    const std::size_t from = at + key.size();
    return report.substr(from, report.find('\n', from) - from);
  }

 private:
  kxhost::ModelLibrary m_library{KX_LIBRARY_PATH};
  kxhost::Session m_session{m_library};
};

// Each byte on either side of a boundary of the escaping, as the report
// prints a value the user wrote.
TEST(TextReport, EscapesExactlyWhatIsNotPrintableUtf8) {
  UserNotes notes;
  for (const testing_utf8::Boundary& b : testing_utf8::kBoundaries) EXPECT_EQ(notes.printed(b.text), b.printed);
}

// A backslash typed before n and a line break once printed alike.
TEST(TextReport, PrintsATypedEscapeApartFromWhatItStandsFor) {
  UserNotes notes;
  EXPECT_EQ(notes.printed("a\\nb"), "a\\\\nb");
  EXPECT_EQ(notes.printed("a\nb"), "a\\nb");
  EXPECT_EQ(notes.printed("a\\x1bb"), "a\\\\x1bb");
  EXPECT_EQ(notes.printed("a\x1b" "b"), "a\\x1bb");
}

}  // namespace text_test
