// The parse-tree classes: field lookup with defaults and IS resolution.
#include "v2l/internal/V2L_Internal.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {
constexpr std::array<std::string_view, V2L_Field::typeCount> typeNames = {
    "SFBool",  "SFColor", "SFFloat",    "SFImage",  "SFInt32", "SFNode",  "SFRotation",
    "SFString", "SFTime", "SFVec2f",    "SFVec3f",  "MFColor", "MFFloat", "MFInt32",
    "MFRotation", "MFString", "MFVec2f", "MFVec3f", "MFNode",  "MFTime"};

// Longer IS chains than this can only come from interfaces bound in a circle.
constexpr int maxInterfaceHops = 4096;

// Answers the field the node was given for `decl`, or else the declaration's own default value, so
// the result is never null; `decl` must not be null.
const V2L_Field* givenOrDefault(const V2L_Node& node, const V2L_Declaration* decl) {
  const V2L_Field* f = V2L_Tree::givenField(node, decl);
  return f ? f : &decl->value;
}

// True when IS inside the body of `type` may refer to `target`.
bool declares(const V2L_NodeType& type, const V2L_Declaration* target) {
  // A type with a body interface resolves IS inside its body against that interface rather than
  // against its own declarations.
  const V2L_TypeInfo& info = V2L_Tree::info(type);
  const V2L_TypeInfo& body = info.bodyInterface ? *info.bodyInterface : info;
  // Compared by pointer, so a declaration of the same name in another type does not count.
  return body.find(target->name.view()) == target;
}

// Follows IS bindings from `field` outward through the scope's instances.
// The instance that answers is the nearest one whose PROTO declares the
// bound field: a node handed into another PROTO's instance through one of
// its fields still answers from the instance of its own PROTO body. An
// instance's own IS fields answer from the scope it was read in.
// `from`, when given, learns the node whose given field answered, or null
// when a declared default did.
const V2L_Field* follow(const V2L_Field* field, const V2L_Scope* scope, const V2L_Node** from = nullptr) {
  // One count for both steps outward and bindings followed over the whole chain, so interfaces
  // bound in a circle stop after maxInterfaceHops in all.
  int hops = 0;
  // Each round follows one IS binding; a field that is not IS ends the loop and is the answer.
  while (const V2L_Declaration* target = V2L_Tree::isTarget(*field)) {
    // Skips instances whose PROTO does not declare the target, such as the instance a node was
    // handed into through a field.
    while (scope && scope->instance() && hops < maxInterfaceHops && !declares(scope->instance()->type(), target)) {
      scope = scope->outer();
      ++hops;
    }
    // Reset every round, so only the binding that finally answers is reported.
    if (from) *from = nullptr;
    // No instance left, or the hop bound reached: the target's declared default answers.
    if (!scope || !scope->instance() || ++hops >= maxInterfaceHops) return &target->value;
    const V2L_Node& instance = *scope->instance();
    const V2L_Declaration* decl = V2L_Tree::info(instance.type()).find(target->name.view());
    // The instance's type must declare a field (not an event) of that name and the same type;
    // otherwise the default answers.
    if (!decl || !decl->isField() || decl->type != target->type) return &target->value;
    field = givenOrDefault(instance, decl);
    if (from && field != &decl->value) *from = &instance;
    // The instance's own field, if it is IS too, is read in the scope the instance sits in.
    scope = scope->outer();
  }
  return field;
}
}  // namespace

// ---- V2L_Field, V2L_Event

const Std_CString& V2L_Field::name() const { return decl_ ? decl_->name : V2L_Tree::noName(); }
// A field with no declaration reports SFBool.
V2L_Field::Type_t V2L_Field::type() const { return decl_ ? decl_->type : SFBool; }
bool V2L_Field::holdsUrls() const { return decl_ && decl_->url; }
bool V2L_Field::isExposed() const { return decl_ && decl_->kind == V2L_Declaration::exposedField; }

// A type outside firstType..lastType gets an empty name; position i of typeNames names type
// firstType + i.
std::string_view V2L_Field::typeName(int type) {
  if (type < firstType || type > lastType) return {};
  return typeNames[static_cast<std::size_t>(type - firstType)];
}

// A linear scan; a name that is no type gives 0.
int V2L_Field::typeOf(std::string_view name) {
  for (std::size_t i = 0; i < typeNames.size(); ++i) {
    if (typeNames[i] == name) return firstType + static_cast<int>(i);
  }
  return 0;
}

