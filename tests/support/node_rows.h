// How the statement tests of the distributions describe a finite-difference
// row of a method: at a node counted from a section's first node b or from
// its last node E, or over the nodes between two such, optionally in the
// first section only. Statement is what names the row's statement: a number,
// or the numbers of the row in each direction.
#pragma once

namespace testing_rows {

enum class Anchor { Base, End };
struct At {
  Anchor anchor;
  int offset;
};
inline At B(int offset) { return {Anchor::Base, offset}; }
inline At E(int offset) { return {Anchor::End, offset}; }

// The node a row stands at in the section whose first node is b and last E.
inline int nodeAt(At at, int b, int E) { return (at.anchor == Anchor::Base ? b : E) + at.offset; }

template <class Statement>
struct NodeRow {
  Statement statement;
  At first, last;
  bool firstSectionOnly = false;
};

// At the first section's first node only; at one node; over the nodes first
// to last (one node when they are equal).
template <class Statement>
NodeRow<Statement> atFirstBase(Statement statement) {
  return {statement, B(0), B(0), true};
}
template <class Statement>
NodeRow<Statement> at(Statement statement, At node) {
  return {statement, node, node};
}
template <class Statement>
NodeRow<Statement> over(Statement statement, At first, At last) {
  return {statement, first, last};
}

}  // namespace testing_rows
