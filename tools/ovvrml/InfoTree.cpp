/*
 * Builds a tree of values and prints it either as indented text or as JSON. Each node keeps its
 * kind, the text of a scalar in `value_`, and its children in `items_` as key and node pairs, with
 * empty keys in arrays. Numbers are turned into text once, when they are made, so `json()` and
 * `text()` print the same digits. The tree is filled through `add`, `push` and `append`, and both
 * printers recurse from the root with a depth that sets the indent.
 */
#include "InfoTree.h"

#include <cmath>
#include <cstdio>

namespace {

// Six significant digits, what a float holds reliably: text round trips
// (degrees, quaternions) then read alike. No "-0".
std::string shortest(double value, int digits) {
  if (value == 0.0) return "0";
  char buffer[64];
  // "%.*g" keeps at most `digits` significant digits and drops trailing zeros: 0.1f passed with 6
  // gives "0.1", not the 0.100000001490116 its double holds.
  std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
  const std::string text = buffer;
  return text == "-0" ? "0" : text;
}

// The length of the well-formed UTF-8 sequence at text[at], or 0 when the
// bytes there are not one (overlong forms, surrogates and code points past
// U+10FFFF included).
std::size_t utf8Sequence(const std::string& text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
  // C0 and C1 could only spell ASCII the long way, so only C2 to DF start a two-byte sequence.
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, low = lead == 0xE0 ? 0xA0 : 0x80, high = lead == 0xED ? 0x9F : 0xBF;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, low = lead == 0xF0 ? 0x90 : 0x80, high = lead == 0xF4 ? 0x8F : 0xBF;
  else return 0;
  // The length is checked against the size before any byte past the lead is read, so a cut-off
  // "\xE2\x82" at the end gives 0.
  if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

// A JSON string: escapes where JSON needs them, and every byte that is not
// part of well-formed UTF-8 replaced by U+FFFD, so that the output is
// always valid JSON whatever a file's names hold.
void jsonString(std::string& out, const std::string& text) {
  out += '"';
  for (std::size_t at = 0; at < text.size();) {
    const char c = text[at];
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      const std::size_t length = utf8Sequence(text, at);
      if (length == 0) {
        // U+FFFD in UTF-8. Moving on by one byte means that each stray byte gets its own
        // replacement: "\xC3(" gives the replacement, then "(" as plain ASCII.
        out += "\xEF\xBF\xBD";
        ++at;
      } else {
        out.append(text, at, length);
        at += length;
      }
      continue;
    }
    // Every byte below 0x80 is one character, so the index moves on before the switch.
    ++at;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (byte < 0x20 || byte == 0x7F) {
          char escaped[8];
          std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
          out += escaped;
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

// Two blanks for each level.
void indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

}  // namespace

InfoNode InfoNode::string(std::string text) {
  InfoNode node;
  node.kind_ = Kind::string;
  node.value_ = std::move(text);
  return node;
}

InfoNode InfoNode::number(double value) {
  // JSON has no infinities or NaN: those are null.
  if (!std::isfinite(value)) return {};
  InfoNode node;
  node.kind_ = Kind::number;
  // A double keeps 15 significant digits.
  node.value_ = shortest(value, 15);
  return node;
}

InfoNode InfoNode::number(float value) {
  if (!std::isfinite(value)) return {};
  InfoNode node;
  node.kind_ = Kind::number;
  // The float is widened to double for `shortest`, and 6 digits hide the widening noise.
  node.value_ = shortest(value, 6);
  return node;
}

InfoNode InfoNode::number(int value) {
  InfoNode node;
  node.kind_ = Kind::number;
  // Ints are printed in full, with no digit limit.
  node.value_ = std::to_string(value);
  return node;
}

InfoNode InfoNode::truth(bool value) {
  InfoNode node;
  node.kind_ = Kind::boolean;
  node.value_ = value ? "true" : "false";
  return node;
}

InfoNode InfoNode::array() {
  InfoNode node;
  node.kind_ = Kind::array;
  return node;
}

InfoNode InfoNode::object() {
  InfoNode node;
  node.kind_ = Kind::object;
  return node;
}

InfoNode InfoNode::numbers(std::initializer_list<float> values) {
  InfoNode node = array();
  // Each value goes through the float overload, so it gets 6 digits and a non-finite value becomes
  // null.
  for (const float v : values) node.push(number(v));
  return node;
}

// The kind is not checked, and a key given to an array is never printed. The reference points into
// `items_`, so it holds only until the next add or push on this same node makes the vector grow.
InfoNode& InfoNode::add(std::string key, InfoNode value) {
  items_.emplace_back(std::move(key), std::move(value));
  return items_.back().second;
}

InfoNode& InfoNode::push(InfoNode value) { return add(std::string(), std::move(value)); }

void InfoNode::append(InfoNode other) {
  // The other node's kind is ignored and its keys are kept as they are. A key that is already here
  // is not merged, so it ends up twice.
  for (auto& item : other.items_) items_.push_back(std::move(item));
}

std::string InfoNode::json() const {
  std::string out;
  writeJson(out, 0);
  out += '\n';
  return out;
}

void InfoNode::writeJson(std::string& out, int depth) const {
  switch (kind_) {
    case Kind::null: out += "null"; return;
    case Kind::string: jsonString(out, value_); return;
    case Kind::boolean:
    case Kind::number: out += value_; return;
    case Kind::array:
    case Kind::object: break;
  }
  const bool isObject = kind_ == Kind::object;
  if (items_.empty()) {
    // Empty containers print as {} or [] even when this node is nested.
    out += isObject ? "{}" : "[]";
    return;
  }
  // Vectors and other arrays of scalars stay on one line.
  if (!isObject && inlineable()) {
    out += '[';
    for (std::size_t i = 0; i < items_.size(); ++i) {
      if (i) out += ", ";
      items_[i].second.writeJson(out, depth + 1);
    }
    out += ']';
    return;
  }
  out += isObject ? "{\n" : "[\n";
  for (std::size_t i = 0; i < items_.size(); ++i) {
    indent(out, depth + 1);
    if (isObject) {
      jsonString(out, items_[i].first);
      out += ": ";
    }
    items_[i].second.writeJson(out, depth + 1);
    // Each member except the last is followed by a comma.
    out += i + 1 < items_.size() ? ",\n" : "\n";
  }
  indent(out, depth);
  out += isObject ? '}' : ']';
}

std::string InfoNode::text() const {
  std::string out;
  writeText(out, 0);
  return out;
}

bool InfoNode::inlineable() const {
  for (const auto& item : items_)
    if (!item.second.isScalar()) return false;
  // This is true for an empty node as well, since the loop then never runs.
  return true;
}

std::string InfoNode::scalarText() const {
  // Null reads "none". An empty string shows as "" so that its line is not left blank. Other
  // strings print unquoted.
  if (kind_ == Kind::null) return "none";
  if (kind_ == Kind::string && value_.empty()) return "\"\"";
  return value_;
}

std::string InfoNode::inlineText() const {
  std::string line;
  bool allNumbers = true;
  for (const auto& item : items_) allNumbers = allNumbers && item.second.kind_ == Kind::number;
  for (const auto& item : items_) {
    // [1, 0, 2] reads "1 0 2", while a mix such as [1, "a"] reads "1, a".
    if (!line.empty()) line += allNumbers ? " " : ", ";
    line += item.second.scalarText();
  }
  return line;
}

void InfoNode::writeText(std::string& out, int depth) const {
  for (const auto& [key, value] : items_) {
    // Empty containers are skipped, but null and empty scalars still get a line.
    if (!value.isScalar() && value.empty()) continue;
    indent(out, depth);
    const bool element = kind_ == Kind::array;
    if (element) out += "- ";
    if (value.isScalar()) {
      out += (element ? "" : key + ": ") + value.scalarText() + "\n";
    } else if (value.kind_ == Kind::array && value.inlineable()) {
      out += (element ? "" : key + ": ") + value.inlineText() + "\n";
    } else if (element) {
      // The element's first member goes on the "- " line, the rest under it.
      std::string body;
      value.writeText(body, depth + 1);
      // The element is written one level deeper, and the first line then loses its indent so that
      // it sits after the "- ". For {a:1, b:2} at depth 0 the body "  a: 1\n  b: 2\n" becomes "-
      // a: 1\n  b: 2\n".
      out += body.substr(static_cast<std::size_t>(depth + 1) * 2);
    } else {
      out += key + ":\n";
      value.writeText(out, depth + 1);
    }
  }
}
