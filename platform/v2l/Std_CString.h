#pragma once
// The parser library's string: a value that converts to const char*.

#include <cstddef>
#include <string>
#include <string_view>

class Std_CString {
public:
  Std_CString() = default;
  Std_CString(const char* text) : s_(text ? text : "") {}
  Std_CString(std::string_view text) : s_(text) {}
  Std_CString(std::string text) : s_(std::move(text)) {}

  operator const char*() const { return s_.c_str(); }
  const char* c_str() const { return s_.c_str(); }
  std::string_view view() const { return s_; }
  const std::string& str() const { return s_; }
  std::size_t length() const { return s_.size(); }
  bool empty() const { return s_.empty(); }

  friend bool operator==(const Std_CString& a, const char* b) { return a.s_ == std::string_view(b ? b : ""); }
  friend bool operator!=(const Std_CString& a, const char* b) { return !(a == b); }
  friend bool operator==(const Std_CString& a, const Std_CString& b) { return a.s_ == b.s_; }
  friend bool operator!=(const Std_CString& a, const Std_CString& b) { return a.s_ != b.s_; }
  friend bool operator==(const Std_CString& a, std::string_view b) { return a.view() == b; }
  friend bool operator!=(const Std_CString& a, std::string_view b) { return a.view() != b; }

private:
  std::string s_;
};
