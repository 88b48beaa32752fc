#pragma once

class SoNode;

namespace ovvrml {

// The base of every node handle: a value that shares one Open Inventor VRML
// node with its copies (see NodeHandle.h).


class Node {
public:
  Node() = default;
  Node(const Node&) = default;
  Node& operator=(const Node&) = default;
  virtual ~Node();

  // The wrapped node; no reference is added.
  virtual SoNode* soNode() const = 0;
};

}  // namespace ovvrml
