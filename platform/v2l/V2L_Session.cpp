/*
 * Reads the main input and every file its EXTERNPROTO declarations reach, and gives each
 * EXTERNPROTO the defaults and body of the PROTO or built-in type one of its URLs names. readMain
 * parses the main document, then walks docs_ by index; files loaded while resolving are appended
 * there and get their turn in the same walk. load parses each file once and finds it again through
 * byKey_. resolve tries URLs in order through resolveUrl, which hands the chosen type to adopt or
 * adoptStandard; each ExternProto's state, resolving then done, stops repeated work and reports
 * cycles.
 */
#include "v2l/internal/V2L_Session.h"

#include "v2l/V2L_Url.h"

#include <cctype>
#include <filesystem>

namespace v2l {
namespace {

namespace fs = std::filesystem;

// A found exposedField satisfies a declared field, eventIn or eventOut; otherwise the kinds must
// be equal. Declared eventIn against found exposedField passes; declared exposedField against
// found eventIn fails.
bool compatible(V2L_Declaration::Kind_t declared, V2L_Declaration::Kind_t found) {
  return declared == found ||
         (found == V2L_Declaration::exposedField && declared != V2L_Declaration::exposedField);
}

}  // namespace

// Absolute and lexically normalized, so "scenes/../a.wrl" and "a.wrl" read from the same directory
// share one key; symlinks are not followed. If absolute() fails, the given path is normalized as
// is.
std::string fileKey(const std::string& path) {
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(path), ec);
  if (ec) p = fs::path(path);
  return p.lexically_normal().string();
}

Document& Session::readMain() {
  auto doc = std::make_unique<Document>();
  doc->path = std::string(input_.name().view());
  doc->text = input_.contents();
  doc->source = arena_.make<V2L_Source>(doc->path, &arena_);
  doc->releaseBefore = [this](std::size_t offset) { input_.releaseBefore(offset); };
  doc->keepDeclarations = keepDeclarations_;
  Document& main = *doc;
  // Registered before parsing, so a URL that names the main file itself is found by load instead
  // of being read again.
  byKey_.emplace(fileKey(doc->path), doc.get());
  docs_.push_back(std::move(doc));
  if (!input_.problem().empty()) main.fail(0, std::string(input_.problem()));
  Parser(main, arena_).parseDocument();
  // Documents loaded on the way append to docs_; walk until none is left.
  for (std::size_t i = 0; i < docs_.size(); ++i) {
    Document& d = *docs_[i];
    for (std::size_t e = 0; e < d.externs.size(); ++e) resolve(d, d.externs[e], 0);
  }
  return main;
}

Document* Session::load(const std::string& key, const std::string& path) {
  if (auto it = byKey_.find(key); it != byKey_.end()) return it->second;
  std::string bytes;
  if (!input_.fetch(path, bytes)) return nullptr;
  auto doc = std::make_unique<Document>();
  doc->path = path;
  doc->source = arena_.make<V2L_Source>(doc->path, &arena_);
  doc->storage = std::move(bytes);
  // text views storage; the Document sits behind a unique_ptr, so moving it into docs_ leaves the
  // bytes in place.
  doc->text = doc->storage;
  Document* d = doc.get();
  byKey_.emplace(key, d);
  docs_.push_back(std::move(doc));
  Parser(*d, arena_).parseDocument();
  return d;
}

void Session::resolve(Document& doc, ExternProto& ext, int depth) {
  if (ext.state == ExternProto::done) return;
  const std::string_view name = V2L_Tree::info(*ext.type).name.view();
  if (ext.state == ExternProto::resolving) {
    doc.fail(ext.offset, message(Error::externCycle, {name, doc.path}));
  }
  if (depth > maxDepth) doc.fail(ext.offset, message(Error::tooDeep, {std::to_string(maxDepth)}));
  ext.state = ExternProto::resolving;
  // The first URL that resolves wins and is kept in ext.source; a false return lets the next URL
  // be tried.
  for (const std::string& url : ext.urls) {
    if (!resolveUrl(doc, ext, url, depth)) continue;
    ext.source = url;
    break;
  }
  // A declaration that resolves nowhere keeps its interface, with no body.
  ext.state = ExternProto::done;
}

