/*
 * Writes the export scene as X3D text, in the classic VRML encoding or in XML, with one walk
 * driving either through the Encoding interface. Walk makes two passes over the root's children.
 * The first counts how often each node is reached and settles the profile and the title. The
 * second writes each node once, naming a node with DEF when it has a name or is shared and writing
 * USE for later references, and then writes the routes whose ends were written. Field values equal
 * to those of a freshly made node of the same type are left out, and url fields are rebased to the
 * written file's folder.
 */
#include "export/internal/X3dText.h"

#include "export/internal/ExportScene.h"
#include "ovcp/internal/NodeFields.h"
#include "ovcp/OvRef.h"
#include "ovcp/ovofstream.h"
#include "vrmltext/OvVrmlUrls.h"

#include <Inventor/SbString.h>
#include <Inventor/VRMLnodes/SoVRMLScript.h>
#include <Inventor/engines/SoNodeEngine.h>
#include <Inventor/fields/SoField.h>
#include <Inventor/fields/SoFieldData.h>
#include <Inventor/fields/SoMFNode.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/fields/SoSFBool.h>
#include <Inventor/fields/SoSFNode.h>
#include <Inventor/fields/SoSFString.h>
#include <Inventor/fields/SoMFBool.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <cstdint>
#include <array>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace ovvrml::exporting {

