#pragma once
// Shared by the component factory and scene assembly tests: the fixture
// registry under tests/data/factory/registry, a database that records
// behavior activations, and VRML text parsed as if it were a file of that
// registry.

#include "KeywordFixture.h"

#include "factory/ComponentFactory.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvComponentDB.h"
#include "ovrld/OvRegistryLoader.h"
#include "v2l/V2L_Loader.h"

#include <Inventor/nodes/SoGroup.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

using namespace ovvrml;

namespace factorytest {

namespace fs = std::filesystem;
using kwtest::adopt;
using kwtest::captureConsole;

inline fs::path registryRoot() { return fs::path(OVVRML_TEST_DATA) / "factory" / "registry"; }

inline std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A VRML file of the toolset's declarations (the registry's
// ovextensions.wrl) followed by `body`.
inline std::string declared(std::string_view body) {
  return readFile(registryRoot() / "ovextensions.wrl") + std::string(body);
}

// The Inventor type names of a group's children, in order.
inline std::vector<std::string> childTypes(const SoGroup& group) {
  std::vector<std::string> types;
  for (int i = 0; i < group.getNumChildren(); ++i) types.emplace_back(group.getChild(i)->getTypeId().getName().getString());
  return types;
}

// A database that records each activation: the component's name, the
// behavior's name and how many behaviors the component held at that time.
class RecordingDB : public OvComponentDB {
public:
  struct Activation {
    std::string component;
    std::string behavior;
    int behaviorsHeld;
    friend bool operator==(const Activation&, const Activation&) = default;
  };

  using OvComponentDB::activateBehavior;
  int activateBehavior(OvComponent* component, const RWCString& behaviorName, int active) override {
    activations.push_back({component ? component->getInstanceName().str() : "", behaviorName.str(),
                           component ? component->getNumBehaviors() : -1});
    return OvComponentDB::activateBehavior(component, behaviorName, active);
  }

  std::vector<Activation> activations;
};

// VRML text parsed as the file `relative` of the fixture registry, so that
// its EXTERNPROTO declarations resolve from there. The parse tree lives as
// long as this object.
class Parsed {
public:
  explicit Parsed(std::string_view text, const std::string& relative = "worlds/test.wrl") {
    EXPECT_NE(input_.openBuffer(text, Std_CString((registryRoot() / relative).string())), 0);
    result_ = loader_.read(input_, &nodes_, &routes_);
    EXPECT_EQ(result_, V2L_Loader::success) << loader_.lastError();
  }
  // A file of the registry.
  static std::string file(const std::string& relative) { return readFile(registryRoot() / relative); }
  ~Parsed() {
    input_.closeAll();
    loader_.purge();
  }
  Parsed(const Parsed&) = delete;
  Parsed& operator=(const Parsed&) = delete;

  bool ok() const { return result_ == V2L_Loader::success; }
  const Std_List<V2L_Node*>& nodes() const { return nodes_; }
  const Std_List<V2L_Route*>& routes() const { return routes_; }
  const V2L_Node& last() const { return *nodes_.back(); }
  // The top-level node with that DEF name.
  const V2L_Node& named(std::string_view name) const {
    for (const V2L_Node* node : nodes_)
      if (node->name() == name) return *node;
    ADD_FAILURE() << "no node named " << name;
    return *nodes_.back();
  }

private:
  V2L_Input input_;
  V2L_Loader loader_;
  Std_List<V2L_Node*> nodes_;
  Std_List<V2L_Route*> routes_;
  int result_ = 0;
};

// Each test loads into a database of its own, with the fixture registry,
// in one load whose reports it keeps (`reports`). Nothing is set for the
// whole process.
class FactoryTest : public ::testing::Test {
protected:
  FactoryTest() { db.registerBehaviorModule("motionlib", {"spinAction", "spinInit", "spinFini", "rockAction"}); }

  // The load of the test.
  FactoryContext& load() { return load_; }

  // The last "OvComponent" node of a PROTO instance's body; null when
  // there is none.
  static const V2L_Node* componentBody(const V2L_Node& instance) {
    const V2L_Node* found = nullptr;
    for (const V2L_Node* body : instance.type().nodes())
      if (body->type().name() == "OvComponent") found = body;
    return found;
  }
  // The component of a top-level PROTO instance, inserted into the
  // database as a scene component (the database holds it).
  OvComponent* insert(const V2L_Node& instance) {
    const V2L_Node* body = componentBody(instance);
    const V2L_Scope top;
    return body ? ComponentFactory::createAndInsertComponent(load(), *body, instance.name(), instance.type(), 1,
                                                             nullptr, V2L_Scope(instance, top))
                : nullptr;
  }
  // The instance names of the database's components, in the order added.
  std::vector<std::string> componentNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < db.getNumComponents(); ++i) names.push_back(db.getComponentAt(i)->getInstanceName().str());
    return names;
  }

  RecordingDB db;
  OvRegistry registry{registryRoot().string()};
  CollectingSink reports;

private:
  FactoryContext load_{&db, reports, registry};
};

}  // namespace factorytest
