#pragma once
// Parses VRML text from memory and builds its nodes with createNode, and
// compares Inventor fields with values written as Inventor text.

#include "handles/internal/Owned.h"
#include "scene/SceneBuilder.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/SbString.h>
#include <Inventor/fields/SoField.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

using namespace ovvrml;

class ParsedScene {
public:
  // `body` is the file after its "#VRML V2.0 utf8" header line.
  explicit ParsedScene(std::string_view body) {
    const std::string text = "#VRML V2.0 utf8\n" + std::string(body);
    EXPECT_NE(input_.openBuffer(text), 0);
    result_ = loader_.read(input_, &nodes_, nullptr);
    EXPECT_EQ(result_, V2L_Loader::success) << loader_.lastError() << "\n" << body;
  }
  ~ParsedScene() {
    input_.closeAll();
    loader_.purge();
  }
  ParsedScene(const ParsedScene&) = delete;
  ParsedScene& operator=(const ParsedScene&) = delete;

  bool ok() const { return result_ == V2L_Loader::success; }
  const Std_List<V2L_Node*>& nodes() const { return nodes_; }
  // The last top-level node (PROTO declarations come before what uses them).
  const V2L_Node& last() const { return *nodes_.back(); }

private:
  V2L_Input input_;
  V2L_Loader loader_;
  Std_List<V2L_Node*> nodes_;
  int result_ = 0;
};

// The Inventor node that createNode builds for the last top-level node of
// `body`; the parse tree is gone by the time it is returned.
inline ovvrml::detail::Owned<SoNode> build(std::string_view body) {
  ParsedScene scene(body);
  if (!scene.ok() || scene.nodes().empty()) return nullptr;
  return ovvrml::detail::Owned<SoNode>(SceneBuilder::createNode(scene.last()));
}

// The same, as the Inventor class T (null when it is another class).
template <class T>
ovvrml::detail::Owned<T> buildAs(std::string_view body) {
  auto node = build(body);
  if (!node || !node->isOfType(T::getClassTypeId())) return nullptr;
  return ovvrml::detail::Owned<T>(static_cast<T*>(node.release()));
}

// The field's value as Inventor text.
inline std::string fieldText(const SoField& field) {
  SbString s;
  const_cast<SoField&>(field).get(s);  // get() only reads, but is not const in Coin
  return s.getString();
}

// The field holds exactly what `expected` (Inventor text) gives.
inline testing::AssertionResult holds(const SoField& field, const char* expected) {
  std::unique_ptr<SoField> want(static_cast<SoField*>(field.getTypeId().createInstance()));
  if (!want->set(expected)) return testing::AssertionFailure() << "cannot read " << expected;
  if (field.isSame(*want)) return testing::AssertionSuccess();
  return testing::AssertionFailure() << "holds " << fieldText(field) << ", expected " << fieldText(*want);
}