namespace {

// ---- what the encodings share

std::string_view typeName(const SoNode& node) {
  // Coin's VRML97 types carry a "VRML" prefix, so "VRMLTransform" gives "Transform". Any other
  // type gives an empty name, which count() and node() treat as a node not to write, together with
  // everything below it.
  std::string_view name = node.getTypeId().getName().getString();
  return name.starts_with("VRML") ? name.substr(4) : std::string_view();
}

// Fields Coin adds to VRML nodes that X3D does not have.
constexpr std::array<std::string_view, 4> coinExtensions = {"renderCaching", "boundingBoxCaching", "renderCulling",
                                                            "pickCulling"};

// VRML97 fields that X3D renamed.
struct Renamed {
  std::string_view type, vrml, x3d;
};
constexpr std::array<Renamed, 3> renamed{{
    {"LOD", "level", "children"},
    {"Switch", "choice", "children"},
    {"Collision", "collide", "enabled"},
}};

// A linear search of the renamed table: ("Switch", "choice") gives "children". Any pair not in the
// table, for example ("Group", "children"), comes back unchanged.
std::string_view x3dFieldName(std::string_view type, std::string_view field) {
  for (const Renamed& r : renamed)
    if (r.type == type && r.vrml == field) return r.x3d;
  return field;
}

// The node types of the Interchange profile; anything else needs
// Immersive.
constexpr std::array<std::string_view, 30> interchangeTypes = {
    "Appearance",        "Background",         "Box",                "Color",
    "ColorInterpolator", "Cone",               "Coordinate",         "CoordinateInterpolator",
    "Cylinder",          "DirectionalLight",   "Group",              "ImageTexture",
    "IndexedFaceSet",    "IndexedLineSet",     "Material",           "NavigationInfo",
    "Normal",            "NormalInterpolator", "OrientationInterpolator", "PixelTexture",
    "PointSet",          "PositionInterpolator", "ScalarInterpolator", "Shape",
    "Sphere",            "TextureCoordinate",  "TextureTransform",   "TimeSensor",
    "Transform",         "Viewpoint"};

// WorldInfo is checked apart from the table. Any type found in neither makes count() raise the
// profile to Immersive.
bool isInterchange(std::string_view type) {
  return type == "WorldInfo" ||
         std::find(interchangeTypes.begin(), interchangeTypes.end(), type) != interchangeTypes.end();
}

// Fields that Coin keeps as lists where X3D has one value.
struct SingleValued {
  std::string_view type, field;
};
constexpr std::array<SingleValued, 1> singleValued{{{"FontStyle", "style"}}};

// Only FontStyle's style matches; node() then writes just the list's first string.
bool isSingleValued(std::string_view type, std::string_view field) {
  for (const SingleValued& s : singleValued)
    if (s.type == type && s.field == field) return true;
  return false;
}

// The fields that a node's text holds, in declaration order: not events,
// not Coin's own, not Script's interface (written as declarations).
template <class F>
void forEachWrittenField(const SoNode& node, F&& f) {
  // getFieldData() may give null, and the loop guard then writes no fields.
  const SoFieldData* data = node.getFieldData();
  const bool script = node.isOfType(SoVRMLScript::getClassTypeId());
  for (int i = 0; data && i < data->getNumFields(); ++i) {
    const SoField* field = data->getField(&node, i);
    const int kind = field->getFieldType();
    // A Script keeps its eventIns and eventOuts because they are declared as its interface; for
    // other nodes events hold no value to write.
    if (!script && (kind == SoField::EVENTIN_FIELD || kind == SoField::EVENTOUT_FIELD)) continue;
    const std::string_view name = data->getFieldName(i).getString();
    if (std::find(coinExtensions.begin(), coinExtensions.end(), name) != coinExtensions.end()) continue;
    f(name, *field);
  }
}

// Fields that belong to the Script node itself and are written as plain values; every other Script
// field is part of its declared interface.
bool isScriptBuiltIn(std::string_view name) {
  return name == "url" || name == "directOutput" || name == "mustEvaluate";
}

// X3D's access type of a Script interface field.
std::string_view accessType(const SoField& field) {
  // NORMAL_FIELD and any other kind fall to initializeOnly.
  switch (field.getFieldType()) {
    case SoField::EVENTIN_FIELD: return "inputOnly";
    case SoField::EVENTOUT_FIELD: return "outputOnly";
    case SoField::EXPOSED_FIELD: return "inputOutput";
    default: return "initializeOnly";
  }
}

// Coin's text of a value on one line: "1 2 3", "[ 1 2 3, 4 5 6 ]", "TRUE"
// (Coin breaks long lists into indented lines).
std::string coinText(const SoField& field) {
  // Collapses each run of spaces, newlines, tabs or carriage returns into one space and drops
  // leading and trailing runs. A space is only emitted before a following character, and only once
  // text is non-empty. For example, "[ 1 2 3,\n    4 5 6 ]" becomes "[ 1 2 3, 4 5 6 ]".
  SbString value;
  const_cast<SoField&>(field).get(value);  // Coin's get() is not const
  std::string text;
  text.reserve(static_cast<std::size_t>(value.getLength()));
  bool space = false;
  for (const char* c = value.getString(); *c; ++c) {
    if (*c == ' ' || *c == '\n' || *c == '\t' || *c == '\r') {
      space = !text.empty();
      continue;
    }
    if (space) text += ' ';
    space = false;
    text += *c;
  }
  return text;
}

// ---- the two encodings

class Encoding {
public:
  // Calls come in this order: begin(); then for each node open(), its value()s, its declarations,
  // its node fields, and close(); then the routes; then end() once. use() stands in for a whole
  // open/close pair.
  virtual ~Encoding() = default;
  virtual void begin(std::string_view profile, std::string_view title) = 0;
  // A node: its type, DEF name (or empty), the field it stands in.
  virtual void open(std::string_view type, std::string_view def, std::string_view containerField) = 0;
  virtual void use(std::string_view type, std::string_view name, std::string_view containerField) = 0;
  virtual void value(std::string_view name, const SoField& field) = 0;
  // withValue is false for events, which have no value to give.
  virtual void declaration(const SoField& field, std::string_view name, bool withValue) = 0;
  // A declaration whose value is nodes (given between open and close).
  virtual void openNodeDeclaration(const SoField& field, std::string_view name, bool multiple, bool empty) = 0;
  // Takes the same multiple and empty flags that were passed to the matching
  // openNodeDeclaration().
  virtual void closeNodeDeclaration(bool multiple, bool empty) = 0;
  // Node-valued fields follow the values of a node.
  virtual void openNodeField(std::string_view name, bool multiple) = 0;
  virtual void closeNodeField(bool multiple) = 0;
  // Called only for a single-node field with no writable node; multiple-node fields with none are
  // skipped.
  virtual void nullNode(std::string_view name) = 0;
  virtual void close(std::string_view type) = 0;
  virtual void route(const Route& r) = 0;
  // Moves the text out, so a second call gives nothing useful.
  virtual std::string end() = 0;
};

class ClassicEncoding final : public Encoding {
public:
  void begin(std::string_view profile, std::string_view title) override {
    out_ += "#X3D V3.3 utf8\nPROFILE " + std::string(profile) + "\n";
    out_ += "META \"generator\" \"ovvrml\"\n";
    // The title is quoted with ovvrmltext::quoted, so its quotes and backslashes stay part of the
    // string.
    if (!title.empty()) out_ += "META \"title\" " + ovvrmltext::quoted(title) + "\n";
    out_ += "\n";
  }
  // The classic encoding names the field through openNodeField() instead, so containerField is
  // ignored.
  void open(std::string_view type, std::string_view def, std::string_view) override {
    startNode();
    if (!def.empty()) out_ += "DEF " + std::string(def) + " ";
    out_ += std::string(type) + " {\n";
    // Matched by the decrement in close().
    ++depth_;
  }
  void use(std::string_view, std::string_view name, std::string_view) override {
    startNode();
    out_ += "USE " + std::string(name) + "\n";
  }
  void value(std::string_view name, const SoField& field) override {
    indent();
    out_ += std::string(name) + " " + text(field) + "\n";
  }
  void declaration(const SoField& field, std::string_view name, bool withValue) override {
    indent();
    out_ += std::string(accessType(field)) + " " + field.getTypeId().getName().getString() + " " + std::string(name);
    if (withValue) out_ += " " + text(field);
    out_ += "\n";
  }
  void openNodeDeclaration(const SoField& field, std::string_view name, bool multiple, bool empty) override {
    indent();
    out_ += std::string(accessType(field)) + " " + field.getTypeId().getName().getString() + " " + std::string(name);
    // An empty declaration is finished here with "[]" or "NULL". A single non-empty node follows
    // the name on the same line, because startNode() does not indent when out_ does not end in a
    // newline.
    out_ += empty ? (multiple ? " []\n" : " NULL\n") : (multiple ? " [\n" : " ");
    // Only a non-empty list opens an indent level; closeNodeField() closes it again.
    if (multiple && !empty) ++depth_;
  }
  void closeNodeDeclaration(bool multiple, bool empty) override {
    // For a single node nothing is left to write, since the node's own close() ended the line.
    if (!empty) closeNodeField(multiple);
  }
  void openNodeField(std::string_view name, bool multiple) override {
    indent();
    out_ += std::string(name) + (multiple ? " [\n" : " ");
    if (multiple) ++depth_;
  }
  void closeNodeField(bool multiple) override {
    // A single node field has no bracket; the node's closing brace already ended it.
    if (!multiple) return;
    --depth_;
    indent();
    out_ += "]\n";
  }
  void nullNode(std::string_view name) override {
    indent();
    out_ += std::string(name) + " NULL\n";
  }
  void close(std::string_view) override {
    // Depth drops before indenting so that the brace lines up with the node's first line.
    --depth_;
    indent();
    out_ += "}\n";
  }
  void route(const Route& r) override {
    // Routes come after every node has been closed, so depth is back to 0 and they need no indent.
    out_ += "ROUTE " + r.fromNode + "." + r.fromEvent + " TO " + r.toNode + "." + r.toEvent + "\n";
  }
  std::string end() override { return std::move(out_); }

private:
  // A node starts on a line of its own in a list, after its field's name
  // otherwise.
  void startNode() {
    // Indents only at the start of a line, that is after a list's "[" or at the top level; after
    // "name " the node continues the line.
    if (out_.empty() || out_.back() == '\n') indent();
  }

