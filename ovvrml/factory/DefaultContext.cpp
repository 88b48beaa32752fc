// The forms of scene building that take no context: each call is a load of
// its own, started from the process's defaults (the database that
// ComponentFactory::init gave, the default registry, the console), with
// the factory's components once there is a factory. They are defined here,
// where both scene building and the factory are known; scene building
// itself knows the factory only through the context's ComponentMaker.

#include "factory/ComponentFactory.h"
#include "handles/NodeBuilder.h"
#include "scene/SceneBuilder.h"

#include <memory>

namespace ovvrml {

namespace {

// A context with the process's defaults on `db`: the factory's components
// once the factory exists, none before.
std::unique_ptr<LoadContext> defaultContext(OvComponentDB* db) {
  if (ComponentFactory::getFactory()) return std::make_unique<FactoryContext>(db);
  return std::make_unique<LoadContext>(db);
}

// The factory's database, where the forms without a database insert the
// components of Transforms.
OvComponentDB* factoryDatabase() {
  const ComponentFactory* factory = ComponentFactory::getFactory();
  return factory ? factory->getDatabase() : nullptr;
}

class DefaultBuilder final : public NodeBuilder {
public:
  SoNode* buildNode(const V2L_Node& node, const V2L_Scope& scope) override {
    const std::unique_ptr<LoadContext> context = defaultContext(factoryDatabase());
    return SceneBuilder::createNode(*context, node, scope);
  }
  void addChildren(SoGroup& group, const Std_List<V2L_Node*>& children, const V2L_Scope& scope) override {
    const std::unique_ptr<LoadContext> context = defaultContext(factoryDatabase());
    context->nodeBuilder().addChildren(group, children, scope);
  }
};

}  // namespace

NodeBuilder& defaultNodeBuilder() {
  static DefaultBuilder builder;  // holds nothing: each call makes its context
  return builder;
}

SoNode* SceneBuilder::createNode(const V2L_Node& node) {
  const std::unique_ptr<LoadContext> context = defaultContext(factoryDatabase());
  return createNode(*context, node);
}

Group SceneBuilder::createScene(const Std_List<V2L_Node*>& nodes, const Std_List<V2L_Route*>& routes,
                                OvComponentDB* db) {
  const std::unique_ptr<LoadContext> context = defaultContext(db);
  return createScene(*context, nodes, routes);
}

Group SceneBuilder::createScene(const Std_List<V2L_Node*>& nodes, SoGroup* lights) {
  const std::unique_ptr<LoadContext> context = defaultContext(factoryDatabase());
  return createScene(*context, nodes, lights);
}

}  // namespace ovvrml
