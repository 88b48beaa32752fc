// Behaviors as prototypes whose body is an OvBehavior node: the module and
// callbacks in "ovinternal:" URLs, the action's fields as the fields of its
// Script, and what a behavior library gave it (global name, events,
// dependencies).
#include "vrmltext/OvComponentText.h"

#include "ovcp/OvBehavior.h"
#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlDeclarations.h"
#include "vrmltext/OvVrmlStreamState.h"
#include "vrmltext/OvVrmlTextBuilder.h"

#include <Inventor/SbString.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFString.h>

#include <algorithm>
#include <cctype>
#include <sstream>
#include <string_view>
#include <vector>

namespace ovvrml {

namespace ovvrmlcomponent {
namespace {

using ovvrmltext::quoted;

enum class Callbacks { script, ovScript };

std::string url(const RWCString& module, const RWCString& callback) {
  return quoted("ovinternal: MODULE " + module.str() + " CALLBACK " + callback.str());
}

std::string stringList(const RWTValSlist<RWCString>& list) {
  std::string text = "[";
  for (const RWCString& s : list) text.append(" ").append(quoted(s.view()));
  return text + " ]";
}

// A Script has url, directOutput and mustEvaluate of its own.
bool isScriptField(std::string_view name) { return name == "url" || name == "directOutput" || name == "mustEvaluate"; }

std::string fieldValue(const OvField& f) {
  if (f.getType() == OvField::SFNODE) return "NULL";
  const SoField* value = f.getValue();
  if (!value) return {};
  if (value->isOfType(SoSFString::getClassTypeId()))
    return quoted(static_cast<const SoSFString*>(value)->getValue().getString());
  if (value->isOfType(SoMFString::getClassTypeId())) {
    const auto* list = static_cast<const SoMFString*>(value);
    std::string text = "[";
    for (int i = 0; i < list->getNum(); ++i) text.append(" ").append(quoted((*list)[i].getString()));
    return text + " ]";
  }
  SbString text;
  const_cast<SoField*>(value)->get(text);  // Coin's get() is not const
  return text.getString();
}

bool sameWord(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// True when the first entry of urls that names a callback names this
// module and callback ("ovinternal: MODULE m CALLBACK c", the words in any
// case); a javascript:, java:, http:\ or file:\ entry before it names none.
bool namesCallback(const SoMFString& urls, const RWCString& module, const RWCString& callback) {
  for (int i = 0; i < urls.getNum(); ++i) {
    std::istringstream words(urls[i].getString());
    std::string first, keyword, m, keyword2, c;
    words >> first;
    if (sameWord(first, "ovinternal:")) {
      words >> keyword >> m >> keyword2 >> c;
      return sameWord(keyword, "MODULE") && sameWord(keyword2, "CALLBACK") && m == module.view() &&
             c == callback.view();
    }
    for (std::string_view other : {"javascript:", "java:", "http:\\", "file:\\"})
      if (sameWord(first, other)) return false;
  }
  return false;
}

// The url of the action: the one the behavior was read with, when it names
// the same callback, so that the action's url field comes back as it was.
std::string actionUrl(const OvBehavior& behavior) {
  for (const OvField& f : behavior.getActionFields()) {
    const SoField* value = f.getValue();
    if (f.getName() != "url" || f.getType() != OvField::MFSTRING || !value) continue;
    const auto& urls = *static_cast<const SoMFString*>(value);
    if (namesCallback(urls, behavior.getModule(), behavior.getCallback())) return fieldValue(f);
  }
  return url(behavior.getModule(), behavior.getCallback());
}

// The action Script. The component factory lists a Script's fields, in the
// reverse of their order, as the action fields; they are declared here so
// that it lists them as the behavior holds them. A field it holds without
// a value (the factory keeps SFTime fields so) goes back as an SFTime.
void actionScript(OvVrmlTextBuilder& b, const OvBehavior& behavior) {
  b.open("action Script");
  b.field("url", actionUrl(behavior));
  std::vector<const OvField*> fields;
  for (const OvField& f : behavior.getActionFields()) fields.insert(fields.begin(), &f);
  for (const OvField* f : fields) {
    const std::string name = ovvrmltext::identifier(f->getName().view());
    if (name.empty()) continue;
    if (isScriptField(name)) {
      if (name != "url" && f->getType() == OvField::SFBOOL && f->getValue() &&
          static_cast<const SoSFBool*>(f->getValue())->getValue())
        b.line(name, "TRUE");
      continue;
    }
    std::string type = OvField::typeName(f->getType());
    std::string value = fieldValue(*f);
    if (type.empty() || value.empty()) {
      type = "SFTime";
      value = "0";
    }
    b.field("field " + type + " " + name, value);
  }
  b.close();
}

void writeBehavior(ovofstream& out, const OvBehavior& behavior, Callbacks callbacks) {
  OvVrmlStreamState& state = ovVrmlStreamState(out);
  const std::string type = behaviorProtoName(behavior);
  if (state.isDeclared(type)) return;
  if (callbacks == Callbacks::script) {
    ovDeclareToolsetNodes(out, {"OvBehavior"});
  } else {
    ovDeclareToolsetNodes(out, {"OvBehavior", "OvScript"});
  }
  state.declare(type);

  OvVrmlTextBuilder b;
  b.line("PROTO " + type + " [");
  b.line("  field SFString localname \"\"");
  b.line("  field SFBool activate FALSE");
  b.line("] {");
  b.deeper();
  b.open("OvBehavior");
  b.line("localname IS localname");
  b.line("activate IS activate");
  if (!behavior.getGlobalName().isNull()) b.line("name", quoted(behavior.getGlobalName().view()));
  const std::string_view script = callbacks == Callbacks::script ? "Script" : "OvScript";
  if (callbacks == Callbacks::script) {
    actionScript(b, behavior);
  } else {
    b.line("action OvScript { url " + url(behavior.getModule(), behavior.getCallback()) + " }");
  }
  if (!behavior.getInitCallback().isNull())
    b.line("initialize " + std::string(script) + " { url " + url(behavior.getModule(), behavior.getInitCallback()) +
           " }");
  if (!behavior.getFiniCallback().isNull())
    b.line("finish " + std::string(script) + " { url " + url(behavior.getModule(), behavior.getFiniCallback()) + " }");
  if (!behavior.getEvents().isEmpty()) b.line("events", stringList(behavior.getEvents()));
  const OvBehavior::Dependencies& dependencies = behavior.getDependencies();
  if (!dependencies.getParts().isEmpty()) b.line("dependsOnParts", stringList(dependencies.getParts()));
  if (!dependencies.getAttributes().isEmpty()) b.line("dependsOnAttributes", stringList(dependencies.getAttributes()));
  b.close();
  b.shallower();
  b.line("}");
  const std::string text = b.withoutLastNewline();
  out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

}  // namespace

void writeBehaviorProto(ovofstream& out, const OvBehavior& behavior) { writeBehavior(out, behavior, Callbacks::script); }

void writeVrmlBehaviorProto(ovofstream& out, const OvBehavior& behavior) {
  writeBehavior(out, behavior, Callbacks::ovScript);
}

}  // namespace ovvrmlcomponent

}  // namespace ovvrml