  // Strings go through ovvrmltext::quoted. An MFString becomes "[ "a" "b" ]", and an empty one "[
  // ]". Everything else takes Coin's own text.
  static std::string text(const SoField& field) {
    if (field.isOfType(SoSFString::getClassTypeId()))
      return ovvrmltext::quoted(static_cast<const SoSFString&>(field).getValue().getString());
    if (field.isOfType(SoMFString::getClassTypeId())) {
      const auto& list = static_cast<const SoMFString&>(field);
      std::string value = "[";
      for (int k = 0; k < list.getNum(); ++k) value += " " + ovvrmltext::quoted(list[k].getString());
      return value + " ]";
    }
    return coinText(field);
  }
  // Two spaces per level of depth_.
  void indent() { out_.append(static_cast<std::size_t>(depth_) * 2, ' '); }

  std::string out_;
  int depth_ = 0;
};

// The result is used inside single-quoted attributes. A newline becomes a character reference
// because XML attribute-value normalization would otherwise read a literal newline as a space.
std::string xmlEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\'': out += "&apos;"; break;
      case '"': out += "&quot;"; break;
      case '\n': out += "&#10;"; break;
      default: out += c;
    }
  }
  return out;
}

class XmlEncoding final : public Encoding {
public:
  void begin(std::string_view profile, std::string_view title) override {
    out_ += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    out_ += "<X3D profile='" + std::string(profile) + "' version='3.3'>\n<head>\n";
    out_ += "<meta name='generator' content='ovvrml'/>\n";
    if (!title.empty()) out_ += "<meta name='title' content='" + xmlEscaped(title) + "'/>\n";
    out_ += "</head>\n<Scene>\n";
  }
  // The start tag is left open, without '>', so that value() can still add attributes; false marks
  // that it has no children yet.
  void open(std::string_view type, std::string_view def, std::string_view containerField) override {
    startChild();
    out_ += "<" + std::string(type);
    if (!def.empty()) out_ += " DEF='" + std::string(def) + "'";
    // Omitted when empty or "children". Any other name, such as the field a Shape's appearance
    // stands in, becomes an attribute.
    if (!containerField.empty() && containerField != "children")
      out_ += " containerField='" + std::string(containerField) + "'";
    open_.push_back(false);
  }
  // USE elements are self-closed at once, so nothing is pushed onto open_.
  void use(std::string_view type, std::string_view name, std::string_view containerField) override {
    startChild();
    out_ += "<" + std::string(type) + " USE='" + std::string(name) + "'";
    if (!containerField.empty() && containerField != "children")
      out_ += " containerField='" + std::string(containerField) + "'";
    out_ += "/>\n";
  }
  void value(std::string_view name, const SoField& field) override {
    // Adds an attribute to the still-open start tag. This only works before the element's first
    // child, which is why Walk writes every value before any declaration or node field.
    out_ += " " + std::string(name) + "='" + xmlEscaped(text(field)) + "'";
  }
  void declaration(const SoField& field, std::string_view name, bool withValue) override {
    startChild();
    out_ += "<field name='" + std::string(name) + "' type='" + field.getTypeId().getName().getString() +
            "' accessType='" + std::string(accessType(field)) + "'";
    if (withValue) out_ += " value='" + xmlEscaped(text(field)) + "'";
    out_ += "/>\n";
  }
  // An empty declaration self-closes. Otherwise false is pushed, so the first node inside ends the
  // start tag and close("field") later writes "</field>".
  void openNodeDeclaration(const SoField& field, std::string_view name, bool, bool empty) override {
    startChild();
    out_ += "<field name='" + std::string(name) + "' type='" + field.getTypeId().getName().getString() +
            "' accessType='" + std::string(accessType(field)) + "'";
    if (empty) {
      out_ += "/>\n";
      return;
    }
    open_.push_back(false);
  }
  void closeNodeDeclaration(bool, bool empty) override {
    if (!empty) close("field");
  }
  // In XML a child element names its field through containerField, and a null node field is simply
  // left out, so these three write nothing.
  void openNodeField(std::string_view, bool) override {}
  void closeNodeField(bool) override {}
  void nullNode(std::string_view) override {}
  void close(std::string_view type) override {
    // An element that took children gets an end tag, "<Group>...</Group>"; one that took none is
    // self-closed, "<Group DEF='G'/>".
    out_ += open_.back() ? "</" + std::string(type) + ">\n" : "/>\n";
    open_.pop_back();
  }
  void route(const Route& r) override {
    out_ += "<ROUTE fromNode='" + r.fromNode + "' fromField='" + r.fromEvent + "' toNode='" + r.toNode +
            "' toField='" + r.toEvent + "'/>\n";
  }
  std::string end() override {
    out_ += "</Scene>\n</X3D>\n";
    return std::move(out_);
  }

private:
  // The element that is open takes children from now on.
  void startChild() {
    // Ends the pending start tag with ">" once, on the element's first child, and marks it as
    // having children.
    if (!open_.empty() && !open_.back()) {
      out_ += ">\n";
      open_.back() = true;
    }
  }
  static std::string text(const SoField& field) {
    // SFString values come out raw; the caller escapes them. MFString items are quoted and
    // separated by spaces, without brackets.
    if (field.isOfType(SoSFString::getClassTypeId())) return static_cast<const SoSFString&>(field).getValue().getString();
    if (field.isOfType(SoMFString::getClassTypeId())) {
      const auto& list = static_cast<const SoMFString&>(field);
      std::string value;
      for (int k = 0; k < list.getNum(); ++k) value += (k ? " " : "") + ovvrmltext::quoted(list[k].getString());
      return value;
    }
    std::string value = coinText(field);
    // XML spells booleans in lower case. Each pass searches from the start again, and this ends
    // because the replacements no longer contain the upper-case word.
    if (field.isOfType(SoSFBool::getClassTypeId()) || field.isOfType(SoMFBool::getClassTypeId())) {
      for (std::string_view from : {"TRUE", "FALSE"}) {
        const std::string to = from == "TRUE" ? "true" : "false";
        for (std::size_t at; (at = value.find(from)) != std::string::npos;) value.replace(at, from.size(), to);
      }
    }
    // A list's brackets belong to the classic encoding.
    if (value.size() >= 2 && value.front() == '[' && value.back() == ']') {
      // Strips the brackets and then trims spaces: "[ 1 2 3, 4 5 6 ]" becomes "1 2 3, 4 5 6", and
      // "[ ]" becomes "".
      value = value.substr(1, value.size() - 2);
      const std::size_t first = value.find_first_not_of(' ');
      value = first == std::string::npos ? std::string() : value.substr(first, value.find_last_not_of(' ') - first + 1);
    }
    return value;
  }

