// A JSON document written as it goes, straight to a stream: nothing of it is
// kept but what waits in a 64 KB buffer and the list of containers still open.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace kxrun {

class JsonWriter {
 public:
  // Containers opened at a depth of at most `lineDepth` put each of their
  // members on a line of its own; deeper ones stay on their parent's line.
  explicit JsonWriter(std::ostream& out, int lineDepth = 2);
  JsonWriter(const JsonWriter&) = delete;
  JsonWriter& operator=(const JsonWriter&) = delete;
  ~JsonWriter();

  JsonWriter& beginObject();
  JsonWriter& beginArray();
  JsonWriter& end();  // of the innermost open container
  // The name of an object's next member, whose value comes next.
  JsonWriter& key(std::string_view name);

  JsonWriter& string(std::string_view text);
  JsonWriter& integer(long long x);
  // A finite number in the fewest digits that read back to the same double,
  // with ".0" where it would otherwise read as an integer; NaN and the
  // infinities, which JSON has no numbers for, as the strings "nan" ("-nan"
  // with its sign bit set, as the text report prints it), "inf" and "-inf",
  // so that they read back as well and are never taken for a missing value
  // (null). A NaN's payload is not kept.
  JsonWriter& number(double x);

  // Hands what is buffered to the stream.
  void flush();

 private:
  void beginValue();
  void begin(char open);
  void newLine(std::size_t depth);

  struct Open {
    char close;
    bool empty;
  };

  std::ostream& m_out;
  std::string m_buffer;
  std::vector<Open> m_open;
  std::size_t m_lineDepth;
  bool m_afterKey = false;
};

}  // namespace kxrun
