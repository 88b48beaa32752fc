// Statements: nodes, DEF/USE, PROTO, EXTERNPROTO, ROUTE, IS and Script
// declarations. Field values are read in V2L_ParseValues.cpp.
#include "v2l/internal/V2L_Parser.h"

#include "v2l/internal/V2L_GeometryCheck.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>

namespace v2l {

// One ROUTE as written. from and to stay null until their DEF is found (in parseRoute, or later in
// finishScope); at is where errors point; out is set only for ROUTEs of the top scope, the copy
// published in doc_.routes.
struct Parser::Route {
  std::string_view fromNode, fromEvent, toNode, toEvent;
  V2L_Node* from = nullptr;
  V2L_Node* to = nullptr;
  const char* at = nullptr;
  V2L_Route* out = nullptr;
};

// A name space: DEF names, and the PROTO types declared in it. PROTO names
// of enclosing scopes stay visible. DEF names do not cross into a PROTO
// body; a PROTO field's default value sees the names DEF'd before the PROTO,
// but what it DEFs itself stays its own.
struct Parser::Scope {
  Scope* parent = nullptr;
  // Null outside a PROTO body, and checkIs then refuses any IS.
  const V2L_TypeInfo* proto = nullptr;  // inside a PROTO body: the interface IS refers to
  // USE lookups climb to the parent only while this is set. A PROTO body leaves it false, so it
  // cannot see the DEFs around it.
  bool seesParentDefs = false;          // a PROTO field's default may USE the enclosing scope's nodes
  NameTable<V2L_NodeType> protos;
  NameTable<V2L_Node> defs;
  // Gathered as they are read, then resolved and checked together by finishScope once every DEF of
  // the scope is known.
  std::vector<Route> routes;
};

namespace {

// name() refuses these as DEF, PROTO and declaration names, and parseNodeStatement refuses them as
// node types.
constexpr std::array<std::string_view, 14> keywords = {
    "DEF",  "EXTERNPROTO", "FALSE", "IS",      "NULL",     "PROTO",        "ROUTE",
    "TO",   "TRUE",        "USE",   "eventIn", "eventOut", "exposedField", "field"};

bool isKeyword(std::string_view w) { return std::find(keywords.begin(), keywords.end(), w) != keywords.end(); }

// On no match, kind is left untouched and false is returned. parseDeclaration depends on this: it
// presets field first.
bool declarationKind(std::string_view w, V2L_Declaration::Kind_t& kind) {
  if (w == "field") kind = V2L_Declaration::field;
  else if (w == "exposedField") kind = V2L_Declaration::exposedField;
  else if (w == "eventIn") kind = V2L_Declaration::eventIn;
  else if (w == "eventOut") kind = V2L_Declaration::eventOut;
  else return false;
  return true;
}

}  // namespace

// ---- Document, Scratch

V2L_NodeType* Document::findProto(std::string_view name) const {
  // Newest first, so of two top-level PROTOs with the same name, the later one is found.
  for (auto it = protos.rbegin(); it != protos.rend(); ++it) {
    if (V2L_Tree::info(**it).name.view() == name) return *it;
  }
  return nullptr;
}

void Document::fail(std::size_t offset, const std::string& what) const {
  // Throws. Every fail path leaves through this, so callers never continue after a failure.
  throw ParseFailure(path, locate(text, offset), what);
}

void Scratch::grow(std::size_t bytes) {
  // realloc keeps the old contents. On failure the old block stays valid and is still owned by
  // data_.
  void* p = std::realloc(data_, bytes);
  if (!p) throw std::bad_alloc();
  data_ = p;
  bytes_ = bytes;
}

// ---- Parser

namespace {
// 2 << 20 is 2 MiB of text between two calls to releaseBefore.
constexpr std::size_t releaseStep = 2 << 20;  // bytes read between two releases
}  // namespace

Parser::Parser(Document& doc, V2L_Arena& arena)
    : doc_(doc), arena_(arena), in_(doc.text),
      nextRelease_(doc.releaseBefore ? in_.begin() + releaseStep : in_.end() + 1), lineMark_(in_.begin()) {}

namespace {
// Line ends in [p, end): CR LF, LF and CR alone each end one line. The
// byte at `end` may be read (the text ends in a zero byte).
std::uint32_t lineEnds(const char* p, const char* end) {
  // Counts line ends in "a\r\nb\rc\n" as 3: CR LF once at the LF, then the lone CR, then the LF.
  // Reading from[1] at the last byte relies on the zero byte at `end`.
  std::uint32_t n = 0;
  const auto oneByOne = [&n](const char* from, const char* to) {
    for (; from < to; ++from)
      n += static_cast<std::uint32_t>((from[0] == '\n') | ((from[0] == '\r') & (from[1] != '\n')));
  };
#if defined(__SSE2__)
  // Sixteen bytes at a time: most blocks hold newlines only, and each of
  // the sixteen byte counters of `counts` counts the newlines in its
  // column (a match is 0xFF, that is -1), summed up before any can pass
  // 255. A block with a carriage return is counted byte by byte.
  const __m128i newline = _mm_set1_epi8('\n');
  const __m128i carriageReturn = _mm_set1_epi8('\r');
  const __m128i zero = _mm_setzero_si128();
  __m128i counts = zero;
  int blocks = 0;
  const auto sumCounts = [&] {
    // Summing against zero adds up the eight bytes in each half. The low sum is in the low 32
    // bits, and the high sum starts at 16-bit element 4.
    const __m128i sums = _mm_sad_epu8(counts, zero);  // two 64-bit sums
    n += static_cast<std::uint32_t>(_mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4));
    counts = zero;
    blocks = 0;
  };
  for (; end - p >= 16; p += 16) {
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // A block that holds any CR is counted exactly, byte by byte, because a CR counts only when no
    // LF follows it.
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(block, carriageReturn)) != 0) {
      oneByOne(p, p + 16);
      continue;
    }
    // A match is -1, so subtracting it adds one to that column's counter.
    counts = _mm_sub_epi8(counts, _mm_cmpeq_epi8(block, newline));
    // Each byte counter gains at most one per block, so flushing after 255 blocks keeps it within
    // a byte.
    if (++blocks == 255) sumCounts();
  }
  sumCounts();
