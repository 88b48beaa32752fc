/*
 * Reads a VRML97 file into a parse tree through a session, sorts files into kinds by the tag on
 * their header line, and collects the top-level prototypes and, optionally, the declaration texts
 * of the main document. The nodes live in the loader's arena and survive later reads until purge
 * releases them. Per-read results are cleared at the start of each read. A parse failure or an
 * out-of-memory error ends the read, and report sends it to the set sink or to the console.
 */
#include "v2l/V2L_Loader.h"

#include "v2l/internal/V2L_Session.h"

#include <iostream>

namespace {

// The toolset's kinds of VRML file, from the tag after the VRML header:
// "#VRML V2.0 utf8 #Orvane Component" and the like.
enum class FileKind { notVrml, plain, component, behaviors, world, other };

std::string lower(std::string_view s) {
  std::string out(s);
  // ASCII-only lowering, independent of the locale.
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

FileKind kindOf(const V2L_Input& input) {
  if (!input.isOpen()) return FileKind::notVrml;
  std::string_view line = input.headerLine();
  // A UTF-8 byte order mark before the header is skipped.
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  constexpr std::string_view header = "#VRML V2.0 utf8";
  if (!line.starts_with(header)) return FileKind::notVrml;
  line.remove_prefix(header.size());
  // The header must end at a blank or the line end, so "#VRML V2.0 utf8x" is not VRML97.
  if (!line.empty() && line.front() != ' ' && line.front() != '\t') return FileKind::notVrml;

  // Words of the tag, in lower case, without the leading '#'.
  std::string tag = lower(line);
  const std::size_t first = tag.find_first_not_of(" \t");
  // No tag gives a plain file, which isWorldFile counts as a world.
  if (first == std::string::npos || tag[first] != '#') return FileKind::plain;
  std::vector<std::string> words;
  // Splits after the '#'. For example, "#orvane component" gives {"orvane","component"}, and "#
  // orvane world" gives the same shape.
  for (std::size_t i = first + 1; i < tag.size();) {
    const std::size_t start = tag.find_first_not_of(" \t", i);
    if (start == std::string::npos) break;
    const std::size_t stop = tag.find_first_of(" \t", start);
    words.push_back(tag.substr(start, stop - start));
    i = stop == std::string::npos ? tag.size() : stop;
  }
  if (words.empty() || (words[0] != "orvane" && words[0] != "ov")) return FileKind::plain;
  // The toolset tag with no second word falls through to other.
  const std::string kind = words.size() > 1 ? words[1] : "";
  if (kind == "component" || kind == "implementation") return FileKind::component;
  if (kind == "behaviors" || kind == "behavior") return FileKind::behaviors;
  if (kind == "world") return FileKind::world;
  return FileKind::other;  // geometry, navigation path, ...
}

}  // namespace

struct V2L_Loader::Impl {
  // Owns every node read until purge, across reads.
  V2L_Arena arena;
  std::string lastError;
  ovvrml::DiagnosticSink* sink = nullptr;
  std::vector<V2L_Prototype> prototypes;
  bool keepDeclarations = false;
  std::vector<V2L_DeclarationText> declarations;
};

namespace {
// The kept declarations of a document as texts with their url strings
// (read once the EXTERNPROTOs are resolved, which tells theirs).
std::vector<V2L_DeclarationText> keptTexts(const v2l::Document& doc) {
  std::vector<V2L_DeclarationText> out;
  out.reserve(doc.kept.size());
  for (const v2l::KeptDeclaration& kept : doc.kept) {
    V2L_DeclarationText& d = out.emplace_back();
    d.type = kept.type;
    d.text.assign(doc.text.substr(kept.begin, kept.end - kept.begin));
    d.nodesBefore = kept.nodesBefore;
    for (const v2l::KeptDeclaration::String& s : kept.strings)
      if (!s.decl || s.decl->url) d.urls.push_back({s.begin - kept.begin, s.end - kept.begin});
  }
  return out;
}
}  // namespace

V2L_Loader::V2L_Loader() : impl_(std::make_unique<Impl>()) {}
V2L_Loader::~V2L_Loader() = default;

int V2L_Loader::isWorldFile(V2L_Input& input) {
  const FileKind k = kindOf(input);
  return k == FileKind::world || k == FileKind::plain;
}
int V2L_Loader::isComponentFile(V2L_Input& input) { return kindOf(input) == FileKind::component; }
int V2L_Loader::isBehaviorsFile(V2L_Input& input) { return kindOf(input) == FileKind::behaviors; }

int V2L_Loader::read(V2L_Input& input, Std_List<V2L_Node*>* nodes, Std_List<V2L_Route*>* routes) {
  impl_->lastError.clear();
  impl_->prototypes.clear();
  impl_->declarations.clear();
  // Returning here leaves lastError empty and appends nothing.
  if (!input.isOpen()) return noInput;
  try {
    v2l::Session session(impl_->arena, input);
    session.keepDeclarations(impl_->keepDeclarations);
    const v2l::Document& main = session.readMain();
    // Taken once readMain has returned, so EXTERNPROTO urls are resolved by then.
    impl_->declarations = keptTexts(main);
    if (nodes) {
      nodes->reserve(nodes->size() + main.nodes.size());
      for (V2L_Node* n : main.nodes) nodes->append(n);
    }
    if (routes) {
      for (V2L_Route* r : main.routes) routes->append(r);
    }
    for (const V2L_NodeType* type : main.protos) {
      V2L_Prototype& p = impl_->prototypes.emplace_back();
      p.type = type;
      // The loop does not stop at a match, so the last matching EXTERNPROTO's urls and source win.
      for (const v2l::ExternProto& ext : main.externs) {
        if (ext.type != type) continue;
        p.external = true;
        p.urls = ext.urls;
        p.source = ext.source;
      }
    }
    return success;
  } catch (const v2l::ParseFailure& e) {
    // Set before report, which copies lastError into the console text.
    impl_->lastError = e.what();
    report(e.file, static_cast<int>(e.where.line), static_cast<int>(e.where.column), e.message);
  } catch (const std::bad_alloc&) {
    impl_->lastError = std::string(input.name().view()) + ": error: out of memory";
    report(std::string(input.name().view()), 0, 0, "out of memory");
  }
  // The appends above run only after readMain succeeds, so a parse failure adds no nodes or
  // routes.
  return invalidFile;
}

void V2L_Loader::setDiagnostics(ovvrml::DiagnosticSink* sink) { impl_->sink = sink; }

void V2L_Loader::report(std::string file, int line, int column, std::string message) {
  ovvrml::Diagnostic d;
  d.severity = ovvrml::Severity::error;
  d.code = "vrml.parse";
  d.file = std::move(file);
  d.line = line;
  d.column = column;
  d.message = std::move(message);
  // The console shows the error as it always has: the formatted line.
  d.text = impl_->lastError + '\n';
  d.channel = ovvrml::Channel::error;
  (impl_->sink ? *impl_->sink : ovvrml::ConsoleSink::instance()).report(d);
}

const std::vector<V2L_Prototype>& V2L_Loader::prototypes() const { return impl_->prototypes; }

void V2L_Loader::purge() {
  impl_->prototypes.clear();
  impl_->declarations.clear();
  // Node pointers handed out by every earlier read become invalid here.
  impl_->arena.release();
}

void V2L_Loader::keepDeclarationTexts(bool keep) { impl_->keepDeclarations = keep; }

const std::vector<V2L_DeclarationText>& V2L_Loader::declarationTexts() const { return impl_->declarations; }

const std::string& V2L_Loader::lastError() const { return impl_->lastError; }

std::size_t V2L_Loader::bytesHeld() const { return impl_->arena.bytesHeld(); }