  std::string out_;
  // Its top entry belongs to the innermost element whose start tag may still be open.
  std::vector<bool> open_;  // per open element: has it taken children yet
};

// ---- the walk

class Walk {
public:
  // Holds references only, so the scene, the encoding and the sink must outlive the Walk.
  Walk(const ExportScene& scene, Encoding& encoding, DiagnosticSink& sink)
      : scene_(scene), encoding_(encoding), sink_(sink) {}

  // The counting pass must finish before begin(): the header needs profile_ and title_, and
  // defName() needs uses_ complete to know which unnamed nodes are shared.
  std::string write() {
    const SoMFNode& top = scene_.root->children;
    for (int i = 0; i < top.getNum(); ++i)
      if (top[i]) count(*top[i]);
    encoding_.begin(profile_, title_);
    for (int i = 0; i < top.getNum(); ++i)
      if (top[i] && typeName(*top[i]).size()) node(*top[i], "children");
    for (const Route& r : scene_.routes) {
      if (routable(r.fromNode, r.fromEvent, true) && routable(r.toNode, r.toEvent, false)) {
        Route written = r;
        // Route names map to the DEF written for the first node with that name. For example, when
        // two nodes named Door are written as Door and Door_2, a route naming Door goes to the
        // first of them.
        written.fromNode = firstDef_[r.fromNode];
        written.toNode = firstDef_[r.toNode];
        encoding_.route(written);
      } else {
        ++droppedRoutes_;
      }
    }
    // Gives one warning for all dropped routes, for example "2 routes between ... left out".
    if (droppedRoutes_ > 0)
      warn(sink_, "x3d.route",
           std::to_string(droppedRoutes_) + " route" + (droppedRoutes_ == 1 ? "" : "s") +
               " between nodes or fields the world does not hold left out");
    return encoding_.end();
  }

private:
  // Counts the uses of every node and settles the profile.
  void count(const SoNode& node) {
    const std::string_view type = typeName(node);
    if (type.empty()) return;
    // Every reference raises the count, but a node's fields are only walked on its first visit. A
    // child of a shared node therefore counts once per distinct parent, not once per path.
    if (++uses_[&node] > 1) return;
    if (!isInterchange(type)) profile_ = "Immersive";
    // The first WorldInfo reached with a title field sets the title; later ones are ignored.
    if (type == "WorldInfo" && title_.empty())
      if (const auto* title = static_cast<const SoSFString*>(node.getField("title")))
        title_ = title->getValue().getString();
    forEachWrittenField(node, [&](std::string_view, const SoField& field) {
      ovcp::forEachNodeIn(field, [&](const SoNode& child) { count(child); });
    });
  }