const Std_CString& V2L_Event::name() const { return decl_ ? decl_->name : V2L_Tree::noName(); }
V2L_Field::Type_t V2L_Event::type() const { return decl_ ? decl_->type : V2L_Field::SFBool; }

// ---- V2L_NodeType

const Std_CString& V2L_NodeType::name() const { return info_->name; }
// Every origin other than standard counts, extern PROTOs included.
bool V2L_NodeType::isProto() const { return info_->origin != V2L_TypeInfo::standard; }
bool V2L_NodeType::isExternProto() const { return info_->origin == V2L_TypeInfo::externProto; }
const Std_List<Std_CString*>& V2L_NodeType::urls() const { return info_->urls; }
const Std_CString& V2L_NodeType::fileName() const { return info_->source ? info_->source->name : V2L_Tree::noName(); }
std::uint32_t V2L_NodeType::line() const { return info_->line; }

bool V2L_NodeType::declaresField(std::string_view name) const {
  const V2L_Declaration* d = info_->find(name);
  return d && d->isField();
}

// ---- V2L_Node

V2L_Field* V2L_Node::lookup(std::string_view name) const {
  // The field as the node holds it, IS not followed; field() below resolves it.
  const V2L_Declaration* decl = V2L_Tree::info(*type_).find(name);
  if (!decl || !decl->isField()) return nullptr;
  // Fields are handed out non-const by the contract; callers only read them.
  return const_cast<V2L_Field*>(givenOrDefault(*this, decl));
}

// A copy whose value has IS resolved in `scope`; nullopt for an unknown name or an event.
std::optional<V2L_Field> V2L_Node::field(std::string_view name, const V2L_Scope& scope) const {
  const V2L_Declaration* decl = V2L_Tree::info(*type_).find(name);
  if (!decl || !decl->isField()) return std::nullopt;
  return V2L_Tree::read(*this, decl, scope);
}

const Std_CString& V2L_Node::fileName() const { return source_->name; }

// The file whose text gave the value of `name` once IS is followed: that of the node that was
// given it, or that of the declaration whose default answered.
const Std_CString& V2L_Node::valueFileName(std::string_view name, const V2L_Scope& scope) const {
  const V2L_Declaration* decl = V2L_Tree::info(*type_).find(name);
  if (!decl || !decl->isField()) return fileName();
  const V2L_Field* own = givenOrDefault(*this, decl);
  // Starts as this node when it was given the field, so a given value that is not IS answers this
  // node's file; follow() overwrites it only when there is IS to follow.
  const V2L_Node* from = own == &decl->value ? nullptr : this;
  const V2L_Field* answer = follow(own, &scope, &from);
  if (from) return from->fileName();
  // A declared default: the file of the declaration that gave it.
  const V2L_Declaration* declaring = V2L_Tree::declaration(*answer);
  // With no declaration or no source for it, this node's own file answers.
  return declaring && declaring->source ? declaring->source->name : fileName();
}

// Follows the chain as follow() does, but returns the last instance passed and its field's name;
// an empty Origin when `name` is no field or no binding was followed.
V2L_Node::Origin V2L_Node::origin(std::string_view name, const V2L_Scope& start) const {
  Origin origin;
  const V2L_Declaration* own = V2L_Tree::info(*type_).find(name);
  if (!own || !own->isField()) return origin;
  const V2L_Field* field = givenOrDefault(*this, own);
  const V2L_Scope* scope = &start;
  int hops = 0;
  // The same walk as follow(), remembering where it passes.
  while (const V2L_Declaration* target = V2L_Tree::isTarget(*field)) {
    while (scope && scope->instance() && hops < maxInterfaceHops && !declares(scope->instance()->type(), target)) {
      scope = scope->outer();
      ++hops;
    }
    // Unlike follow(), stopping keeps the last instance recorded instead of reporting a default.
    if (!scope || !scope->instance() || ++hops >= maxInterfaceHops) break;
    const V2L_Node& instance = *scope->instance();
    const V2L_Declaration* decl = V2L_Tree::info(instance.type()).find(target->name.view());
    if (!decl || !decl->isField() || decl->type != target->type) break;
    // Recorded before the instance's field is read, so a chain ending at that instance's declared
    // default still names it.
    origin = {&instance, &decl->name};
    field = givenOrDefault(instance, decl);
    scope = scope->outer();
  }
  return origin;
}

