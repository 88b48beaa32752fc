#pragma once
// A piece of VRML text built line by line, with two blanks of indentation
// per level, and the value notations the writers share.

#include <string>
#include <string_view>
#include <vector>

namespace ovvrml {

class OvVrmlTextBuilder {
public:
  explicit OvVrmlTextBuilder(int depth = 0) : depth_(depth) {}

  // One line at the current depth.
  OvVrmlTextBuilder& line(std::string_view text);
  OvVrmlTextBuilder& line(std::string_view a, std::string_view b);
  // "head {" and one level deeper; close() goes back and writes "}".
  OvVrmlTextBuilder& open(std::string_view head);
  OvVrmlTextBuilder& close(std::string_view tail = "}");
  // Indented text of several lines, as another builder made it.
  OvVrmlTextBuilder& lines(std::string_view text);
  // "head value", where a value of several lines goes on under head.
  OvVrmlTextBuilder& field(std::string_view head, std::string_view value);

  int depth() const { return depth_; }
  void deeper() { ++depth_; }
  void shallower() { --depth_; }

  // The text without its last newline: items end with their last byte.
  std::string withoutLastNewline() const;
  const std::string& text() const { return text_; }

private:
  std::string text_;
  int depth_;
};

// "[]", or the items (texts of one or more lines) one under the other
// between brackets.
std::string ovNodeList(const std::vector<std::string>& items);

// TRUE or FALSE. Numbers, vectors, rotations, strings and identifiers are
// written with ovvrmltext (ovcp/ovofstream.h).
inline const char* vrmlBool(bool b) { return b ? "TRUE" : "FALSE"; }

}  // namespace ovvrml