  // A node gets a DEF name when it has a name or is reached at least twice. Unnamed shared nodes
  // get "_1", "_2", and so on. Named nodes that collide get a suffix, so a second Wheel becomes
  // "Wheel_2".
  std::string defName(const SoNode& node) {
    const std::string given = nodeName(node.getName().getString());
    if (given.empty() && uses_[&node] < 2) return {};
    std::string name = given.empty() ? "_1" : given;
    for (int n = 2; names_.contains(name); ++n) name = (given.empty() ? "_" : given + "_") + std::to_string(n);
    names_.insert(name);
    // emplace keeps only the first node given each name, which is the node that routes are sent
    // to.
    if (!given.empty()) firstDef_.emplace(given, name);
    // Written names lead back to nodes, so that routable() can check their fields.
    defs_.emplace(name, &node);
    return name;
  }

  void node(const SoNode& node, std::string_view containerField) {
    const std::string_view type = typeName(node);
    if (type.empty()) return;
    // Already written, so the node is referred to by the DEF name it was given.
    if (auto done = written_.find(&node); done != written_.end()) {
      encoding_.use(type, done->second, containerField);
      return;
    }
    const std::string def = defName(node);
    // Recorded before the node's fields are walked, so any later reference to it writes USE.
    written_.emplace(&node, def);
    // Where this node's relative urls start from: the folder of the file
    // it was loaded from, else its parent's.
    const std::string* const outerFolder = folder_;
    // The folder is kept for the nodes below and restored at the end of node().
    if (const auto loaded = scene_.urlFolders.find(&node); loaded != scene_.urlFolders.end())
      folder_ = &loaded->second;
    encoding_.open(type, def, containerField);
    const bool script = node.isOfType(SoVRMLScript::getClassTypeId());
    std::vector<std::pair<std::string_view, const SoField*>> nodeFields;
    const SoNode* defaults = defaultsOf(node);
    forEachWrittenField(node, [&](std::string_view name, const SoField& field) {
      if (script && !isScriptBuiltIn(name)) return;
      const SoField* fallback = defaults ? defaults->getField(SbName(std::string(name).c_str())) : nullptr;
      // Values equal to a fresh node's defaults are skipped. With no default instance, every value
      // is written.
      if (fallback && field.isSame(*fallback)) return;
      // Node-valued fields are held back until after all values, since in XML attributes must come
      // before children.
      if (ovcp::isNodeField(field)) {
        nodeFields.emplace_back(name, &field);
      } else if (isSingleValued(type, name) && field.isOfType(SoMFString::getClassTypeId())) {
        const auto& list = static_cast<const SoMFString&>(field);
        SoSFString single;
        // An empty list leaves single at its default value.
        if (list.getNum() > 0) single.setValue(list[0]);
        encoding_.value(x3dFieldName(type, name), single);
      } else if (folder_ && isUrlField(name, field)) {
        // Urls name the same files from the written file's folder.
        const auto& urls = static_cast<const SoMFString&>(field);
        // Each url is rebased from the folder of the file the node was loaded from to the folder
        // of the file written.
        const OvUrlBase base(*folder_, scene_.writtenFolder);
        SoMFString rebased;
        for (int k = 0; k < urls.getNum(); ++k) rebased.set1Value(k, base.rebased(urls[k].getString()).c_str());
        encoding_.value(x3dFieldName(type, name), rebased);
      } else {
        encoding_.value(x3dFieldName(type, name), field);
      }
    });
    // The declarations come after the built-in values and before the node fields, matching the
    // order XmlEncoding needs.
    if (script) {
      // The script's own interface, declared where its fields go.
      forEachWrittenField(node, [&](std::string_view name, const SoField& field) {
        if (isScriptBuiltIn(name)) return;
        const int kind = field.getFieldType();
        // Only field and exposedField entries carry a value; events are declared with none.
        const bool withValue = kind == SoField::NORMAL_FIELD || kind == SoField::EXPOSED_FIELD;
        if (!withValue || !ovcp::isNodeField(field)) {
          encoding_.declaration(field, name, withValue);
          return;
        }
        const bool multiple = field.isOfType(SoMFNode::getClassTypeId());
        bool empty = true;
        // A declaration counts as empty when it holds no node or only nodes typeName() rejects.
        ovcp::forEachNodeIn(field, [&](const SoNode& child) { empty = empty && typeName(child).empty(); });
        encoding_.openNodeDeclaration(field, name, multiple, empty);
        // Nodes inside a declaration are passed "children", which the XML encoding leaves
        // unwritten.
        if (!empty) ovcp::forEachNodeIn(field, [&](const SoNode& child) { this->node(child, "children"); });
        encoding_.closeNodeDeclaration(multiple, empty);
      });
    }
    for (const auto& [name, field] : nodeFields) {
      const std::string_view x3dName = x3dFieldName(type, name);
      const bool multiple = field->isOfType(SoMFNode::getClassTypeId());
      bool any = false;
      // Checks whether the field holds any node that would actually be written.
      ovcp::forEachNodeIn(*field, [&](const SoNode& child) { any = any || !typeName(child).empty(); });
      if (!any) {
        // A single field with nothing to write becomes NULL; an empty multiple field is left out
        // entirely.
        if (!multiple) encoding_.nullNode(x3dName);
        continue;
      }
      encoding_.openNodeField(x3dName, multiple);
      // The X3D field name becomes each child's containerField.
      ovcp::forEachNodeIn(*field, [&](const SoNode& child) { this->node(child, x3dName); });
      encoding_.closeNodeField(multiple);
    }
    encoding_.close(type);
    folder_ = outerFolder;
  }

