// Text helpers of the literal tree tables: a tree written over symbols is
// made an instance's tree by replacing each symbol, and its leaves are read
// back as the matches of a pattern. And a case's description made a test
// name.
#pragma once

#include <cctype>
#include <functional>
#include <regex>
#include <string>
#include <vector>

namespace testing_text {

// `text` with each match of `pattern` replaced by what `replacement` makes
// of it.
inline std::string replaceEach(const std::string& text, const std::regex& pattern,
                               const std::function<std::string(const std::smatch&)>& replacement) {
  std::string out;
  auto last = text.cbegin();
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) {
    out.append(last, (*it)[0].first);
    out += replacement(*it);
    last = (*it)[0].second;
  }
  out.append(last, text.cend());
  return out;
}

// The matches of `pattern` in `text`, in order.
inline std::vector<std::string> matches(const std::string& text, const std::regex& pattern) {
  std::vector<std::string> out;
  for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it) out.push_back(it->str());
  return out;
}

// `text` as a test name: every character but a letter or a digit made '_'.
inline std::string testName(std::string text) {
  for (char& ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text;
}

}  // namespace testing_text
