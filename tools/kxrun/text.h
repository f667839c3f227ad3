// Text as kxrun writes it: UTF-8 checked, and a refusal kept to one line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kxrun {

// The length of the well-formed UTF-8 sequence that starts `text`, or 0.
std::size_t utf8Length(std::string_view text);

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

// The text with its control characters escaped (\n, \r, \t, else \xNN, the
// C1 controls as their two bytes \xC2\xNN) and each byte outside well-formed
// UTF-8 as \xNN, so that a message quoting what the user gave stays on one
// line and sends the terminal nothing but printable text.
std::string oneLine(std::string_view text);

}  // namespace kxrun