  // A node of the same type as it is made, whose fields are the defaults.
  const SoNode* defaultsOf(const SoNode& node) {
    const SoType type = node.getTypeId();
    auto known = defaults_.find(type.getKey());
    if (known == defaults_.end()) {
      OvRef<SoNode> fresh(type.canCreateInstance() ? static_cast<SoNode*>(type.createInstance()) : nullptr);
      known = defaults_.emplace(type.getKey(), std::move(fresh)).first;
    }
    return known->second.get();
  }

  // True when the route's node is written under that name and has the
  // event the way a route needs it: an output (eventOut, exposed field,
  // engine output) to route from, an input (eventIn, exposed field) to
  // route to; set_x and x_changed name an exposed field x.
  bool routable(const std::string& name, const std::string& event, bool from) {
    // Tries the event in three ways. First as a field of its own: an eventOut or exposed field to
    // route from, an eventIn or exposed field to route to. Then as a prefixed or suffixed name:
    // "translation_changed" or "set_translation" both resolve to an exposed "translation". Last,
    // on the from side, as an engine output.
    auto first = firstDef_.find(name);
    if (first == firstDef_.end()) return false;
    const SoNode* node = defs_[first->second];
    if (!node) return false;
    const int direct = from ? SoField::EVENTOUT_FIELD : SoField::EVENTIN_FIELD;
    if (const SoField* field = node->getField(SbName(event.c_str()))) {
      const int kind = field->getFieldType();
      return kind == direct || kind == SoField::EXPOSED_FIELD;
    }
    std::string_view exposed = event;
    const std::string_view affix = from ? "_changed" : "set_";
    if (from ? exposed.ends_with(affix) : exposed.starts_with(affix)) {
      exposed = from ? exposed.substr(0, exposed.size() - affix.size()) : exposed.substr(affix.size());
      const SoField* field = node->getField(SbName(std::string(exposed).c_str()));
      if (field) return field->getFieldType() == SoField::EXPOSED_FIELD;
    }
    if (from && node->isOfType(SoNodeEngine::getClassTypeId()))
      return static_cast<const SoNodeEngine*>(node)->getOutput(SbName(event.c_str())) != nullptr;
    return false;
  }