// True only for a value written for this node; defaults and unknown names give false.
bool V2L_Node::isGiven(std::string_view name) const {
  const V2L_Declaration* decl = V2L_Tree::info(*type_).find(name);
  return decl && V2L_Tree::givenField(*this, decl);
}

// Built on the first call in the source's memory and kept in fieldList_; later calls return the
// same list.
const Std_List<V2L_Field*>& V2L_Node::fields() const {
  const auto& decls = V2L_Tree::info(*type_).declarations;
  if (!fieldList_) {
    std::pmr::memory_resource* memory = source_->memory;
    fieldList_ = ::new (memory->allocate(sizeof(Std_List<V2L_Field*>), alignof(Std_List<V2L_Field*>)))
        Std_List<V2L_Field*>(memory);
    // The declaration count is an upper bound: events are skipped.
    fieldList_->reserve(decls.size());
    for (const V2L_Declaration* decl : decls) {
      if (decl->isField()) fieldList_->append(const_cast<V2L_Field*>(givenOrDefault(*this, decl)));
    }
  }
  return *fieldList_;
}

// Unlike fields(), copies with IS resolved in `scope`, built anew on each call.
std::vector<V2L_Field> V2L_Node::fields(const V2L_Scope& scope) const {
  std::vector<V2L_Field> out;
  for (const V2L_Declaration* decl : V2L_Tree::info(*type_).declarations)
    if (decl->isField()) out.push_back(V2L_Tree::read(*this, decl, scope));
  return out;
}

const Std_List<V2L_Event*>& V2L_Node::eventIns() const { return V2L_Tree::info(*type_).eventIns; }
const Std_List<V2L_Event*>& V2L_Node::eventOuts() const { return V2L_Tree::info(*type_).eventOuts; }

// ---- declarations and types

std::string_view V2L_Declaration::kindName(Kind_t kind) {
  // A kind outside these gives an empty name.
  switch (kind) {
    case field: return "field";
    case exposedField: return "exposedField";
    case eventIn: return "eventIn";
    case eventOut: return "eventOut";
  }
  return {};
}

// Declarations are found through the hash index once declare() has built one, else by a linear
// scan; aliases are tried only after that fails.
const V2L_Declaration* V2L_TypeInfo::find(std::string_view wanted) const {
  if (index) {
    if (auto it = index->find(wanted); it != index->end()) return it->second;
  } else {
    for (const V2L_Declaration* d : declarations) {
      if (d->name.view() == wanted) return d;
    }
  }
  for (const auto& [alias, declared] : aliases) {
    // The alias's target is looked up again the same way, so an alias may name another alias.
    if (alias == wanted) return find(declared);
  }
  return nullptr;
}

const V2L_Declaration* V2L_TypeInfo::findEventOut(std::string_view event) const {
  // A declared eventOut answers first; otherwise "translation_changed" answers the exposedField
  // "translation". The size check keeps "_changed" alone from naming an empty field.
  if (const V2L_Declaration* d = find(event); d && d->sends()) return d;
  constexpr std::string_view suffix = "_changed";
  if (event.size() > suffix.size() && event.ends_with(suffix)) {
    const V2L_Declaration* d = find(event.substr(0, event.size() - suffix.size()));
    if (d && d->kind == V2L_Declaration::exposedField) return d;
  }
  return nullptr;
}

const V2L_Declaration* V2L_TypeInfo::findEventIn(std::string_view event) const {
  // A declared eventIn answers first; otherwise "set_translation" answers the exposedField
  // "translation".
  if (const V2L_Declaration* d = find(event); d && d->receives()) return d;
  constexpr std::string_view prefix = "set_";
  if (event.size() > prefix.size() && event.starts_with(prefix)) {
    const V2L_Declaration* d = find(event.substr(prefix.size()));
    if (d && d->kind == V2L_Declaration::exposedField) return d;
  }
  return nullptr;
}

// ---- V2L_Tree

V2L_Field V2L_Tree::read(const V2L_Node& node, const V2L_Declaration* decl, const V2L_Scope& scope) {
  // The node's own field is copied so its declaration stays with it; only the value comes from the
  // IS chain.
  const V2L_Field* own = givenOrDefault(node, decl);
  V2L_Field result = *own;
  if (isTarget(*own)) result.value_ = follow(own, &scope)->value();
  return result;
}

