// Field values of the twenty field types. Multi-value fields are read into
// reusable scratch memory (or, when large, a growing block of their own) and
// end up as one array in the arena: no allocation per element.
#include "v2l/internal/V2L_Parser.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstring>
#include <span>
#include <type_traits>

namespace v2l {

namespace {
std::string article(std::string_view typeName) { return "an " + std::string(typeName); }
}  // namespace

void Parser::failValue(const V2L_Declaration& decl, const char* at) const {
  fail(at, message(Error::wrongValue, {article(V2L_Field::typeName(decl.type)), decl.name.view(),
                                       describeToken(std::string_view(at, static_cast<std::size_t>(in_.end() - at)))}));
}

void Parser::failNumber(NumberStatus status, const char* at, std::string_view kind) const {
  const std::string token = describeToken(std::string_view(at, static_cast<std::size_t>(in_.end() - at)));
  const std::string_view number = std::string_view(token).substr(token.starts_with("number ") ? 7 : 0);
  if (status == NumberStatus::outOfRange) fail(at, message(Error::numberRange, {number, kind}));
  fail(at, message(Error::badNumber, {number}));
}

V2L_Field::VALUE Parser::parseValue(Scope& scope, const V2L_Declaration& decl) {
  using F = V2L_Field;
  F::VALUE v{};
  auto readDouble = [this, &decl] { return readNumber<double>(decl); };
  switch (decl.type) {
    case F::SFBool: v.sfBool = readBool(decl); break;
    case F::SFInt32: v.sfInt32 = readInt(decl, F::SFInt32); break;
    case F::SFFloat: v.sfFloat = readDouble(); break;
    case F::SFTime: v.sfTime = readDouble(); break;
    case F::SFString: v.sfString = arenaString(readString(&decl)); break;
    case F::SFColor: v.sfColor = arena_.make<V2L_SFColor>(readTuple<V2L_SFColor>(decl)); break;
    case F::SFVec2f: v.sfVec2f = arena_.make<V2L_SFVec2f>(readTuple<V2L_SFVec2f>(decl)); break;
    case F::SFVec3f: v.sfVec3f = arena_.make<V2L_SFVec3f>(readTuple<V2L_SFVec3f>(decl)); break;
    case F::SFRotation: v.sfRotation = arena_.make<V2L_SFRotation>(readTuple<V2L_SFRotation>(decl)); break;
    case F::SFImage: v.sfImage = readImage(decl); break;
    case F::SFNode: v.sfNode = readSFNode(scope, decl); break;
    case F::MFColor: v.mfColor = readMFTuple<V2L_SFColor>(decl); break;
    case F::MFVec2f: v.mfVec2f = readMFTuple<V2L_SFVec2f>(decl); break;
    case F::MFVec3f: v.mfVec3f = readMFTuple<V2L_SFVec3f>(decl); break;
    case F::MFRotation: v.mfRotation = readMFTuple<V2L_SFRotation>(decl); break;
    case F::MFFloat: v.mfFloat = readMFNumber<double>(readDouble); break;
    case F::MFTime: v.mfTime = readMFNumber<double>(readDouble); break;
    case F::MFInt32: v.mfInt32 = readMFInt32(decl); break;
    case F::MFString: v.mfString = readMFString(decl); break;
    case F::MFNode: v.mfNode = readMFNode(scope, decl); break;
  }
  return v;
}

std::int32_t Parser::readBool(const V2L_Declaration& decl) {
  in_.skip();
  const char* at = in_.pos();
  const std::string_view w = in_.identifier();
  if (w == "TRUE") return 1;
  if (w == "FALSE") return 0;
  failValue(decl, at);
}

std::int32_t Parser::readIntSlowly(const V2L_Declaration& decl, V2L_Field::Type_t kind) {
  const char* at = in_.pos();
  std::int32_t v;
  if (const NumberStatus st = in_.int32(v); st != NumberStatus::ok) {
    if (st == NumberStatus::none) failValue(decl, at);
    failNumber(st, at, V2L_Field::typeName(kind));
  }
  return v;
}

// Components of vectors, colours and rotations are single precision; the
// float and time kinds are doubles.
template <class T>
T Parser::readNumberSlowly(const V2L_Declaration& decl) {
  const char* at = in_.pos();
  T v;
  if (const NumberStatus st = in_.number(v); st != NumberStatus::ok) {
    if (st == NumberStatus::none) failValue(decl, at);
    failNumber(st, at, std::is_same_v<T, float> ? "a single-precision value" : V2L_Field::typeName(decl.type));
  }
  return v;
}

template float Parser::readNumberSlowly<float>(const V2L_Declaration&);
template double Parser::readNumberSlowly<double>(const V2L_Declaration&);

// A string at the current position: between double quotes, where \" is a
// quote and \\ a backslash; anything else, line ends and UTF-8 included, is
// taken as it stands.
std::string_view Parser::readString(const V2L_Declaration* decl) {
  in_.skip();
  const char* open = in_.pos();
  if (*open != '"') {
    if (decl) failValue(*decl, open);
    failExpected("a URL string", open);
  }
  const char* end = in_.end();
  const char* p = open + 1;
  const char* run = p;
  bool escaped = false;
  for (;;) {
    while (p < end && *p != '"' && *p != '\\') ++p;
    if (p >= end) fail(open, message(Error::unterminatedString));
    if (*p == '"') break;
    if (!escaped) {
      unescaped_.clear();
      escaped = true;
    }
    unescaped_.append(run, p);
    if (p + 1 < end && (p[1] == '"' || p[1] == '\\')) {
      unescaped_ += p[1];
      p += 2;
    } else {
      unescaped_ += '\\';  // a lone backslash stands for itself
      p += 1;
    }
    run = p;
  }
  in_.setPos(p + 1);
  if (keeping_) {
    keeping_->strings.push_back({static_cast<std::size_t>(open - in_.begin()),
                                 static_cast<std::size_t>(p + 1 - in_.begin()), decl});
  }
  if (!escaped) return {open + 1, static_cast<std::size_t>(p - open - 1)};
  unescaped_.append(run, p);
  return unescaped_;
}

Std_CString* Parser::arenaString(std::string_view text) { return arena_.make<Std_CString>(text, &arena_); }

V2L_SFImage* Parser::readImage(const V2L_Declaration& decl) {
  in_.skip();
  const char* at = in_.pos();
  const std::int32_t w = readInt(decl, V2L_Field::SFInt32);
  const std::int32_t h = readInt(decl, V2L_Field::SFInt32);
  const std::int32_t c = readInt(decl, V2L_Field::SFInt32);
  const std::size_t pixels = static_cast<std::size_t>(w > 0 ? w : 0) * static_cast<std::size_t>(h > 0 ? h : 0);
  if (w < 0 || h < 0 || w > 32767 || h > 32767 || c < 0 || c > 4 || (pixels && !c)) {
    fail(at, message(Error::imageSize, {std::to_string(w), std::to_string(h), std::to_string(c)}));
  }
  // Each pixel takes at least two bytes of text: refuse sizes the file cannot hold.
  const std::size_t room = static_cast<std::size_t>(in_.end() - in_.pos()) / 2;
  if (pixels > room) fail(at, message(Error::imageTooLarge, {std::to_string(pixels)}));
  unsigned char* bytes = pixels ? static_cast<unsigned char*>(arena_.allocate(pixels * static_cast<std::size_t>(c), 1)) : nullptr;
  for (std::size_t i = 0; i < pixels; ++i) {
    in_.skip();
    const char* pixelAt = in_.pos();
    std::int32_t v;
    if (const NumberStatus st = in_.int32(v); st != NumberStatus::ok) {
      if (st == NumberStatus::none) fail(pixelAt, message(Error::imageData, {std::to_string(pixels), std::to_string(i)}));
      failNumber(st, pixelAt, "an SFImage pixel");
    }
    // The components are packed high byte first: 0xRRGGBB for three.
    const auto u = static_cast<std::uint32_t>(v);
    for (std::int32_t k = 0; k < c; ++k) bytes[i * static_cast<std::size_t>(c) + static_cast<std::size_t>(k)] = static_cast<unsigned char>(u >> (8 * (c - 1 - k)));
  }
  return arena_.make<V2L_SFImage>(static_cast<std::int16_t>(w), static_cast<std::int16_t>(h), c, bytes);
}

V2L_Node* Parser::readSFNode(Scope& scope, const V2L_Declaration& decl) {
  in_.skip();
  const char* at = in_.pos();
  const std::string_view w = in_.identifier();
  if (w == "NULL") return nullptr;
  if (w.empty()) failValue(decl, at);
  return parseNodeStatement(scope, w, at);
}

// Reads "[ v v ... ]" or a single v with readOne, into one arena array.
// The values gather in scratch memory, then (past blockFrom bytes) in a
// block of their own that ends up in the tree as it is.
template <class T>
std::pair<T*, std::size_t> Parser::collect(auto&& readOne) {
  static_assert(std::is_trivially_copyable_v<T>);
  constexpr std::size_t blockFrom = 64 * 1024;  // bytes kept in scratch memory before a block of their own
  T* data = static_cast<T*>(scratch_.data());
  std::size_t cap = scratch_.bytes() / sizeof(T);
  std::size_t n = 0;
  V2L_Arena::Block block;
  auto grow = [&] {
    const std::size_t grown = cap < 64 ? 64 : cap * 2;
    if (block.data) {
      // Each value takes at least two bytes of text (a digit or quote and
      // what ends it): the values still to come are bounded by what is
      // left of the file.
      const std::size_t limit = (n + static_cast<std::size_t>(in_.end() - in_.pos()) / 2 + 2) * sizeof(T);
      arena_.resizeBlock(block, std::min(grown * sizeof(T), std::max(limit, (n + 1) * sizeof(T))), limit);
      data = static_cast<T*>(block.data);
      cap = block.size / sizeof(T);
      return;
    }
    if (grown * sizeof(T) <= blockFrom) {
      scratch_.grow(grown * sizeof(T));
      data = static_cast<T*>(scratch_.data());
    } else {
      block = arena_.allocateBlock(grown * sizeof(T));
      std::memcpy(block.data, data, n * sizeof(T));
      data = static_cast<T*>(block.data);
    }
    cap = grown;
  };
  in_.skip();
  const bool list = in_.tryChar('[');
  for (;;) {
    if (list) {
      in_.skip();
      if (in_.tryChar(']')) break;
    }
    const T v = readOne();
    if (n == cap) [[unlikely]]
      grow();
    std::memcpy(static_cast<void*>(data + n), &v, sizeof(T));
    ++n;
    if (!list) break;
    progress();
  }
  if (n == 0) return {nullptr, 0};
  if (block.data) {
    arena_.resizeBlock(block, n * sizeof(T), n * sizeof(T));
    return {static_cast<T*>(block.data), n};
  }
  T* out = static_cast<T*>(arena_.allocate(n * sizeof(T), alignof(T)));
  std::memcpy(static_cast<void*>(out), data, n * sizeof(T));
  return {out, n};
}

template <class T>
Std_List<T*>* Parser::readMFTuple(const V2L_Declaration& decl) {
  // The list is a view over the values: no array of pointers to them.
  auto [values, n] = collect<T>([&] { return readTuple<T>(decl); });
  return arena_.make<Std_List<T*>>(std::span<T>(values, n), &arena_);
}

template <class T, class Read>
Std_List<T>* Parser::readMFNumber(Read read) {
  auto [values, n] = collect<T>(read);
  return arena_.make<Std_List<T>>(values, n, n, &arena_);
}

Std_List<std::int32_t>* Parser::readMFInt32(const V2L_Declaration& decl) {
  IndexSummary summary;
  std::int32_t lowest = INT32_MAX, highest = INT32_MIN;
  std::size_t ends = 0;
  auto [values, n] = collect<std::int32_t>([&] {
    const std::int32_t v = readInt(decl, V2L_Field::MFInt32);
    lowest = std::min(lowest, v);
    highest = std::max(highest, v);
    ends += v == -1;
    return v;
  });
  auto* list = arena_.make<Std_List<std::int32_t>>(values, n, n, &arena_);
  summary.list = list;
  if (n) {
    summary.lowest = lowest;
    summary.highest = highest;
    summary.ends = ends;
  }
  indexSummaries_.push_back(summary);
  return list;
}

Std_List<Std_CString*>* Parser::readMFString(const V2L_Declaration& decl) {
  auto [strings, n] = collect<Std_CString*>([&] { return arenaString(readString(&decl)); });
  return arena_.make<Std_List<Std_CString*>>(strings, n, n, &arena_);
}

Std_List<V2L_Node*>* Parser::readMFNode(Scope& scope, const V2L_Declaration& decl) {
  // Nodes nest, so their elements gather on a stack rather than in scratch.
  const std::size_t base = nodeStack_.size();
  auto readOne = [&] {
    in_.skip();
    const char* at = in_.pos();
    const std::string_view w = in_.identifier();
    if (w.empty() || w == "NULL") failValue(decl, at);
    nodeStack_.push_back(parseNodeStatement(scope, w, at));
  };
  in_.skip();
  if (in_.tryChar('[')) {
    for (;;) {
      in_.skip();
      if (in_.tryChar(']')) break;
      readOne();
    }
  } else {
    readOne();
  }
  const std::size_t n = nodeStack_.size() - base;
  V2L_Node** nodes = n ? static_cast<V2L_Node**>(arena_.allocate(n * sizeof(V2L_Node*), alignof(V2L_Node*))) : nullptr;
  std::copy(nodeStack_.begin() + static_cast<std::ptrdiff_t>(base), nodeStack_.end(), nodes);
  nodeStack_.resize(base);
  return arena_.make<Std_List<V2L_Node*>>(nodes, n, n, &arena_);
}

}  // namespace v2l