#endif
  oneByOne(p, end);
  return n;
}
}  // namespace

// Moves the running count by the line ends between the last mark and `at`, forward or backward.
// Nearby positions, read in order, cost little; a far jump rescans the whole gap.
std::uint32_t Parser::lineAt(const char* at) {
  if (at >= lineMark_) {
    lineCount_ += lineEnds(lineMark_, at);
  } else {
    lineCount_ -= lineEnds(at, lineMark_);
  }
  lineMark_ = at;
  return lineCount_;
}

void Parser::releaseBehind() {
  // Lines are counted up to here before the pages behind go.
  lineAt(in_.pos());
  doc_.releaseBefore(static_cast<std::size_t>(in_.pos() - in_.begin()));
  // The next release comes releaseStep bytes past the point just released.
  nextRelease_ = in_.pos() + releaseStep;
}
Parser::~Parser() = default;

void Parser::fail(const char* at, const std::string& text) const {
  doc_.fail(static_cast<std::size_t>(at - in_.begin()), text);
}

void Parser::failExpected(std::string_view what, const char* at) const {
  fail(at, message(Error::expected, {what, describeToken(std::string_view(at, static_cast<std::size_t>(in_.end() - at)))}));
}

void Parser::enter(const char* at) {
  // Bounds nesting of nodes and PROTO declarations. Each enter is paired with a leave, so depth_
  // falls back once that construct is read.
  if (++depth_ > maxDepth) fail(at, message(Error::tooDeep, {std::to_string(maxDepth)}));
}

std::string_view Parser::word() {
  in_.skip();
  return in_.identifier();
}

// Reads a name for DEF, USE or a declaration. An empty word or one of the keywords fails with
// `what` in the message.
std::string_view Parser::name(std::string_view what) {
  in_.skip();
  const char* at = in_.pos();
  const std::string_view w = in_.identifier();
  if (w.empty()) failExpected(what, at);
  if (isKeyword(w)) fail(at, message(Error::reservedName, {w}));
  return w;
}

