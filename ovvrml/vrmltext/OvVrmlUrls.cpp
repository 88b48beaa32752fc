/*
 * Rewrites relative urls so they name the same file from another folder. OvUrlBase keeps both
 * folders absolute and normalised; rebased joins a relative path to the source folder and writes
 * it from the target; rebasedText does this for the quoted literals at given spans of a
 * declaration's text. backgroundWrittenIn takes each url field's own source folder from a record
 * kept with a loaded Background.
 */
#include "vrmltext/OvVrmlUrls.h"

#include "ovcp/ovofstream.h"
#include "scene/NodeRecord.h"
#include "scene/SceneRecord.h"

#include <cctype>
#include <filesystem>

namespace ovvrml {

namespace fs = std::filesystem;

namespace {
// An empty folder is the current one; if making it absolute fails, the folder is only normalised
// as given.
std::string absoluteFolder(const std::string& folder) {
  std::error_code error;
  const fs::path path = fs::absolute(fs::path(folder.empty() ? "." : folder), error);
  return (error ? fs::path(folder) : path).lexically_normal().string();
}

// The text of a VRML string literal (quotes included).
std::string unquoted(std::string_view literal) {
  // One pair of enclosing quotes is dropped, and only the escapes of a quote and of a backslash
  // are undone; any other backslash stays.
  if (literal.size() >= 2 && literal.front() == '"' && literal.back() == '"')
    literal = literal.substr(1, literal.size() - 2);
  std::string text;
  text.reserve(literal.size());
  for (std::size_t i = 0; i < literal.size(); ++i) {
    if (literal[i] == '\\' && i + 1 < literal.size() && (literal[i + 1] == '"' || literal[i + 1] == '\\')) ++i;
    text += literal[i];
  }
  return text;
}
}  // namespace

bool isAbsoluteUrl(std::string_view url) {
  // An empty url counts as absolute, so it is never rebased. "C:tex" and "urn:x" end their run at
  // ':', while "tex/a:b.png" stops at '/' and stays relative.
  if (url.empty() || url.front() == '/' || url.front() == '\\') return true;
  // A scheme: letters, digits, '+', '-', '.', then ':' (one letter is a
  // drive name, itself absolute).
  std::size_t colon = 0;
  while (colon < url.size() && (std::isalnum(static_cast<unsigned char>(url[colon])) || url[colon] == '+' ||
                                url[colon] == '-' || url[colon] == '.'))
    ++colon;
  return colon > 0 && colon < url.size() && url[colon] == ':';
}

OvUrlBase::OvUrlBase(std::string from, std::string to)
    : from_(from.empty() ? std::string() : absoluteFolder(from)), to_(absoluteFolder(to)) {}

std::string OvUrlBase::rebased(std::string_view url) const {
  if (changesNothing() || isAbsoluteUrl(url)) return std::string(url);
  const std::size_t hash = url.find('#');
  const std::string_view path = url.substr(0, hash);
  const std::string_view fragment = hash == std::string_view::npos ? std::string_view() : url.substr(hash);
  // A url of the fragment alone names a place in its own file.
  if (path.empty()) return std::string(url);
  // From "/a/b" into "/a/c", "../t/w.png#v" gives target "/a/t/w.png", then "../t/w.png", with
  // "#v" added back.
  const fs::path target = (fs::path(from_) / fs::path(std::string(path))).lexically_normal();
  const fs::path relative = target.lexically_relative(fs::path(to_));
  // An empty result means there is no relative route, as between different roots, so the absolute
  // target is written.
  if (relative.empty()) return target.generic_string() + std::string(fragment);
  return relative.generic_string() + std::string(fragment);
}

std::string OvUrlBase::rebasedText(std::string_view text, const std::vector<V2L_DeclarationText::Span>& spans) const {
  if (changesNothing()) return std::string(text);
  std::string out;
  out.reserve(text.size());
  std::size_t at = 0;
  for (const V2L_DeclarationText::Span& span : spans) {
    // A span that starts before text already copied, or that runs past the text, is skipped and
    // its text left as it was; spans are used only in increasing order.
    if (span.begin < at || span.end > text.size() || span.begin > span.end) continue;
    out.append(text.substr(at, span.begin - at));
    out += ovvrmltext::quoted(rebased(unquoted(text.substr(span.begin, span.end - span.begin))));
    at = span.end;
  }
  out.append(text.substr(at));
  return out;
}

bool isUrlField(std::string_view name, const SoField& field) {
  return field.isOfType(SoMFString::getClassTypeId()) && (name == "url" || name.ends_with("Url"));
}

OvRef<SoVRMLBackground> backgroundWrittenIn(const SoVRMLBackground& whole, const std::string& writtenFolder) {
  OvRef<SoVRMLBackground> background(new SoVRMLBackground);
  background->copyFieldValues(&whole);
  background->setName(whole.getName());
  const VrmlUrlFolders* folders = findRecord<VrmlUrlFolders>(whole);
  if (!folders) return background;
  for (SoMFString* urls : {&background->frontUrl, &background->backUrl, &background->rightUrl, &background->leftUrl,
                           &background->topUrl, &background->bottomUrl}) {
    SbName field;
    background->getFieldName(urls, field);
    const std::string* from = folders->folderOf(field.getString());
    // A field with no recorded folder keeps the values copied from the whole Background.
    if (!from) continue;
    const OvUrlBase base(*from, writtenFolder);
    for (int i = 0; i < urls->getNum(); ++i) urls->set1Value(i, base.rebased((*urls)[i].getString()).c_str());
  }
  return background;
}

}  // namespace ovvrml
