#pragma once
// How the keyword loaders run one load: a context of its own for an entry
// point called from outside (a FactoryContext on the loader's database,
// sink and registry), or the context of the load it is part of.

#include "componentloaders/OvComponentLoader.h"
#include "componentloaders/internal/OvKeywordReader.h"
#include "factory/ComponentFactory.h"
#include "factory/OvGeometryCache.h"

#include <optional>

namespace ovvrml {

// How many subcomponents the load may still make; set by the outermost
// entry point (one component, or a whole world).
struct OvSubcomponentBudget {
  std::optional<int> left;
};

template <class Result, class Body>
Result OvComponentLoader::runLoad(Result failure, int subcomponents, Body&& body) {
  if (context_.to) {
    std::optional<int>& left = context_.to->local<OvSubcomponentBudget>().left;
    if (!left) left = subcomponents;
    return body();  // a parsing error ends the load this one is part of
  }
  FactoryContext context(db, diagnostics(), registry());
  context.local<OvSubcomponentBudget>().left = subcomponents;
  context.local<OvGeometryCache>().shareGraphs(sharedGeometry());
  const InLoad inLoad(*this, context);
  try {
    return body();
  } catch (const OvKeywordAbandon&) {
    return failure;
  }
}

}  // namespace ovvrml
