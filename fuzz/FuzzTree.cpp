/*
 * Walks a whole parse tree: readTree hands each top-level node to a TreeReader with an empty
 * scope, then the route list. node checks names and field lookups and reads each field in its
 * scope; field recurses into node values, and a PROTO instance's body is read in a scope bound to
 * it. Every value read is folded into sum_, stored at destruction into a volatile so no read is
 * dropped; seen_ and budget_ bound the walk, and a failed check aborts.
 */
#include "FuzzTree.h"

#include "FuzzSupport.h"
#include "v2l/V2L_Node.h"
#include "v2l/V2L_Route.h"

#include <cstring>
#include <string>
#include <set>
#include <utility>

namespace ovfuzz {
namespace {

// Something every value read goes into, so that no read is optimized away.
volatile std::size_t sink;

class TreeReader {
public:
  void node(const V2L_Node* n, const V2L_Scope& scope);
  void routes(const Std_List<V2L_Route*>& routes);

private:
  void field(const V2L_Field& f, const V2L_Scope& scope);
  void text(const Std_CString* s) {
    // Also reads the byte just past the text, where c_str's terminator is expected, so a sanitizer
    // catches a buffer that ends early.
    if (s) sum_ += s->length() + static_cast<unsigned char>(s->c_str()[s->length()]);
  }
  template <class T>
  void tuple(const T* v) {
    if (!v) return;
    // Counts nonzero components: a vector (0, 2, 0) adds 1.
    for (std::size_t i = 0; i < T::size; ++i) sum_ += static_cast<std::size_t>((*v)[i] != 0);
  }
  template <class List, class Each>
  void each(const List* list, Each&& one) {
    if (!list) return;
    std::size_t count = 0;
    for (const auto& v : *list) {
      one(v);
      ++count;
    }
    // The loop counts what iteration yields, so an iterator and a size() that disagree abort the
    // run.
    check(count == list->size(), "a list walks as many elements as its size");
  }

