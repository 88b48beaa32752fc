#include "factory/ComponentFactory.h"

ComponentFactory* ComponentFactory::instance_ = nullptr;

ComponentFactory::ComponentFactory(OvComponentDB* db, OvComponentLoader* loader) : db_(db), loader_(loader) {}

void ComponentFactory::init(OvComponentDB* db, OvComponentLoader* loader) {
  if (!instance_) {
    // Lives until the process ends, like the library.
    static ComponentFactory factory(db, loader);
    instance_ = &factory;
    return;
  }
  if (loader) instance_->loader_ = loader;
  if (db) instance_->db_ = db;
}

ComponentFactory* ComponentFactory::getFactory() { return instance_; }

// Components are not built yet: no PROTO instance gives one.
OvComponent* ComponentFactory::createComponent(const V2L_Node&) { return nullptr; }

// Parts are not built yet.
SoVRMLTransform* ComponentFactory::createPart(const V2L_Node&) { return nullptr; }
