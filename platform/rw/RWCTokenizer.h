#pragma once
// Splits a string into tokens. Each call gives the next token, skipping runs
// of delimiters; after the last token it gives a null sub-string.

#include "rw/RWCString.h"

class RWCTokenizer {
public:
  // The tokenizer reads the string in place: it must outlive the tokenizer.
  explicit RWCTokenizer(const RWCString& text) : text_(&text) {}
  RWCTokenizer(const RWCString&&) = delete;

  RWCSubString operator()(std::string_view delimiters = " \t\n");

private:
  const RWCString* text_;
  std::size_t pos_ = 0;
};
