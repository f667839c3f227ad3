// Text helpers of the literal tree tables: a tree written over symbols is
// made an instance's tree by replacing its words and calls, and its leaves are
// read back as the names with indices. And a case's description made a test
// name. Small scanners rather than regular expressions: those cost most of
// the walk tests' time in the sanitized build, and much of their compile time.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace testing_text {

// A letter, a digit or '_': what a word is made of.
inline bool isWordChar(char ch) { return std::isalnum(static_cast<unsigned char>(ch)) || ch == '_'; }

// `text` with each whole word `word` replaced by `by`.
inline std::string replaceWord(const std::string& text, const std::string& word, const std::string& by) {
  std::string out;
  std::size_t last = 0;
  for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
    const std::size_t end = at + word.size();
    if ((at > 0 && isWordChar(text[at - 1])) || (end < text.size() && isWordChar(text[end]))) continue;
    out.append(text, last, at - last);
    out += by;
    last = end;
  }
  out.append(text, last);
  return out;
}

// A call written `name(args)`: the whole word before an opening parenthesis,
// empty where there is none, and what stands up to the closing one. Only an
// innermost pair of parentheses makes a call.
struct Call {
  std::string name, args;
};

// `text` with each call replaced by what `replacement` makes of it, or left
// as it stands where that is nothing.
inline std::string replaceCalls(const std::string& text,
                                const std::function<std::optional<std::string>(const Call&)>& replacement) {
  std::string out;
  std::size_t last = 0;
  for (std::size_t open = text.find('('); open != std::string::npos; open = text.find('(', open + 1)) {
    const std::size_t close = text.find_first_of("()", open + 1);
    if (close == std::string::npos || text[close] == '(') continue;
    std::size_t start = open;
    while (start > last && isWordChar(text[start - 1])) --start;
    const std::optional<std::string> by =
        replacement({text.substr(start, open - start), text.substr(open + 1, close - open - 1)});
    if (!by) continue;
    out.append(text, last, start - last);
    out += *by;
    last = close + 1;
  }
  out.append(text, last);
  return out;
}

// `text` read whole as a call, as "VALUE(1,2,3)".
inline std::optional<Call> callOf(const std::string& text) {
  const std::size_t open = text.find('(');
  if (open == 0 || open == std::string::npos || text.back() != ')') return std::nullopt;
  Call call{text.substr(0, open), text.substr(open + 1, text.size() - open - 2)};
  if (!std::all_of(call.name.begin(), call.name.end(), isWordChar) ||
      call.args.find_first_of("()") != std::string::npos)
    return std::nullopt;
  return call;
}

// `text` is one or more digits.
inline bool isNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(),
                                      [](char ch) { return std::isdigit(static_cast<unsigned char>(ch)) != 0; });
}

// A node written as a symbol with an optional signed offset: "n", "n+2",
// "b-1".
struct Node {
  char symbol;
  int offset;
};

// `args` read as a node whose symbol is one of `symbols`.
inline std::optional<Node> nodeOf(const std::string& args, const std::string& symbols) {
  if (args.empty() || symbols.find(args[0]) == std::string::npos) return std::nullopt;
  if (args.size() == 1) return Node{args[0], 0};
  if ((args[1] != '+' && args[1] != '-') || !isNumber(args.substr(2))) return std::nullopt;
  return Node{args[0], std::stoi(args.substr(1))};
}

// `args` read as indices, numbers joined by commas: "3", "1,2,3".
inline std::optional<std::vector<int>> indicesOf(const std::string& args) {
  std::vector<int> out;
  for (std::size_t from = 0;;) {
    const std::size_t comma = args.find(',', from);
    const std::string number = args.substr(from, comma - from);
    if (!isNumber(number)) return std::nullopt;
    out.push_back(std::stoi(number));
    if (comma == std::string::npos) return out;
    from = comma + 1;
  }
}

// The names in `text` that carry indices, in the order they stand: words
// joined by '.', the indices in parentheses and any member after them, as
// "VALUE(3)", "DDX(1,2,3)", "XDOMAIN.SECTION(1).ELEMENTLENGTH".
inline std::vector<std::string> indexedNames(const std::string& text) {
  const auto isNameChar = [](char ch) { return isWordChar(ch) || ch == '.'; };
  std::vector<std::string> out;
  for (std::size_t at = 0; at < text.size();) {
    if (!isNameChar(text[at])) {
      ++at;
      continue;
    }
    std::size_t end = at;
    while (end < text.size() && isNameChar(text[end])) ++end;
    const std::size_t close = text.find(')', end);
    if (end < text.size() && text[end] == '(' && close != std::string::npos &&
        indicesOf(text.substr(end + 1, close - end - 1))) {
      end = close + 1;
      while (end < text.size() && isNameChar(text[end])) ++end;
      out.push_back(text.substr(at, end - at));
    }
    at = end;
  }
  return out;
}

// `text` as a test name: every character but a letter or a digit made '_'.
inline std::string testName(std::string text) {
  for (char& ch : text)
    if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
  return text;
}

}  // namespace testing_text
