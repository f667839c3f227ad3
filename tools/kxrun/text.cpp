#include "text.h"

namespace kxrun {

std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;   // no overlong forms
    if (lead == 0xED) high = 0x9F;  // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  return length;
}

std::string oneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  const auto escape = [&line](unsigned char c) {
    const char* const hex = "0123456789abcdef";
    line += "\\x";
    line += hex[c >> 4];
    line += hex[c & 15];
  };
  const auto ascii = [&](unsigned char c) {
    switch (c) {
      case '\n': line += "\\n"; break;
      case '\r': line += "\\r"; break;
      case '\t': line += "\\t"; break;
      default:
        if (c < 0x20 || c == 0x7F) escape(c);
        else line += static_cast<char>(c);
    }
  };
  const auto sequence = [&](std::string_view s) {
    // U+0080 to U+009F are controls that some terminals obey.
    if (static_cast<unsigned char>(s[0]) == 0xC2 && static_cast<unsigned char>(s[1]) < 0xA0)
      for (const char c : s) escape(static_cast<unsigned char>(c));
    else
      line += s;
  };
  forEachCharacter(text, ascii, sequence, escape);
  return line;
}

}  // namespace kxrun
