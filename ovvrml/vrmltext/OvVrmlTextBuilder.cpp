/*
 * Builds VRML text in one string, two blanks of indentation per depth level. open and close
 * bracket a block and move the depth, and lines and field indent again, at the current depth, text
 * another builder already made. ovNodeList puts item texts one level inside brackets.
 */
#include "vrmltext/OvVrmlTextBuilder.h"

namespace ovvrml {

OvVrmlTextBuilder& OvVrmlTextBuilder::line(std::string_view text) {
  text_.append(static_cast<std::size_t>(depth_) * 2, ' ').append(text).push_back('\n');
  return *this;
}

OvVrmlTextBuilder& OvVrmlTextBuilder::line(std::string_view a, std::string_view b) {
  text_.append(static_cast<std::size_t>(depth_) * 2, ' ').append(a).append(" ").append(b).push_back('\n');
  return *this;
}

OvVrmlTextBuilder& OvVrmlTextBuilder::open(std::string_view head) {
  text_.append(static_cast<std::size_t>(depth_) * 2, ' ').append(head).append(" {\n");
  ++depth_;
  return *this;
}

OvVrmlTextBuilder& OvVrmlTextBuilder::close(std::string_view tail) {
  // The depth drops before the tail is written, so "}" lines up with its head.
  --depth_;
  return line(tail);
}

// Each piece between newlines becomes one line; a final newline adds no empty line, so "a\nb\n"
// gives two lines.
OvVrmlTextBuilder& OvVrmlTextBuilder::lines(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    line(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return *this;
}

std::string OvVrmlTextBuilder::withoutLastNewline() const {
  if (!text_.empty() && text_.back() == '\n') return text_.substr(0, text_.size() - 1);
  return text_;
}

OvVrmlTextBuilder& OvVrmlTextBuilder::field(std::string_view head, std::string_view value) {
  const std::size_t end = value.find('\n');
  line(head, value.substr(0, end));
  if (end != std::string_view::npos) lines(value.substr(end + 1));
  return *this;
}

std::string ovNodeList(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  OvVrmlTextBuilder b;
  b.line("[");
  b.deeper();
  for (const std::string& item : items) b.lines(item);
  b.shallower();
  b.line("]");
  return b.withoutLastNewline();
}

}  // namespace ovvrml
