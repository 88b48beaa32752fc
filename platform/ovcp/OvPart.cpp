#include "ovcp/OvPart.h"

#include "ovcp/OvPlatform.h"

#include <map>
#include <set>
#include <utility>

SO_NODE_SOURCE(OvPart);

void OvPart::initClass() { SO_NODE_INIT_CLASS(OvPart, SoGroup, "Group"); }

OvPart::OvPart() {
  OvPlatform::init();  // a part made before anybody initialized Coin still works
  SO_NODE_CONSTRUCTOR(OvPart);
  SO_NODE_ADD_FIELD(points, (SbVec3f(0.0f, 0.0f, 0.0f)));
  points.setNum(0);
  points.setDefault(TRUE);
}

OvPart::~OvPart() = default;

void OvPart::addPoint(const SbVec3f& point) { points.set1Value(points.getNum(), point); }

SbName OvPart::getPartName() const { return getPartNode()->getName(); }

OvPart* OvPart::getPart(int i) const {
  return i >= 0 && i < getNumParts() ? parts_[static_cast<std::size_t>(i)].get() : nullptr;
}

SoNode* OvPart::getPartNode() const {
  return standsFor_ ? standsFor_.get() : const_cast<OvPart*>(this);
}

namespace {
// Calls f on every part below top, depth first, each part once (a shared
// part may sit in two places); stops when f gives true.
template <class F>
const OvPart* findBelow(const OvPart* top, F f) {
  std::set<const OvPart*> seen{top};
  std::vector<const OvPart*> stack{top};
  while (!stack.empty()) {
    const OvPart* part = stack.back();
    stack.pop_back();
    for (int i = part->getNumParts() - 1; i >= 0; --i) {
      if (seen.insert(part->getPart(i)).second) stack.push_back(part->getPart(i));
    }
    if (part != top && f(part)) return part;
  }
  return nullptr;
}
}  // namespace

OvPart* OvPart::findPart(std::string_view name) const {
  if (name.empty()) return nullptr;
  return const_cast<OvPart*>(findBelow(this, [&](const OvPart* part) {
    return std::string_view(part->getPartName().getString()) == name;
  }));
}

// Walks a graph and hangs the parts it finds under their logical parent.
// Parts that stand for a named group are kept across rebuilds, so their
// collision points survive.
class OvPartTreeBuilder {
public:
  explicit OvPartTreeBuilder(OvPart* top) : top_(top) { harvest(top); }

  void walk(SoNode* node, OvPart* owner) {
    if (!node || !node->isOfType(SoGroup::getClassTypeId())) return;
    if (!walked_.insert({node, owner}).second) return;
    auto* group = static_cast<SoGroup*>(node);
    for (int i = 0; i < group->getNumChildren(); ++i) {
      SoNode* child = group->getChild(i);
      if (child == top_) continue;
      if (child->isOfType(OvPart::getClassTypeId())) {
        auto* part = static_cast<OvPart*>(child);
        owner->parts_.emplace_back(part);
        if (rebuilt_.insert(part).second) {
          part->parts_.clear();
          walk(part, part);
        }
      } else if (child->isOfType(SoGroup::getClassTypeId()) && child->getName().getLength() > 0) {
        OvPart* proxy = proxyFor(child);
        owner->parts_.emplace_back(proxy);
        if (rebuilt_.insert(proxy).second) {
          proxy->parts_.clear();
          walk(child, proxy);
        }
      } else {
        walk(child, owner);
      }
    }
  }

private:
  void harvest(OvPart* part) {
    for (const OvRef<OvPart>& p : part->parts_) {
      if (!harvested_.insert(p.get()).second) continue;
      if (p->standsFor_) proxies_.emplace(p->standsFor_.get(), p);
      harvest(p.get());
    }
  }

  OvPart* proxyFor(SoNode* node) {
    auto it = proxies_.find(node);
    if (it == proxies_.end()) {
      OvRef<OvPart> proxy(new OvPart);
      proxy->standsFor_.reset(node);
      it = proxies_.emplace(node, std::move(proxy)).first;
    }
    return it->second.get();
  }

  OvPart* top_;
  std::map<SoNode*, OvRef<OvPart>> proxies_;
  std::set<const OvPart*> harvested_;
  std::set<const OvPart*> rebuilt_;
  std::set<std::pair<SoNode*, OvPart*>> walked_;
};

void OvPart::updatePartTree(SoNode* root) {
  OvPartTreeBuilder builder(this);  // keeps the old parts alive while rebuilding
  parts_.clear();
  builder.walk(root, this);
}

void OvPart::copyContents(const SoFieldContainer* from, SbBool copyconnections) {
  SoGroup::copyContents(from, copyconnections);
  // The copied graph gives the copy its own parts; the collision points of
  // parts that stand for a named group are carried over to the copy's.
  std::map<const SoNode*, const SoMFVec3f*> copiedPoints;
  findBelow(static_cast<const OvPart*>(from), [&](const OvPart* p) {
    if (p->standsFor_) {
      if (const SoFieldContainer* copy = SoFieldContainer::checkCopy(p->standsFor_.get()))
        copiedPoints[static_cast<const SoNode*>(copy)] = &p->points;
    }
    return false;
  });
  updatePartTree(this);
  findBelow(this, [&](const OvPart* p) {
    auto it = p->standsFor_ ? copiedPoints.find(p->standsFor_.get()) : copiedPoints.end();
    if (it != copiedPoints.end()) const_cast<OvPart*>(p)->points = *it->second;
    return false;
  });
}
