/*
 * Builds the one-line form of a text by handing kxhost::forEachCharacter three callbacks that all
 * append to one string: one for an ASCII byte, one for a whole sequence, one for a lone byte.
 */
#include "text.h"

namespace kxrun {

std::string oneLine(std::string_view text) {
  std::string line;
  line.reserve(text.size());
  // Writes one byte as \x and two lowercase hex digits, high nibble first: 0x1f gives \x1f.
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
      case '\\': line += "\\\\"; break;  // else a typed \n would print as a line break does
      default:
        if (kxhost::isAsciiControl(c)) escape(c);
        else line += static_cast<char>(c);
    }
  };
  const auto sequence = [&](std::string_view s) {
    // A C1 control is escaped byte by byte, so its two bytes become two \xNN.
    if (kxhost::isC1Control(s))
      for (const char c : s) escape(static_cast<unsigned char>(c));
    else
      line += s;
  };
  kxhost::forEachCharacter(text, ascii, sequence, escape);
  return line;
}

}  // namespace kxrun
