#pragma once
// The parser library's string: a value that converts to const char*.
//
// Strings that the parser puts into a parse tree live in the loader's arena
// (a memory resource that V2L_Loader::purge() releases at once); every copy a
// caller makes, by copy or by move, is an ordinary heap string of its own, so
// it stays valid after purge().

#include <cstddef>
#include <memory_resource>
#include <string>
#include <string_view>

class Std_CString {
public:
  Std_CString() = default;
  Std_CString(const char* text) : s_(text ? text : "") {}
  Std_CString(std::string_view text) : s_(text) {}
  Std_CString(const std::string& text) : s_(text) {}
  // A string whose characters live in `memory` (used for parse trees).
  Std_CString(std::string_view text, std::pmr::memory_resource* memory) : s_(text, memory) {}

  Std_CString(const Std_CString& other) : s_(other.s_, std::pmr::get_default_resource()) {}
  // Moving out of an arena string copies, so no caller ever holds arena memory.
  Std_CString(Std_CString&& other) noexcept : s_(std::move(other.s_), std::pmr::get_default_resource()) {}
  Std_CString& operator=(const Std_CString& other) = default;
  Std_CString& operator=(Std_CString&& other) = default;
  Std_CString& operator=(const char* text) {
    s_ = text ? text : "";
    return *this;
  }
  ~Std_CString() = default;

  operator const char*() const { return s_.c_str(); }
  const char* c_str() const { return s_.c_str(); }
  std::string_view view() const { return s_; }
  std::string str() const { return std::string(s_); }
  std::size_t length() const { return s_.size(); }
  bool empty() const { return s_.empty(); }

  friend bool operator==(const Std_CString& a, const char* b) { return a.view() == std::string_view(b ? b : ""); }
  friend bool operator!=(const Std_CString& a, const char* b) { return !(a == b); }
  friend bool operator==(const Std_CString& a, const Std_CString& b) { return a.view() == b.view(); }
  friend bool operator!=(const Std_CString& a, const Std_CString& b) { return a.view() != b.view(); }
  friend bool operator==(const Std_CString& a, std::string_view b) { return a.view() == b; }
  friend bool operator!=(const Std_CString& a, std::string_view b) { return a.view() != b; }

private:
  std::pmr::string s_;
};