void Parser::expect(char c, std::string_view what, std::string_view name) {
  in_.skip();
  // `what` and `name` are joined for the message, for example "'{' after node type Transform".
  if (!in_.tryChar(c)) failExpected(std::string(what) + std::string(name), in_.pos());
}

// Consumes the word only when it matches. Otherwise the position goes back to just after the
// skipped space, so the same word is read again.
bool Parser::peekWord(std::string_view w) {
  in_.skip();
  const char* at = in_.pos();
  if (in_.identifier() == w) return true;
  in_.setPos(at);
  return false;
}

Std_CString* Parser::intern(std::string_view text) { return arena_.make<Std_CString>(text, &arena_); }

const V2L_NodeType* Parser::findType(const Scope& scope, std::string_view typeName) const {
  // Innermost scope first: a PROTO shadows one of the same name further out, and any PROTO shadows
  // a standard type.
  for (const Scope* s = &scope; s; s = s->parent) {
    if (V2L_NodeType* type = s->protos.find(typeName)) return type;
  }
  return standardType(typeName);
}

void Parser::parseDocument() {
  script_ = standardType("Script");
  indexedFaceSet_ = standardType("IndexedFaceSet");
  indexedLineSet_ = standardType("IndexedLineSet");
  constexpr std::string_view header = "#VRML V2.0 utf8";
  std::string_view text = doc_.text;
  std::size_t start = text.starts_with("\xEF\xBB\xBF") ? 3 : 0;  // a byte-order mark some editors add
  const std::string_view first = text.substr(start);
  // The header must be followed by the end of the text or a space character, so "#VRML V2.0 utf8x"
  // is refused.
  const bool headerOk = first.starts_with(header) &&
                        (first.size() == header.size() || chars.is(first[header.size()], spaceChar));
  // A V1.0 header gets its own error; anything else is reported as not VRML97.
  if (!headerOk) fail(in_.begin(), message(first.starts_with("#VRML V1.0") ? Error::vrml1 : Error::notVrml97));
  // The rest of the header line is a comment (toolset tags live there).
  const char* p = in_.begin() + start + header.size();
  while (p < in_.end() && *p != '\n' && *p != '\r') ++p;
  in_.setPos(p);

  Scope top;
  // top_ marks the outermost scope. Only PROTOs, ROUTEs and kept declarations read in it are
  // published in doc_. top lives on this stack frame, so top_ is cleared before it goes.
  top_ = &top;
  parseStatements(top, '\0', nullptr);
  finishScope(top);
  top_ = nullptr;
}

// `closing` is '\0' for the document, which reads to the end of the text, and '}' for a PROTO
// body. With no body, nodes are added to doc_.nodes as top-level nodes.
void Parser::parseStatements(Scope& scope, char closing, Std_List<V2L_Node*>* body) {
  for (;;) {
    progress();
    in_.skip();
    const char* at = in_.pos();
    // The closing character is tried before the end test, so a body that reaches the end of the
    // text without '}' fails.
    if (closing && in_.tryChar(closing)) return;
    if (in_.atEnd()) {
      if (closing) failExpected("a node, PROTO, EXTERNPROTO, ROUTE or '}'", at);
      return;
    }
    const std::string_view w = in_.identifier();
    if (w.empty()) failExpected(closing ? "a node, PROTO, EXTERNPROTO, ROUTE or '}'" : "a node, PROTO, EXTERNPROTO or ROUTE", at);
    if (parseStatement(scope, w, at)) continue;
    V2L_Node* node = parseNodeStatement(scope, w, at);
    if (body) body->append(node);
    else doc_.nodes.push_back(node);
  }
}

// Returns false for any word other than PROTO, EXTERNPROTO and ROUTE, so the caller reads it as
// the start of a node.
bool Parser::parseStatement(Scope& scope, std::string_view keyword, const char* at) {
  const bool proto = keyword == "PROTO";
  if (proto || keyword == "EXTERNPROTO") {
    KeptDeclaration kept;
    // Only top-scope declarations are kept, and only when the document asks. While keeping_ is
    // set, readString records the span of every string inside the declaration.
    const bool keep = &scope == top_ && doc_.keepDeclarations;
    if (keep) {
      kept.begin = static_cast<std::size_t>(at - in_.begin());
      kept.nodesBefore = doc_.nodes.size();
      keeping_ = &kept;
    }
    enter(at);
    V2L_NodeType* type = proto ? parseProto(scope) : parseExternProto(scope);
    leave();
    if (keep) {
      keeping_ = nullptr;
      kept.type = type;
      kept.end = static_cast<std::size_t>(in_.pos() - in_.begin());
      doc_.kept.push_back(std::move(kept));
    }
  } else if (keyword == "ROUTE") {
    parseRoute(scope, at);
  } else {
    return false;
  }
  return true;
}

