/*
 * Turns the text of a url into a V2L_Url. parse reads the scheme: a URN naming a built-in node
 * type becomes standardNode, and no scheme, or "file:" with no host or "localhost", becomes
 * localFile, with the fragment split off and %xx escapes decoded; anything else stays elsewhere.
 * resolve then makes a local path absolute against the folder of the holding file, and
 * isRegularFile checks with stat that it is a regular file before it is read.
 */
#include "v2l/V2L_Url.h"

#include <sys/stat.h>

#include <cctype>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Decodes "%xx" only when both digits are hex: "a%20b" gives "a b", while "%2" at the end or "%zz"
// stays as written.
std::string percentDecode(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < s.size(); ++i) {
    // i + 2 < size makes sure both digits exist.
    if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
      out += static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

}  // namespace

V2L_Url V2L_Url::parse(std::string_view url) {
  V2L_Url t;
  // The scheme, if any: letters, digits, '+', '-', '.', then ':'. One letter
  // before ':' is a drive name, not a scheme.
  std::size_t colon = 0;
  // Scans the run of scheme characters; it stops at ':' or at any other character.
  while (colon < url.size() && (std::isalnum(static_cast<unsigned char>(url[colon])) || url[colon] == '+' ||
                                url[colon] == '-' || url[colon] == '.')) {
    ++colon;
  }
  // colon > 1 leaves "C:/x.wrl" a path; an empty scheme (":x") is none either.
  if (colon < url.size() && url[colon] == ':' && colon > 1) {
    std::string scheme(url.substr(0, colon));
    for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (scheme == "urn") {
      // Built-in node types may be named by URN ("urn:web3d:vrml97:node:Transform").
      constexpr std::string_view prefix = "urn:web3d:vrml97:node:";
      // Another URN, or the prefix with no name after it, stays elsewhere.
      if (url.size() > prefix.size() && url.substr(0, prefix.size()) == prefix) {
        t.kind_ = standardNode;
        t.standardName_ = url.substr(prefix.size());
      }
      return t;
    }
    if (scheme != "file") return t;  // http:, https:, ftp:, javascript: ... are not fetched
    url.remove_prefix(colon + 1);
    if (url.starts_with("//")) {
      url.remove_prefix(2);
      const std::size_t slash = url.find('/');
      const std::string_view host = url.substr(0, slash);
      if (!host.empty() && host != "localhost") return t;
      url.remove_prefix(slash == std::string_view::npos ? url.size() : slash);
    }
  }
  // Split before decoding, so an escaped "%23" stays part of the file name.
  const std::size_t hash = url.find('#');
  if (hash != std::string_view::npos) {
    t.fragment_ = std::string(url.substr(hash + 1));
    url = url.substr(0, hash);
  }
  t.kind_ = localFile;
  t.path_ = percentDecode(url);
  return t;
}

std::string V2L_Url::resolve(std::string_view holdingFile) const {
  if (kind_ != localFile) return {};
  // An empty path ("#Name") names the holding file itself.
  fs::path p(path_.empty() ? std::string(holdingFile) : path_);
  if (p.is_relative() && !path_.empty()) p = fs::path(holdingFile).parent_path() / p;
  std::error_code error;
  fs::path absolute = fs::absolute(p, error);
  // When absolute() fails, the joined path is kept as it is; "." and ".." are still removed.
  if (error) absolute = p;
  return absolute.lexically_normal().string();
}

bool V2L_Url::isRegularFile(const std::string& path) {
  struct stat st {};
  // stat follows symbolic links; an empty path is rejected before any call.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
