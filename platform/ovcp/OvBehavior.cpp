/*
 * Implements a behavior's name, its line-by-line text dump and its equality tests. describe writes
 * one key and one quoted value a line through appendLine. The two equality operators compare the
 * string lists with sameLists and leave the callables out.
 */
#include "ovcp/OvBehavior.h"

#include "ovcp/ovofstream.h"

#include <algorithm>

namespace {
// Counts are compared first, so std::equal never reads past the end of b.
bool sameLists(const RWTValSlist<RWCString>& a, const RWTValSlist<RWCString>& b) {
  return a.entries() == b.entries() && std::equal(a.begin(), a.end(), b.begin());
}

void appendLine(std::string& text, std::string_view key, std::string_view value) {
  text.append(key).append(" ").append(ovvrmltext::quoted(value)).append("\n");
}
}  // namespace

bool operator==(const OvBehavior::Dependencies& a, const OvBehavior::Dependencies& b) {
  return sameLists(a.parts_, b.parts_) && sameLists(a.attributes_, b.attributes_);
}

OvBehavior::OvBehavior(const RWCString& module, const RWCString& callback,
                       const RWCString& initCallback, const RWCString& finiCallback,
                       const RWTValSlist<RWCString>& events, const Dependencies& dependencies,
                       std::shared_ptr<const Callables> callables)
    : valid_(true), module_(module), callback_(callback), initCallback_(initCallback),
      finiCallback_(finiCallback), events_(events), dependencies_(dependencies),
      callables_(std::move(callables)) {}

// A set global name wins; otherwise module doors and callback open give "doors:open".
RWCString OvBehavior::getName() const {
  if (!globalName_.isNull()) return globalName_;
  return module_ + ":" + callback_;
}

// An invalid behavior gives only "invalid\n". Empty event and dependency lists add no lines, and
// the definition file line appears only when one is set. Each action field writes "field", its
// type name, its quoted name and its value text.
std::string OvBehavior::describe() const {
  if (!valid_) return "invalid\n";
  std::string text;
  appendLine(text, "name", getName().view());
  appendLine(text, "module", module_.view());
  appendLine(text, "callback", callback_.view());
  appendLine(text, "initCallback", initCallback_.view());
  appendLine(text, "finiCallback", finiCallback_.view());
  for (const RWCString& e : events_) appendLine(text, "event", e.view());
  for (const RWCString& p : dependencies_.getParts()) appendLine(text, "dependsOnPart", p.view());
  for (const RWCString& a : dependencies_.getAttributes()) appendLine(text, "dependsOnAttribute", a.view());
  if (!definitionFile_.isNull()) appendLine(text, "definitionFile", definitionFile_.view());
  for (const OvField& f : actionFields_) {
    text.append("field ").append(OvField::typeName(f.getType())).append(" ");
    text.append(ovvrmltext::quoted(f.getName().view())).append(" ").append(f.valueText()).append("\n");
  }
  return text;
}

bool operator==(const OvBehavior& a, const OvBehavior& b) {
  if (a.valid_ != b.valid_) return false;
  // Two invalid behaviors are equal whatever their other members hold.
  if (!a.valid_) return true;
  // globalName_ is compared, not getName(). The field counts are checked before std::equal walks
  // both lists.
  return a.module_ == b.module_ && a.callback_ == b.callback_ &&
         a.initCallback_ == b.initCallback_ && a.finiCallback_ == b.finiCallback_ &&
         sameLists(a.events_, b.events_) && a.dependencies_ == b.dependencies_ &&
         a.globalName_ == b.globalName_ && a.definitionFile_ == b.definitionFile_ &&
         a.actionFields_.size() == b.actionFields_.size() &&
         std::equal(a.actionFields_.begin(), a.actionFields_.end(), b.actionFields_.begin());
}