V2L_Node* Parser::parseNodeStatement(Scope& scope, std::string_view w, const char* at) {
  if (w == "DEF") {
    const std::string_view defName = name("a node name after DEF");
    in_.skip();
    const char* typeAt = in_.pos();
    const std::string_view typeName = in_.identifier();
    if (typeName.empty() || isKeyword(typeName)) failExpected("a node type after DEF " + std::string(defName), typeAt);
    return parseNode(scope, typeName, typeAt, defName);
  }
  if (w == "USE") {
    in_.skip();
    const char* nameAt = in_.pos();
    const std::string_view useName = name("a node name after USE");
    const Scope* s = &scope;
    // Own scope first, then outward only while seesParentDefs holds. So a PROTO field default can
    // USE a node DEF'd before the PROTO, but a PROTO body cannot.
    V2L_Node* used = s->defs.find(useName);
    while (!used && s->seesParentDefs) {
      s = s->parent;
      used = s->defs.find(useName);
    }
    if (!used) fail(nameAt, message(Error::undefinedUse, {useName}));
    // A node may not contain itself, except through a Script's fields,
    // which callers never descend into.
    bool throughScript = false;
    // Walks the nodes still being read, innermost first. Reaching the used node means it would
    // contain itself, which is allowed only when a Script lies between.
    for (auto o = open_.rbegin(); o != open_.rend(); ++o) {
      throughScript = throughScript || o->script;
      if (o->node == used) {
        if (!throughScript) fail(nameAt, message(Error::cyclicUse, {useName}));
        break;
      }
    }
    return used;
  }
  if (isKeyword(w)) failExpected("a node", at);
  return parseNode(scope, w, at, {});
}

V2L_Node* Parser::parseNode(Scope& scope, std::string_view typeName, const char* at, std::string_view defName) {
  enter(at);
  const V2L_NodeType* type = findType(scope, typeName);
  if (!type) fail(at, message(Error::unknownNodeType, {typeName}));
  V2L_TypeInfo* scriptInfo = nullptr;
  // Script fields are declared per node, so each Script gets a copy of the standard Script
  // declarations and adds its own to that copy.
  if (type == script_) {
    // Each Script declares its own fields and events: it gets a type of its own.
    scriptInfo = arena_.make<V2L_TypeInfo>(&arena_);
    scriptInfo->name = V2L_Tree::info(*type).name;
    scriptInfo->script = true;
    for (V2L_Declaration* d : V2L_Tree::info(*type).declarations) scriptInfo->declarations.append(d);
    type = V2L_Tree::makeType(arena_, scriptInfo);
  }
  expect('{', "'{' after node type ", typeName);
  const Std_CString* kept = defName.empty() ? nullptr : intern(defName);
  V2L_Node* node = V2L_Tree::makeNode(arena_, type, kept, *doc_.source, lineAt(at));
  // The DEF is registered before the body is read, so a Script field inside the body can USE the
  // node that encloses it.
  if (kept) scope.defs.assign(node);
  open_.push_back({node, scriptInfo != nullptr});
  // The summaries of MFInt32 values read for this node start here. Nested nodes trim theirs away
  // when they return, so only this node's own summaries are checked.
  const std::size_t summaries = indexSummaries_.size();
  parseNodeBody(scope, *node, scriptInfo);
  open_.pop_back();
  if (type == indexedFaceSet_ || type == indexedLineSet_) {
    const std::span<const IndexSummary> known(indexSummaries_.data() + summaries, indexSummaries_.size() - summaries);
    if (std::string problem = checkIndexedGeometry(*node, known); !problem.empty()) fail(at, problem);
  }
  indexSummaries_.resize(summaries);
  leave();
  return node;
}