  const ExportScene& scene_;
  Encoding& encoding_;
  DiagnosticSink& sink_;
  // Starts at Interchange, and count() raises it to Immersive on the first type outside that
  // profile.
  std::string profile_ = "Interchange";
  std::string title_;
  // Counts references to each node, filled by count() and read by defName().
  std::unordered_map<const SoNode*, int> uses_;
  // Holds the DEF name each written node got, or an empty name for an unnamed node used once.
  std::unordered_map<const SoNode*, std::string> written_;
  std::unordered_set<std::string> names_;
  std::unordered_map<std::string, std::string> firstDef_;  // given name -> written DEF name
  std::unordered_map<std::string, const SoNode*> defs_;
  // Entries may hold null for types that cannot be instantiated.
  std::unordered_map<int16_t, OvRef<SoNode>> defaults_;  // by type key
  int droppedRoutes_ = 0;
  // Points into scene_.urlFolders; it is null until a loaded file's top-level node is reached.
  const std::string* folder_ = nullptr;  // where the urls of the node being written start from
};

}  // namespace

// classicVrml selects the classic encoding; any other value writes XML.
std::string x3dText(const ExportScene& scene, X3dEncoding encoding, DiagnosticSink& sink) {
  if (encoding == X3dEncoding::classicVrml) {
    ClassicEncoding classic;
    return Walk(scene, classic, sink).write();
  }
  XmlEncoding xml;
  return Walk(scene, xml, sink).write();
}

}  // namespace ovvrml::exporting
