#include "json_writer.h"

#include <charconv>
#include <cmath>

#include "text.h"

namespace kxrun {

namespace {

// The buffer goes to the stream once it holds this much.
constexpr std::size_t kFlushAt = 1 << 16;

}  // namespace

JsonWriter::JsonWriter(std::ostream& out, int lineDepth)
    : m_out(out), m_lineDepth(static_cast<std::size_t>(lineDepth < 0 ? 0 : lineDepth)) {
  m_buffer.reserve(kFlushAt + 256);
}

JsonWriter::~JsonWriter() { flush(); }

void JsonWriter::flush() {
  m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
  m_buffer.clear();
}

void JsonWriter::newLine(std::size_t depth) {
  m_buffer += '\n';
  m_buffer.append(2 * depth, ' ');
}

// The separator before a value: none after a key, else a comma after an
// earlier member, then a new line in a container that lays its members out
// so, or a blank.
void JsonWriter::beginValue() {
  if (m_buffer.size() >= kFlushAt) flush();
  if (m_afterKey) {
    m_afterKey = false;
    return;
  }
  if (m_open.empty()) return;
  Open& open = m_open.back();
  if (!open.empty) m_buffer += ',';
  if (m_open.size() <= m_lineDepth)
    newLine(m_open.size());
  else if (!open.empty)
    m_buffer += ' ';
  open.empty = false;
}

void JsonWriter::begin(char open) {
  beginValue();
  m_buffer += open;
  m_open.push_back({open == '{' ? '}' : ']', true});
}

JsonWriter& JsonWriter::beginObject() {
  begin('{');
  return *this;
}

JsonWriter& JsonWriter::beginArray() {
  begin('[');
  return *this;
}

JsonWriter& JsonWriter::end() {
  if (m_open.empty()) return *this;
  const Open open = m_open.back();
  m_open.pop_back();
  if (!open.empty && m_open.size() < m_lineDepth) newLine(m_open.size());
  m_buffer += open.close;
  if (m_open.empty()) m_buffer += '\n';
  return *this;
}

JsonWriter& JsonWriter::key(std::string_view name) {
  string(name);
  m_buffer += ": ";
  m_afterKey = true;
  return *this;
}

// Quotes, backslashes and control characters escaped; a byte that does not
// belong to well-formed UTF-8 becomes U+FFFD, so that the document always is
// JSON.
JsonWriter& JsonWriter::string(std::string_view text) {
  beginValue();
  m_buffer += '"';
  const auto ascii = [this](unsigned char c) {
    switch (c) {
      case '"': m_buffer += "\\\""; break;
      case '\\': m_buffer += "\\\\"; break;
      case '\n': m_buffer += "\\n"; break;
      case '\r': m_buffer += "\\r"; break;
      case '\t': m_buffer += "\\t"; break;
      case '\b': m_buffer += "\\b"; break;
      case '\f': m_buffer += "\\f"; break;
      default:
        if (c < 0x20) {
          const char* const hex = "0123456789abcdef";
          m_buffer += "\\u00";
          m_buffer += hex[c >> 4];
          m_buffer += hex[c & 15];
        } else {
          m_buffer += static_cast<char>(c);
        }
    }
  };
  kxhost::forEachCharacter(
      text, ascii, [this](std::string_view sequence) { m_buffer += sequence; },
      [this](unsigned char) { m_buffer += "\xEF\xBF\xBD"; });
  m_buffer += '"';
  return *this;
}

JsonWriter& JsonWriter::integer(long long x) {
  beginValue();
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, x);
  m_buffer.append(digits, result.ptr);
  return *this;
}

JsonWriter& JsonWriter::number(double x) {
  if (std::isnan(x)) return string(std::signbit(x) ? "-nan" : "nan");
  if (std::isinf(x)) return string(x > 0 ? "inf" : "-inf");
  beginValue();
  char digits[32];
  const auto result = std::to_chars(digits, digits + sizeof digits, x);
  const std::string_view text(digits, static_cast<std::size_t>(result.ptr - digits));
  m_buffer += text;
  if (text.find_first_of(".e") == std::string_view::npos) m_buffer += ".0";
  return *this;
}

}  // namespace kxrun