void Parser::parseNodeBody(Scope& scope, V2L_Node& node, V2L_TypeInfo* scriptInfo) {
  const V2L_TypeInfo& info = V2L_Tree::info(node.type());
  // fields_ is shared by all nesting levels. A nested node pushes above base and cuts back to it
  // when done.
  const std::size_t base = fields_.size();
  // A field given twice keeps its last value. Nodes with many fields (only
  // Scripts and PROTO instances can have them) look them up by declaration.
  constexpr std::size_t scanUpTo = 16;
  std::unique_ptr<std::unordered_map<const V2L_Declaration*, std::size_t>> where;
  // A field given twice replaces its first entry in place, so the list keeps the order of first
  // appearance and the last value. Up to 16 distinct fields are found by scanning; when a 17th
  // arrives, a map of all of them is built and used from then on.
  auto keep = [&](const V2L_Field& f) {
    const V2L_Declaration* decl = V2L_Tree::declaration(f);
    if (where) {
      auto [it, added] = where->emplace(decl, fields_.size());
      if (!added) {
        fields_[it->second] = f;
        return;
      }
    } else {
      for (std::size_t i = base; i < fields_.size(); ++i) {
        if (V2L_Tree::declaration(fields_[i]) == decl) {
          fields_[i] = f;
          return;
        }
      }
      if (fields_.size() - base == scanUpTo) {
        where = std::make_unique<std::unordered_map<const V2L_Declaration*, std::size_t>>();
        for (std::size_t i = base; i < fields_.size(); ++i) where->emplace(V2L_Tree::declaration(fields_[i]), i);
        where->emplace(decl, fields_.size());
      }
    }
    fields_.push_back(f);
  };

  for (;;) {
    progress();
    in_.skip();
    const char* at = in_.pos();
    if (in_.tryChar('}')) break;
    const std::string_view w = in_.identifier();
    if (w.empty()) failExpected("a field of " + std::string(info.name.view()) + " or '}'", at);
    if (parseStatement(scope, w, at)) continue;

    V2L_Declaration::Kind_t kind;
    // Only a Script may declare inside its body. Other nodes treat a word like "field" as a field
    // name and fail below.
    if (scriptInfo && declarationKind(w, kind)) {
      V2L_Declaration* d = parseDeclaration(*scriptInfo, w);
      V2L_Field f;
      V2L_Tree::initField(f, d);
      if (peekWord("IS")) {
        checkIs(scope, d->type, d->name.view(), &f);
        // Kept only when checkIs bound it, which needs an interface field. A field joined to an
        // event keeps no entry.
        if (V2L_Tree::isTarget(f)) keep(f);
      } else if (d->isField()) {
        V2L_Tree::value(f) = parseValue(scope, *d);
        keep(f);
      }
      continue;
    }

    const V2L_Declaration* decl = info.find(w);
    // Names that are not fields must be events. An event must be joined with IS; it cannot take a
    // value.
    if (!decl || !decl->isField()) {
      // Events take no value; in a PROTO body they may be joined with IS.
      bool in = true;
      const V2L_Declaration* event = info.findEventIn(w);
      if (!event) {
        event = info.findEventOut(w);
        in = false;
      }
      if (!event) fail(at, message(Error::unknownField, {info.name.view(), w}));
      if (!peekWord("IS")) {
        fail(at, message(Error::eventTakesNoValue, {w, in ? "eventIn" : "eventOut", info.name.view()}));
      }
      checkIs(scope, event->type, w, nullptr);
      continue;
    }
    V2L_Field f;
    V2L_Tree::initField(f, decl);
    if (peekWord("IS")) {
      checkIs(scope, decl->type, w, &f);
      if (V2L_Tree::isTarget(f)) keep(f);
    } else {
      V2L_Tree::value(f) = parseValue(scope, *decl);
      keep(f);
    }
  }

  const auto count = static_cast<std::uint32_t>(fields_.size() - base);
  // A node with no given fields keeps a null given_ list; fields_ is then already at base.
  if (count) {
    auto* given = static_cast<V2L_Field*>(arena_.allocate(sizeof(V2L_Field) * count, alignof(V2L_Field)));
    std::copy(fields_.begin() + static_cast<std::ptrdiff_t>(base), fields_.end(), given);
    V2L_Tree::setFields(node, given, count);
    fields_.resize(base);
  }
}

