#pragma once
// A small tree of values (objects with ordered keys, arrays, strings,
// numbers, truth values, null) that `info` fills once and prints either as
// readable text or as JSON, so that both always say the same.
//
// Text: one "key: value" a line, nested items indented by two blanks,
// array elements of objects marked with "- "; arrays of numbers (vectors,
// colours, rotations) on one line as "1 0 2"; null as "none". Empty arrays
// and objects are left out of the text.


#include <string>
#include <utility>
#include <vector>

class InfoNode {
public:
  enum class Kind { null, boolean, number, string, array, object };

  InfoNode() = default;
  static InfoNode string(std::string text);
  static InfoNode number(double value);
  static InfoNode number(float value);
  static InfoNode number(int value);
  static InfoNode truth(bool value);
  static InfoNode array();
  static InfoNode object();
  // An array of the numbers.
  static InfoNode numbers(std::initializer_list<float> values);

  // Adds a member to an object, or an element to an array; gives the added node.
  InfoNode& add(std::string key, InfoNode value);
  InfoNode& push(InfoNode value);
  // Adds the members of another object (or the elements of an array).
  void append(InfoNode other);

  Kind kind() const { return kind_; }
  bool isScalar() const { return kind_ != Kind::array && kind_ != Kind::object; }
  bool empty() const { return items_.empty(); }
  // The first member or element.
  const InfoNode& first() const { return items_.front().second; }

  std::string json() const;
  std::string text() const;

private:
  void writeJson(std::string& out, int depth) const;
  void writeText(std::string& out, int depth) const;
  std::string scalarText() const;
  // A line for an array of scalars: "1 0 2", or strings separated by ", ".
  std::string inlineText() const;
  bool inlineable() const;

  Kind kind_ = Kind::null;
  std::string value_;  // the text of a string, number or truth value
  std::vector<std::pair<std::string, InfoNode>> items_;  // keys are empty in arrays
};