  // A node is read once in each PROTO instance it belongs to, so shared
  // (USE) nodes and deep PROTO nesting stay linear; the budget keeps even a
  // quadratic file quick.
  std::set<std::pair<const V2L_Node*, const V2L_Node*>> seen_;
  // Each node read spends one; at zero every further node is skipped without any check.
  std::size_t budget_ = 200000;
  std::size_t sum_ = 0;

public:
  ~TreeReader() { sink = sum_; }
};

void TreeReader::node(const V2L_Node* n, const V2L_Scope& scope) {
  // The pair keys on the PROTO instance too: a USE node inside two instances is read in both, but
  // a second visit in the same instance is skipped.
  if (!n || budget_ == 0 || !seen_.emplace(n, scope.instance()).second) return;
  --budget_;
  const V2L_NodeType& type = n->type();
  check(!type.name().empty(), "every node type has a name");
  text(&n->name());
  for (const V2L_Field* f : n->fields()) {
    check(f != nullptr, "fields() lists no null field");
    check(n->field(f->name()) != nullptr, "every listed field can be looked up by its name",
          std::string(type.name().view()) + "." + std::string(f->name().view()));
  }
  // IS fields of this node answer from the PROTO instance it is read in.
  for (const V2L_Field& f : n->fields(scope)) {
    check(n->field(f.name().view(), scope).has_value(), "every field read in a scope can be looked up by its name",
          std::string(type.name().view()) + "." + std::string(f.name().view()));
    field(f, scope);
  }
  for (const V2L_Event* e : n->eventIns()) sum_ += e->name().length() + static_cast<std::size_t>(e->type());
  for (const V2L_Event* e : n->eventOuts()) sum_ += e->name().length() + static_cast<std::size_t>(e->type());
  // A name with spaces cannot be a VRML field name, so the lookup must miss and give null.
  check(n->field("no such field here") == nullptr, "an unknown field name gives null");
  // A PROTO instance: its body, read in this instance's scope.
  if (type.isProto()) {
    // The body's scope is built from this node and the scope it is read in, so IS fields in the
    // body answer from this instance.
    const V2L_Scope body(*n, scope);
    for (const V2L_Node* b : type.nodes()) node(b, body);
  }
}

void TreeReader::field(const V2L_Field& f, const V2L_Scope& scope) {
  using F = V2L_Field;
  check(f.type() >= F::firstType && f.type() <= F::lastType, "a field's type code is one of the twenty");
  check(!F::typeName(f.type()).empty(), "every type code has a name");
  text(&f.name());
  const F::VALUE v = f.value();
  auto number = [this](double d) { sum_ += static_cast<std::size_t>(d != 0); };
  switch (f.type()) {
    case F::SFBool: check(v.sfBool == 0 || v.sfBool == 1, "an SFBool is 0 or 1"); break;
    case F::SFInt32: sum_ += static_cast<std::size_t>(v.sfInt32); break;
    case F::SFFloat: number(v.sfFloat); break;
    case F::SFTime: number(v.sfTime); break;
    case F::SFString: text(v.sfString); break;
    case F::SFColor: tuple(v.sfColor); break;
    case F::SFVec2f: tuple(v.sfVec2f); break;
    case F::SFVec3f: tuple(v.sfVec3f); break;
    case F::SFRotation: tuple(v.sfRotation); break;
    case F::SFImage:
      if (const V2L_SFImage* image = v.sfImage) {
        check(image->width() >= 0 && image->height() >= 0, "an image's size is not negative");
        check(image->bytesPerPixel() >= 0 && image->bytesPerPixel() <= 4, "an image has 0 to 4 components");
        // Reads all byteCount bytes one by one, so a sanitizer sees any that lie past the pixel
        // buffer.
        for (std::size_t i = 0; i < image->byteCount(); ++i) sum_ += image->bytes()[i];
      }
      break;
    case F::SFNode: node(v.sfNode, scope); break;
    case F::MFColor: each(v.mfColor, [&](auto* e) { tuple(e); }); break;
    case F::MFFloat: each(v.mfFloat, number); break;
    case F::MFInt32: each(v.mfInt32, [&](std::int32_t e) { sum_ += static_cast<std::size_t>(e); }); break;
    case F::MFRotation: each(v.mfRotation, [&](auto* e) { tuple(e); }); break;
    case F::MFString: each(v.mfString, [&](const Std_CString* e) { text(e); }); break;
    case F::MFVec2f: each(v.mfVec2f, [&](auto* e) { tuple(e); }); break;
    case F::MFVec3f: each(v.mfVec3f, [&](auto* e) { tuple(e); }); break;
    // Child nodes are read in their parent's scope, so IS fields inside them still answer from the
    // enclosing instance.
    case F::MFNode: each(v.mfNode, [&](const V2L_Node* e) { node(e, scope); }); break;
    case F::MFTime: each(v.mfTime, number); break;
  }
}

void TreeReader::routes(const Std_List<V2L_Route*>& routes) {
  for (const V2L_Route* r : routes) {
    check(r != nullptr, "the route list holds no null route");
    for (const char* t : {r->fromNode, r->fromEvent, r->toNode, r->toEvent, r->eventType}) {
      // strnlen stops at textSize, so a text with no NUL in its array yields textSize and fails
      // the check without reading beyond the array.
      const std::size_t length = strnlen(t, V2L_Route::textSize);
      check(length > 0 && length < V2L_Route::textSize, "a ROUTE text is not empty and ends with NUL", t);
      sum_ += length;
    }
    check(V2L_Field::typeOf(r->eventType) != 0, "a ROUTE's event type is a field type name", r->eventType);
  }
}

}  // namespace

void readTree(const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>& routes) {
  TreeReader reader;
  for (const V2L_Node* n : nodes) {
    check(n != nullptr, "the top-level list holds no null node");
    reader.node(n, V2L_Scope());
  }
  reader.routes(routes);
}

}  // namespace ovfuzz