// After "IS": the interface name, checked against the body's field or event.
// A field joined to an interface field is bound, so that it answers from the
// PROTO instance.
void Parser::checkIs(Scope& scope, V2L_Field::Type_t type, std::string_view bodyName, V2L_Field* field) {
  // peekWord has just consumed "IS", so two bytes back points at it for the error.
  const char* isAt = in_.pos() - 2;
  if (!scope.proto) fail(isAt, message(Error::isOutsideProto));
  in_.skip();
  const char* at = in_.pos();
  const std::string_view target = in_.identifier();
  if (target.empty()) failExpected("an interface name after IS", at);
  const V2L_Declaration* iface = scope.proto->find(target);
  if (!iface) fail(at, message(Error::isUnknown, {target}));
  // The field types must match exactly, for example an SFVec3f may not join an SFFloat.
  if (iface->type != type) {
    fail(at, message(Error::isTypeMismatch,
                     {bodyName, V2L_Field::typeName(type), target, V2L_Field::typeName(iface->type)}));
  }
  // The kinds are not compared: real files join fields and events freely
  // (a field to an exposedField, even to an event). Only an interface field
  // gives a value.
  if (field && iface->isField()) V2L_Tree::bindIs(*field, iface);
  // An interface field that feeds a url field holds urls too.
  if (field && V2L_Tree::declaration(*field)->url) const_cast<V2L_Declaration*>(iface)->url = true;
}

V2L_Declaration* Parser::parseDeclaration(V2L_TypeInfo& info, std::string_view kindWord) {
  V2L_Declaration::Kind_t kind = V2L_Declaration::field;
  declarationKind(kindWord, kind);
  in_.skip();
  const char* typeAt = in_.pos();
  const int type = V2L_Field::typeOf(in_.identifier());
  if (!type) failExpected("a field type (SFBool ... MFTime)", typeAt);
  in_.skip();
  const char* nameAt = in_.pos();
  const std::string_view declName = name("a name for the " + std::string(kindWord));
  // The same declaration written twice is taken once; anything else that
  // reuses a name is an error.
  if (V2L_Declaration* same = const_cast<V2L_Declaration*>(info.find(declName))) {
    // Repeating the same kind and type returns the existing declaration. A second "field SFString
    // foo" in a Script is taken once.
    if (same->kind == kind && same->type == type) return same;
    fail(nameAt, message(Error::duplicateDeclaration, {declName}));
  }
  // In an interface, names must also differ from the set_x and x_changed
  // events an exposedField x implies. (Scripts are let off: files commonly
  // declare "eventIn set_url" beside the Script's own url.)
  if (!info.script) {
    auto exposed = [&](std::string_view n) {
      const V2L_Declaration* d = info.find(n);
      return d && d->kind == V2L_Declaration::exposedField;
    };
    const std::string_view n = declName;
    // With exposedField translation declared, "eventIn set_translation" fails here. The size test
    // means the bare "set_" is never checked.
    if (n.size() > 4 && n.starts_with("set_") && exposed(n.substr(4))) {
      fail(nameAt, message(Error::conflictingDeclaration, {n, n.substr(4)}));
    }
    if (n.size() > 8 && n.ends_with("_changed") && exposed(n.substr(0, n.size() - 8))) {
      fail(nameAt, message(Error::conflictingDeclaration, {n, n.substr(0, n.size() - 8)}));
    }
    if (kind == V2L_Declaration::exposedField) {
      // The same check in the other direction: an exposedField x declared after set_x or
      // x_changed.
      for (const std::string& implied : {"set_" + std::string(n), std::string(n) + "_changed"}) {
        if (info.find(implied)) fail(nameAt, message(Error::conflictingDeclaration, {implied, n}));
      }
    }
  }
  V2L_Declaration* d = V2L_Tree::declare(arena_, info, declName, static_cast<V2L_Field::Type_t>(type), kind);
  d->source = doc_.source;
  return d;
}

