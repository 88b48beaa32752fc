#pragma once
// Where a node of a PROTO body is read: the PROTO instances around it,
// innermost first. A field joined with IS answers from the nearest of them
// whose PROTO declares the interface field it names (a node handed into
// another PROTO's field still answers from the instance of the body it was
// written in), and that instance's own IS fields answer from the scope
// the instance was read in.
//
// Scopes are made on the stack by the code that walks a tree, one per
// PROTO body it enters; the parse tree itself never changes after read().
//
//   const V2L_Scope top;                      // outside every PROTO body
//   for (const V2L_Node* body : instance.type().nodes()) {
//     const V2L_Scope inside(instance, top);  // the instance's body
//     if (auto size = body->field("size", inside)) ...
//   }

#include <cstddef>

class V2L_Node;

class V2L_Scope {
public:
  // Outside every PROTO body: IS fields answer with their declared defaults.
  constexpr V2L_Scope() = default;
  // The body of `instance`, which was read in `outer`. Both must outlive
  // this scope.
  V2L_Scope(const V2L_Node& instance, const V2L_Scope& outer)
      : instance_(&instance), outer_(&outer), depth_(outer.depth_ + 1) {}
  V2L_Scope(const V2L_Scope&) = default;
  V2L_Scope& operator=(const V2L_Scope&) = default;

  // The innermost instance; null outside every PROTO body.
  const V2L_Node* instance() const { return instance_; }
  // The scope the instance was read in; null outside every PROTO body.
  const V2L_Scope* outer() const { return outer_; }
  // How many PROTO bodies deep.
  std::size_t depth() const { return depth_; }

  // The scope of the instance `instance()` itself (its IS fields answer
  // from there): outer(), or the top for the top.
  const V2L_Scope& enclosing() const { return outer_ ? *outer_ : *this; }

private:
  const V2L_Node* instance_ = nullptr;
  const V2L_Scope* outer_ = nullptr;
  std::size_t depth_ = 0;
};