bool Session::resolveUrl(Document& doc, ExternProto& ext, const std::string& url, int depth) {
  const std::string_view name = V2L_Tree::info(*ext.type).name.view();
  const V2L_Url t = V2L_Url::parse(url);
  if (t.kind() == V2L_Url::standardNode) {
    const V2L_NodeType* standard = standardType(t.standardName());
    if (!standard) return false;
    adoptStandard(ext, *standard);
    return true;
  }
  if (t.kind() != V2L_Url::localFile) return false;

  Document* target = &doc;
  // An empty path, as in "#Name", looks in the referring document itself; a relative path starts
  // from that document's directory.
  if (!t.path().empty()) {
    fs::path p(t.path());
    if (p.is_relative()) p = fs::path(doc.path).parent_path() / p;
    const std::string path = p.lexically_normal().string();
    // Only files not seen yet count against the cap, so a known file still loads at the limit.
    if (byKey_.size() >= maxFiles && !byKey_.contains(fileKey(path))) {
      doc.fail(ext.offset, message(Error::tooManyFiles, {name, std::to_string(maxFiles)}));
    }
    target = load(fileKey(path), path);
    if (!target) return false;
  }

  V2L_NodeType* proto = nullptr;
  if (t.fragment().empty()) {
    // VRML97 takes the file's first PROTO. Browsers match by name first, and
    // files rely on that: a PROTO named like the EXTERNPROTO wins.
    if (target->protos.empty()) doc.fail(ext.offset, message(Error::externNoProto, {name, url}));
    proto = target->findProto(name);
    // Falls back to the first PROTO when no PROTO has that name, when the name finds this
    // EXTERNPROTO itself, or when the match is not a PROTO.
    if (!proto || proto == ext.type || V2L_Tree::info(*proto).origin != V2L_TypeInfo::proto) {
      proto = target->protos.front();
    }
  } else {
    proto = target->findProto(t.fragment());
    if (!proto) doc.fail(ext.offset, message(Error::externNoSuchProto, {name, url, t.fragment()}));
  }
  if (V2L_Tree::info(*proto).origin == V2L_TypeInfo::externProto) {
    // An EXTERNPROTO pointing at another one: resolve that one first.
    for (ExternProto& other : target->externs) {
      if (other.type == proto) {
        if (other.state == ExternProto::resolving) {
          doc.fail(ext.offset, message(Error::externCycle, {name, url}));
        }
        resolve(*target, other, depth + 1);
      }
    }
  }
  adopt(doc, ext, *proto, url);
  return true;
}

// Takes the defaults and the body of the PROTO an EXTERNPROTO refers to,
// after checking that the declared interface is part of the PROTO's.
void Session::adopt(Document& doc, ExternProto& ext, const V2L_NodeType& proto, const std::string& url) {
  const V2L_TypeInfo& found = V2L_Tree::info(proto);
  for (V2L_Declaration* d : ext.info->declarations) {
    const V2L_Declaration* p = found.find(d->name.view());
    // Every declared name must exist in the PROTO with the same field type and a compatible kind.
    if (!p || p->type != d->type || !compatible(d->kind, p->kind)) {
      doc.fail(ext.offset, message(Error::externMismatch, {ext.info->name.view(), V2L_Declaration::kindName(d->kind),
                                                           V2L_Field::typeName(d->type), d->name.view(), url}));
    }
    if (d->isField()) {
      V2L_Tree::value(d->value) = p->value.value();
      d->source = p->source;
    }
    d->url = d->url || p->url;
  }
  Std_List<V2L_Node*>& body = V2L_Tree::body(*ext.type);
  // Body nodes and routes are appended by pointer, so the EXTERNPROTO type shares them with the
  // PROTO.
  for (V2L_Node* n : proto.nodes()) body.append(n);
  Std_List<V2L_BodyRoute*>& routes = V2L_Tree::bodyRoutes(*ext.type);
  for (V2L_BodyRoute* r : proto.routes()) routes.append(r);
  // When the PROTO is itself an adopted EXTERNPROTO, its bodyInterface is passed on instead of its
  // own info, so a chain collapses to one interface.
  ext.info->bodyInterface = found.bodyInterface ? found.bodyInterface : &found;
}

// A built-in type named by URN: the body is one node of that type whose
// fields of the same name and type are joined to the declared interface.
void Session::adoptStandard(ExternProto& ext, const V2L_NodeType& standard) {
  const V2L_TypeInfo& info = V2L_Tree::info(standard);
  std::vector<V2L_Field> given;
  for (V2L_Declaration* d : ext.info->declarations) {
    const V2L_Declaration* s = info.find(d->name.view());
    // Only fields on both sides with the same name and type are joined; events and unmatched
    // declarations are skipped.
    if (!s || !s->isField() || !d->isField() || s->type != d->type) continue;
    V2L_Tree::value(d->value) = s->value.value();
    V2L_Field f;
    V2L_Tree::initField(f, s);
    V2L_Tree::bindIs(f, d);
    given.push_back(f);
  }
  V2L_Node* node = V2L_Tree::makeNode(arena_, &standard, nullptr, *ext.info->source, ext.info->line);
  if (!given.empty()) {
    // given is a temporary vector; the fields are copied into the arena so they last as long as
    // the node.
    auto* fields = static_cast<V2L_Field*>(arena_.allocate(sizeof(V2L_Field) * given.size(), alignof(V2L_Field)));
    std::copy(given.begin(), given.end(), fields);
    V2L_Tree::setFields(*node, fields, static_cast<std::uint32_t>(given.size()));
  }
  V2L_Tree::body(*ext.type).append(node);
}

}  // namespace v2l