V2L_NodeType* Parser::parseProto(Scope& scope) {
  const std::string_view protoName = name("a PROTO name");
  const char* nameAt = in_.pos() - protoName.size();
  auto* info = arena_.make<V2L_TypeInfo>(&arena_);
  info->name = Std_CString(protoName);
  info->origin = V2L_TypeInfo::proto;
  info->source = doc_.source;
  info->line = lineAt(nameAt);
  V2L_NodeType* type = V2L_Tree::makeType(arena_, info);

  expect('[', "'[' after PROTO ", protoName);
  for (;;) {
    in_.skip();
    const char* at = in_.pos();
    if (in_.tryChar(']')) break;
    V2L_Declaration::Kind_t kind;
    const std::string_view kw = in_.identifier();
    if (!declarationKind(kw, kind)) failExpected("field, exposedField, eventIn, eventOut or ']'", at);
    V2L_Declaration* d = parseDeclaration(*info, kw);
    if (d->isField()) {
      // Each default value is a name space of its own.
      Scope valueScope;
      valueScope.parent = &scope;
      valueScope.seesParentDefs = true;
      V2L_Tree::value(d->value) = parseValue(valueScope, *d);
      finishScope(valueScope);
    }
  }
  expect('{', "'{' to open the body of PROTO ", protoName);
  Scope body;
  body.parent = &scope;
  body.proto = info;
  // The type is registered in `scope` only after the body is read, so a use of the PROTO's own
  // name inside its body is looked up further out.
  parseStatements(body, '}', &V2L_Tree::body(*type));
  finishScope(body);
  // finishScope has resolved both ends by now, so from and to are never null here.
  for (const Route& r : body.routes) {
    auto* route = arena_.make<V2L_BodyRoute>();
    *route = {r.from, arena_.make<Std_CString>(r.fromEvent, &arena_), r.to,
              arena_.make<Std_CString>(r.toEvent, &arena_)};
    V2L_Tree::bodyRoutes(*type).append(route);
  }
  // A PROTO needs at least one node in its body.
  if (!type->hasNodes()) fail(nameAt, message(Error::emptyProtoBody, {protoName}));
  scope.protos.assign(type);
  if (&scope == top_) doc_.protos.push_back(type);
  return type;
}

V2L_NodeType* Parser::parseExternProto(Scope& scope) {
  const std::string_view protoName = name("an EXTERNPROTO name");
  // Kept as an offset, which later gives both the line and the ExternProto record.
  const std::size_t offset = static_cast<std::size_t>(in_.pos() - protoName.size() - in_.begin());
  auto* info = arena_.make<V2L_TypeInfo>(&arena_);
  info->name = Std_CString(protoName);
  info->origin = V2L_TypeInfo::externProto;
  info->source = doc_.source;
  info->line = lineAt(in_.begin() + offset);
  V2L_NodeType* type = V2L_Tree::makeType(arena_, info);

  expect('[', "'[' after EXTERNPROTO ", protoName);
  for (;;) {
    in_.skip();
    const char* at = in_.pos();
    if (in_.tryChar(']')) break;
    V2L_Declaration::Kind_t kind;
    const std::string_view kw = in_.identifier();
    if (!declarationKind(kw, kind)) failExpected("field, exposedField, eventIn, eventOut or ']'", at);
    parseDeclaration(*info, kw);
  }

  ExternProto ext;
  ext.type = type;
  ext.info = info;
  ext.offset = offset;
  in_.skip();
  // Either one url string or a bracketed list. "[]" gives an EXTERNPROTO with no urls.
  const bool list = in_.tryChar('[');
  do {
    in_.skip();
    const char* at = in_.pos();
    if (list && in_.tryChar(']')) break;
    if (*at != '"') failExpected(list ? "a URL string or ']'" : "a URL string or '['", at);
    ext.urls.emplace_back(readString(nullptr));
    info->urls.append(arenaString(ext.urls.back()));
  } while (list);

  scope.protos.assign(type);
  if (&scope == top_) doc_.protos.push_back(type);
  doc_.externs.push_back(std::move(ext));
  return type;
}

