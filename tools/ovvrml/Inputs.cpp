/*
 * Turns command-line arguments into inputs. A plain path passes through as given, "-" becomes a
 * temporary copy of standard input, and a folder becomes the sorted files under it whose names end
 * in a known extension. Standard input lives in one object made on first use and read once, so
 * `inputFor` and `standardInputBytes` share its bytes and its copy. The copy is removed when that
 * object is destroyed at program exit.
 */
#include "Inputs.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <optional>

#include <unistd.h>

namespace {

// Compared against the lowercased file name, so "A.WRL" counts.
constexpr std::array<std::string_view, 6> inputExtensions{".wrl", ".wrl.gz", ".wrz", ".cmp", ".beh", ".wld"};

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// Standard input, read once, and a copy of it on disk for the loaders that
// read files by name; the copy goes when the program ends.
class StandardInput {
public:
  static StandardInput& instance() {
    // A function-local static, made on the first call and destroyed at exit, and its destructor
    // removes the copy.
    static StandardInput input;
    return input;
  }
  ~StandardInput() {
    std::error_code error;
    // The error-code form, so a failed removal at exit throws nothing.
    if (!file_.empty()) fs::remove(file_, error);
  }
  StandardInput(const StandardInput&) = delete;
  StandardInput& operator=(const StandardInput&) = delete;

  // The copy on disk; empty after a message when there is none.
  const fs::path& file() {
    // `read` sets `read_` first, so a failed read is not tried again and a second "-" gets the
    // same copy, or the same empty path.
    if (!read_) read();
    return file_;
  }
  const std::string& bytes() {
    if (!read_) read();
    return bytes_;
  }

private:
  StandardInput() = default;

  void read() {
    read_ = true;
    bytes_.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
    if (std::cin.bad()) {
      std::cerr << "ovvrml: " << standardInputName << ": cannot be read\n";
      return;
    }
    std::error_code error;
    // If no temp folder is found, the path is empty and the pattern becomes relative to the
    // current folder. `mkstemp` replaces the XXXXXX in place with a unique name and creates the
    // file.
    std::string pattern = (fs::temp_directory_path(error) / "ovvrml-stdin-XXXXXX").string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      std::cerr << "ovvrml: " << standardInputName << ": cannot keep a copy in " << pattern << "\n";
      return;
    }
    bool written = true;
    // `write` may take part of what is left, so this loops until every byte is written or a call
    // gives 0 or less.
    for (std::size_t at = 0; at < bytes_.size() && written;) {
      const ssize_t n = ::write(fd, bytes_.data() + at, bytes_.size() - at);
      written = n > 0;
      if (written) at += static_cast<std::size_t>(n);
    }
    // A failed close counts as a failed copy as well.
    written = ::close(fd) == 0 && written;
    if (!written) {
      // The partial copy is removed, and `file_` stays empty.
      fs::remove(pattern, error);
      std::cerr << "ovvrml: " << standardInputName << ": cannot keep a copy in " << pattern << "\n";
      return;
    }
    file_ = pattern;
  }

  bool read_ = false;
  std::string bytes_;
  fs::path file_;
};

}  // namespace

Input inputFor(const std::string& argument) {
  if (argument != "-") return {argument, argument, false};
  return {std::string(standardInputName), StandardInput::instance().file(), true};
}

const std::string& standardInputBytes() { return StandardInput::instance().bytes(); }

std::string_view inputExtensionsText() {
  static const std::string text = [] {
    std::string t;
    for (std::size_t i = 0; i < inputExtensions.size(); ++i) t += (i ? ", " : "") + std::string(inputExtensions[i]);
    return t;
  }();
  return text;
}

bool isInputFileName(const fs::path& file) {
  const std::string name = lower(file.filename().string());
  return std::any_of(inputExtensions.begin(), inputExtensions.end(), [&](std::string_view extension) {
    // The name must be longer than the extension, so a file named just ".wrl" is not taken.
    return name.size() > extension.size() && name.ends_with(extension);
  });
}

std::vector<Input> expandInputs(const std::vector<std::string>& arguments, std::vector<std::string>& problems) {
  std::vector<Input> inputs;
  for (const std::string& argument : arguments) {
    std::error_code error;
    // "-" is tested first, so it always means standard input. A missing path is not a folder, so
    // it passes through for the loaders to report.
    if (argument == "-" || !fs::is_directory(argument, error)) {
      inputs.push_back(inputFor(argument));
      continue;
    }
    std::vector<fs::path> found;
    // Symbolic links to folders are not followed: they could make a cycle.
    fs::recursive_directory_iterator it(argument, fs::directory_options::none, error), end;
    // The walk stops at its first error, and whatever was found up to then is dropped below.
    for (; !error && it != end; it.increment(error)) {
      std::error_code typeError;
      // If a file's type cannot be read, it is skipped without a message.
      if (it->is_regular_file(typeError) && isInputFileName(it->path())) found.push_back(it->path());
    }
    if (error) {
      problems.push_back(argument + ": cannot be read: " + error.message());
      continue;
    }
    if (found.empty()) {
      problems.push_back(argument + ": holds no " + std::string(inputExtensionsText()) + " file");
      continue;
    }
    // Sorting by path gives the same order on every run, whatever order the folder lists.
    std::sort(found.begin(), found.end());
    for (const fs::path& file : found) inputs.push_back({file.string(), file, false});
  }
  return inputs;
}