void V2L_Tree::setFields(V2L_Node& node, V2L_Field* fields, std::uint32_t count) {
  // Sorts the caller's array in place by declaration index, which givenField's binary search
  // needs; the node keeps the pointer, not a copy, so the array must live as long as the node.
  std::sort(fields, fields + count,
            [](const V2L_Field& a, const V2L_Field& b) { return a.decl_->index < b.decl_->index; });
  node.given_ = fields;
  node.givenCount_ = count;
}

const V2L_Field* V2L_Tree::givenField(const V2L_Node& node, const V2L_Declaration* decl) {
  const V2L_Field* begin = node.given_;
  const V2L_Field* end = begin + node.givenCount_;
  // Finds the first given field with this index; fields whose declarations belong to other types
  // can share it.
  const V2L_Field* f = std::lower_bound(begin, end, decl->index,
                                        [](const V2L_Field& a, std::uint32_t index) { return a.decl_->index < index; });
  // Indexes are positions in one type's list; the pointer settles it.
  for (; f != end && f->decl_->index == decl->index; ++f) {
    if (f->decl_ == decl) return f;
  }
  return nullptr;
}

V2L_Declaration* V2L_Tree::declare(V2L_Arena& arena, V2L_TypeInfo& info, std::string_view name,
                                   V2L_Field::Type_t type, V2L_Declaration::Kind_t kind) {
  auto* d = arena.make<V2L_Declaration>(name, &arena);
  d->type = type;
  d->kind = kind;
  // The position in this type's declarations list, the key setFields sorts by.
  d->index = static_cast<std::uint32_t>(info.declarations.size());
  // The default value and the event point back at their declaration.
  initField(d->value, d);
  initEvent(d->event, d);
  info.declarations.append(d);
  // A type keeps the linear scan until its 16th declaration; appending that one builds the index
  // over all 16, and each later declaration is added to it.
  constexpr std::size_t indexFrom = 16;
  if (info.index) {
    info.index->emplace(d->name.view(), d);
  } else if (info.declarations.size() == indexFrom) {
    using Index = std::pmr::unordered_map<std::string_view, const V2L_Declaration*>;
    info.index = arena.make<Index>(&arena);
    for (const V2L_Declaration* each : info.declarations) info.index->emplace(each->name.view(), each);
  }
  // Only pure events are listed; an exposedField's events are found by findEventIn and
  // findEventOut.
  if (kind == V2L_Declaration::eventIn) info.eventIns.append(&d->event);
  if (kind == V2L_Declaration::eventOut) info.eventOuts.append(&d->event);
  return d;
}

V2L_NodeType* V2L_Tree::makeType(V2L_Arena& arena, const V2L_TypeInfo* info) {
  // Made in the arena and never destroyed on its own.
  auto* t = ::new (arena.allocate(sizeof(V2L_NodeType), alignof(V2L_NodeType))) V2L_NodeType(&arena);
  t->info_ = info;
  return t;
}

V2L_Node* V2L_Tree::makeNode(V2L_Arena& arena, const V2L_NodeType* type, const Std_CString* name,
                              const V2L_Source& source, std::uint32_t line) {
  auto* n = ::new (arena.allocate(sizeof(V2L_Node), alignof(V2L_Node))) V2L_Node();
  n->type_ = type;
  // Unnamed nodes share the one static empty name.
  n->name_ = name ? name : &noName();
  n->source_ = &source;
  n->line_ = line;
  return n;
}

namespace {
// A fold over every type position: only the member for `type` is value-initialized, and a type
// outside the range leaves v as default-constructed.
template <int... K>
V2L_Field::VALUE zeroOf(V2L_Field::Type_t type, std::integer_sequence<int, K...>) {
  V2L_Field::VALUE v;
  const auto set = [&]<int I>() {
    constexpr auto kind = static_cast<V2L_Field::Type_t>(V2L_Field::firstType + I);
    if (type == kind) v.*V2L_FieldTraits<kind>::member = {};
  };
  (set.template operator()<K>(), ...);
  return v;
}
}  // namespace

// One position for each type, from firstType on.
V2L_Field::VALUE V2L_Tree::zeroValue(V2L_Field::Type_t type) {
  return zeroOf(type, std::make_integer_sequence<int, V2L_Field::typeCount>{});
}

// One function-local static, made on first use, serves every unnamed field, event, type and node.
const Std_CString& V2L_Tree::noName() {
  static const Std_CString empty;
  return empty;
}