void Parser::parseRoute(Scope& scope, const char* at) {
  Route r;
  r.at = at;
  auto routeName = [&](std::string_view what) {
    in_.skip();
    const char* nameAt = in_.pos();
    const std::string_view n = in_.identifier();
    if (n.empty()) failExpected(what, nameAt);
    // A name of textSize or more characters is refused, so the copies into the fixed arrays of
    // V2L_Route below always leave the last byte of each array unwritten.
    if (n.size() >= V2L_Route::textSize) {
      fail(nameAt, message(Error::nameTooLong, {n, std::to_string(V2L_Route::textSize - 1)}));
    }
    return n;
  };
  r.fromNode = routeName("a node name after ROUTE");
  expect('.', "'.' after the node name");
  r.fromEvent = routeName("an eventOut name");
  in_.skip();
  const char* toAt = in_.pos();
  if (in_.identifier() != "TO") failExpected("TO", toAt);
  r.toNode = routeName("a node name after TO");
  expect('.', "'.' after the node name");
  r.toEvent = routeName("an eventIn name");

  // A ROUTE refers to the DEF before it; names DEF'd later in the same
  // scope are looked up when the scope ends.
  r.from = scope.defs.find(r.fromNode);
  r.to = scope.defs.find(r.toNode);
  if (&scope == top_) {
    r.out = arena_.make<V2L_Route>();
    auto put = [](char* dst, std::string_view s) { std::copy(s.begin(), s.end(), dst); };
    put(r.out->fromNode, r.fromNode);
    put(r.out->fromEvent, r.fromEvent);
    put(r.out->toNode, r.toNode);
    put(r.out->toEvent, r.toEvent);
    doc_.routes.push_back(r.out);
  }
  scope.routes.push_back(r);
}

void Parser::finishScope(Scope& scope) {
  // Runs once the scope's DEFs are complete. For "ROUTE A.x TO B.y" written before "DEF B", B is
  // found here; a name still missing fails at the ROUTE.
  for (Route& r : scope.routes) {
    for (auto [node, nodeName] : {std::pair{&r.from, r.fromNode}, std::pair{&r.to, r.toNode}}) {
      if (*node) continue;
      *node = scope.defs.find(nodeName);
      if (!*node) fail(r.at, message(Error::routeUnknownNode, {nodeName}));
    }
    checkRoute(r);
  }
}

// The source needs a matching eventOut and the target a matching eventIn, both of exactly the same
// type. A published route also gets the type name copied into eventType.
void Parser::checkRoute(const Route& r) {
  const V2L_TypeInfo& from = V2L_Tree::info(r.from->type());
  const V2L_TypeInfo& to = V2L_Tree::info(r.to->type());
  const V2L_Declaration* out = from.findEventOut(r.fromEvent);
  if (!out) fail(r.at, message(Error::routeNoEventOut, {r.fromNode, r.fromEvent, from.name.view(), r.fromEvent}));
  const V2L_Declaration* in = to.findEventIn(r.toEvent);
  if (!in) fail(r.at, message(Error::routeNoEventIn, {r.toNode, r.toEvent, to.name.view(), r.toEvent}));
  if (out->type != in->type) {
    fail(r.at, message(Error::routeTypeMismatch, {V2L_Field::typeName(out->type), r.fromNode, r.fromEvent,
                                                   V2L_Field::typeName(in->type), r.toNode, r.toEvent}));
  }
  if (r.out) {
    const std::string_view t = V2L_Field::typeName(out->type);
    std::copy(t.begin(), t.end(), r.out->eventType);
  }
}

// Reads a bare list of declarations up to the end of the text, with no brackets. Default values
// are read in a fresh scope with no parent, so a USE there sees only the DEFs made inside that
// list.
void Parser::parseInterface(V2L_TypeInfo& info) {
  Scope scope;
  for (;;) {
    in_.skip();
    const char* at = in_.pos();
    if (in_.atEnd()) break;
    const std::string_view kw = in_.identifier();
    if (kw != "field" && kw != "exposedField" && kw != "eventIn" && kw != "eventOut") {
      failExpected("field, exposedField, eventIn or eventOut", at);
    }
    V2L_Declaration* d = parseDeclaration(info, kw);
    if (d->isField()) V2L_Tree::value(d->value) = parseValue(scope, *d);
  }
}

}  // namespace v2l
