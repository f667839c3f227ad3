// A recorded expression tree, parsed from its prefix tokens, with the two
// computations every model's residuals and Jacobian must reproduce bit for
// bit: the value in the tree's own grouping, and the derivative for each leaf
// by reverse mode from the root down.
#pragma once

#include <cstddef>
#include <vector>

#include "host/equations.h"

namespace testing_tree {

// The tree keeps a reference to the caller's tokens, so they must outlive it. Nodes sit in one
// flat vector and name their operands by index.
class Tree {
 public:
  // The tree is well-formed only when parsing succeeds and consumes every token. For example,
  // Plus, leaf, leaf, leaf parses but leaves one token over.
  explicit Tree(const std::vector<kxhost::Token>& tokens) : m_tokens(tokens) {
    m_root = parse();
    m_wellFormed = m_root >= 0 && m_next == m_tokens.size();
  }

  bool wellFormed() const { return m_wellFormed; }

  // Each call evaluates the whole tree again, reading the leaves' current values through Real().
  double value() { return evaluate(m_root); }

  // The leaves in prefix order with the derivative of the tree by each.
  std::vector<std::pair<const KX_VarParamProp*, double>> derivatives() {
    std::vector<std::pair<const KX_VarParamProp*, double>> out;
    // The evaluation must come first: differentiate reads the value each node cached here.
    evaluate(m_root);
    // The root's derivative by itself is 1.0. Each call on an operand passes down the root's
    // derivative by that operand.
    differentiate(m_root, 1.0, out);
    return out;
  }

  // The leaves are read straight from the tokens. Operands are visited first then second, so for a
  // well-formed tree this matches the order of derivatives(). A leaf used twice appears twice.
  std::vector<const KX_VarParamProp*> leaves() const {
    std::vector<const KX_VarParamProp*> out;
    for (const auto& t : m_tokens)
      if (t.kind == kxhost::Token::Kind::Leaf) out.push_back(t.leaf);
    return out;
  }

 private:
  // a and b index the operands in m_nodes, or are -1 where absent. value is cached by evaluate.
  struct Node {
    kxhost::Token token;
    int a = -1, b = -1;
    double value = 0.0;
  };

  // Term and Sqr take one operand and every other operator takes two. Integers, reals and leaves
  // take none.
  static int arity(const kxhost::Token& t) {
    if (t.kind != kxhost::Token::Kind::Op) return 0;
    return (t.code == EOp_Term || t.code == EOp_Sqr) ? 1 : 2;
  }

  // A node is pushed before its operands, so its index is its prefix position. For Times, x, 3:
  // Times is 0 with a=1 and b=2. Running out of tokens returns -1.
  int parse() {
    if (m_next >= m_tokens.size()) return -1;
    const int self = static_cast<int>(m_nodes.size());
    m_nodes.push_back(Node{m_tokens[m_next++]});
    const int n = arity(m_nodes[self].token);
    if (n >= 1) {
      const int a = parse();
      m_nodes[self].a = a;
      if (a < 0) return -1;
    }
    if (n == 2) {
      const int b = parse();
      m_nodes[self].b = b;
      if (b < 0) return -1;
    }
    return self;
  }

  double evaluate(int i) {
    Node& node = m_nodes[i];
    const kxhost::Token& t = node.token;
    switch (t.kind) {
      case kxhost::Token::Kind::Integer: return node.value = static_cast<double>(t.code);
      case kxhost::Token::Kind::Real: return node.value = t.real;
      case kxhost::Token::Kind::Leaf: return node.value = t.leaf->Real();
      case kxhost::Token::Kind::Op: break;
    }
    // The first operand is evaluated before the second. A one-operand node uses y = 0.
    const double x = evaluate(node.a);
    const double y = node.b >= 0 ? evaluate(node.b) : 0.0;
    switch (t.code) {
      case EOp_Term: return m_nodes[i].value = x;
      case EOp_Sqr: return m_nodes[i].value = x * x;
      case EOp_Plus: return m_nodes[i].value = x + y;
      case EOp_Minus: return m_nodes[i].value = x - y;
      case EOp_Times: return m_nodes[i].value = x * y;
      // Any operator code not listed above divides.
      default: return m_nodes[i].value = x / y;
    }
  }

  // Integer and Real nodes add no derivative entry.
  void differentiate(int i, double f, std::vector<std::pair<const KX_VarParamProp*, double>>& out) {
    const Node& node = m_nodes[i];
    const kxhost::Token& t = node.token;
    if (t.kind == kxhost::Token::Kind::Leaf) {
      out.emplace_back(t.leaf, f);
      return;
    }
    if (t.kind != kxhost::Token::Kind::Op) return;
    const double va = m_nodes[node.a].value;
    const double vb = node.b >= 0 ? m_nodes[node.b].value : 0.0;
    switch (t.code) {
      case EOp_Term: differentiate(node.a, f, out); break;
      // The derivative of x*x is 2x. With x=3 and f=1 the operand receives 6.
      case EOp_Sqr: differentiate(node.a, (va * 2.0) * f, out); break;
      case EOp_Plus:
        differentiate(node.a, f, out);
        differentiate(node.b, f, out);
        break;
      case EOp_Minus:
        differentiate(node.a, f, out);
        differentiate(node.b, (-1.0) * f, out);
        break;
      case EOp_Times:
        // Each factor receives the other's value. With x=2 and y=5, a gets 5f and b gets 2f.
        differentiate(node.a, vb * f, out);
        differentiate(node.b, va * f, out);
        break;
      default:
        // The derivative of x/y is 1/y for x and -x/y² for y. With x=6 and y=2 these give 0.5f and
        // -1.5f. The factor is rounded before it multiplies f, and writing f/vb instead can change
        // the last bit.
        differentiate(node.a, (1.0 / vb) * f, out);
        differentiate(node.b, (-(va / (vb * vb))) * f, out);
        break;
    }
  }

  const std::vector<kxhost::Token>& m_tokens;
  std::vector<Node> m_nodes;
  std::size_t m_next = 0;
  int m_root = -1;
  bool m_wellFormed = false;
};

}  // namespace testing_tree
