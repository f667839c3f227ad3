// Texts on both sides of each boundary that tells a printable character from
// a control or a byte outside UTF-8, with the line kxrun prints for each. A
// text prints as itself exactly when a name may hold it: the report's
// escaping and the reading of names share these boundaries.
#pragma once

#include <string>

namespace testing_utf8 {

struct Boundary {
  std::string text;
  std::string printed;  // as kxrun's report and refusals print it
};

inline const Boundary kBoundaries[] = {
    // C0 controls and DEL, and the printable ASCII beside them.
    {"a\x1f" "b", "a\\x1fb"},
    {"a b", "a b"},
    {"a~b", "a~b"},
    {"a\x7f" "b", "a\\x7fb"},
    // The C1 controls, U+0080 to U+009F; U+00A0 on.
    {"a\xc2\x80" "b", "a\\xc2\\x80b"},
    {"a\xc2\x9f" "b", "a\\xc2\\x9fb"},
    {"a\xc2\xa0" "b", "a\xc2\xa0" "b"},
    // Letters whose second byte is that of a C1 control: U+00C0 to U+00DF.
    {"\xc3\x84" "pfel", "\xc3\x84" "pfel"},
    {"Stra\xc3\x9f" "e", "Stra\xc3\x9f" "e"},
    {"\xc3\x80\xdf\xbf", "\xc3\x80\xdf\xbf"},
    // Two bytes: no overlong form, a second byte from 0x80 to 0xBF.
    {"a\xc1\xbf" "b", "a\\xc1\\xbfb"},
    {"a\xc2\x7f" "b", "a\\xc2\\x7fb"},
    {"a\xc2\xc0" "b", "a\\xc2\\xc0b"},
    // Three bytes: no overlong form, no surrogate, a third byte from 0x80 to
    // 0xBF, none missing.
    {"a\xe0\x80\xaf" "b", "a\\xe0\\x80\\xafb"},
    {"a\xe0\x9f\xbf" "b", "a\\xe0\\x9f\\xbfb"},
    {"a\xe0\xa0\x80" "b", "a\xe0\xa0\x80" "b"},
    {"a\xe2\x82\xac" "b", "a\xe2\x82\xac" "b"},
    {"a\xe2\x82\x41" "b", "a\\xe2\\x82Ab"},
    {"a\xe2\x82\xc0" "b", "a\\xe2\\x82\\xc0b"},
    {"a\xe2\x82", "a\\xe2\\x82"},
    {"a\xed\x9f\xbf" "b", "a\xed\x9f\xbf" "b"},
    {"a\xed\xa0\x80" "b", "a\\xed\\xa0\\x80b"},
    {"a\xef\xbf\xbf" "b", "a\xef\xbf\xbf" "b"},
    // Four bytes: no overlong form, nothing past U+10FFFF, no lead byte past
    // 0xF4, a third and fourth byte from 0x80 to 0xBF.
    {"a\xf0\x80\x80\xaf" "b", "a\\xf0\\x80\\x80\\xafb"},
    {"a\xf0\x8f\xbf\xbf" "b", "a\\xf0\\x8f\\xbf\\xbfb"},
    {"a\xf0\x90\x80\x80" "b", "a\xf0\x90\x80\x80" "b"},
    {"a\xf0\x90\x41\x80" "b", "a\\xf0\\x90A\\x80b"},
    {"a\xf0\x90\x80\x41" "b", "a\\xf0\\x90\\x80Ab"},
    {"a\xf4\x8f\xbf\xbf" "b", "a\xf4\x8f\xbf\xbf" "b"},
    {"a\xf4\x90\x80\x80" "b", "a\\xf4\\x90\\x80\\x80b"},
    {"a\xf5\x80\x80\x80" "b", "a\\xf5\\x80\\x80\\x80b"},
    {"a\xf7\xbf\xbf\xbf" "b", "a\\xf7\\xbf\\xbf\\xbfb"},
    {"a\xf8\x88\x80\x80\x80" "b", "a\\xf8\\x88\\x80\\x80\\x80b"},
};

}  // namespace testing_utf8
