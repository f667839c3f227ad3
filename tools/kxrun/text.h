// Text as kxrun writes it: a refusal, or a value of the report, kept to one line.
#pragma once

#include <string>
#include <string_view>

#include "host/utf8.h"

namespace kxrun {

// The text with its control characters escaped (\n, \r, \t, else \xNN, the
// C1 controls as their two bytes \xC2\xNN), each byte outside well-formed
// UTF-8 as \xNN and a backslash as \\, so that a message quoting what the
// user gave stays on one line, sends the terminal nothing but printable text
// and reads back to one text alone.
std::string oneLine(std::string_view text);

}  // namespace kxrun
