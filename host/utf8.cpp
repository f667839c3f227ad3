/*
 * Measures the well-formed UTF-8 sequence at the start of a text, and on that basis judges whether
 * a text holds no stray byte and no control character.
 */
#include "host/utf8.h"

namespace kxhost {

std::size_t utf8Length(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // Example: E2 82 AC has lead E2, so the length is 3; 82 lies in 80 to BF and AC is a
  // continuation byte, so 3 is returned. Leads C0, C1 and F5 and above fall to the final branch
  // and give 0.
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

// A single stray byte, C0 control, DEL or C1 control makes the result false; an empty text is
// printable.
bool isPrintableText(std::string_view text) {
  bool printable = true;
  forEachCharacter(
      text, [&](unsigned char c) { printable = printable && !isAsciiControl(c); },
      [&](std::string_view sequence) { printable = printable && !isC1Control(sequence); },
      [&](unsigned char) { printable = false; });
  return printable;
}

}  // namespace kxhost
