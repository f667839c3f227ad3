// Text as UTF-8: each character told apart, and the controls a terminal
// would obey found, so that a name can be refused and a message escaped
// where one stands.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/export.h"

namespace kxhost {

// The length of the well-formed UTF-8 sequence that starts `text`, or 0.
KX_HOST_API std::size_t utf8Length(std::string_view text);

// Hands each character of `text`, in order, to one of three: `ascii` a byte
// below 0x80, `sequence` a well-formed UTF-8 sequence of more bytes, `stray` a
// byte that belongs to none.
template <class Ascii, class Sequence, class Stray>
void forEachCharacter(std::string_view text, Ascii&& ascii, Sequence&& sequence, Stray&& stray) {
  for (std::size_t at = 0; at < text.size();) {
    const auto c = static_cast<unsigned char>(text[at]);
    const std::size_t length = c < 0x80 ? 1 : utf8Length(text.substr(at));
    if (c < 0x80) ascii(c);
    else if (length == 0) stray(c);
    else sequence(text.substr(at, length));
    at += length == 0 ? 1 : length;
  }
}

// The C0 controls and DEL.
inline bool isAsciiControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

// U+0080 to U+009F, given a well-formed sequence: controls that some
// terminals obey.
inline bool isC1Control(std::string_view sequence) {
  return static_cast<unsigned char>(sequence[0]) == 0xC2 && static_cast<unsigned char>(sequence[1]) < 0xA0;
}

// Well-formed UTF-8 without a control character (C0, DEL or C1).
KX_HOST_API bool isPrintableText(std::string_view text);

}  // namespace kxhost
