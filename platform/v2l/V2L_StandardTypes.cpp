// The 54 node types of VRML97, each declared once in the file syntax and read
// with the parser itself, so a default here means exactly what it would mean
// in a PROTO declaration.
#include "v2l/internal/V2L_Parser.h"

#include <algorithm>

namespace v2l {
namespace {

// One built-in node type: its name and its interface in the file syntax of a PROTO interface, that
// is kind, field type, name and, for field and exposedField, a default value. Registry hands the
// text to the parser's parseInterface.
struct StandardType {
  // standardType finds names by binary search with byte-wise string_view comparison, so the table
  // must follow that order: uppercase before lowercase, and a prefix before longer names, as
  // Cylinder comes before CylinderSensor.
  std::string_view name;
  // Several declarations share a line, separated only by whitespace; string defaults are quoted,
  // and MF defaults are either bracketed or a single bare value, as in Extrusion's orientation or
  // FontStyle's family.
  std::string_view interface;
};

// In alphabetical order.
constexpr StandardType table[] = {
    {"Anchor", R"(eventIn MFNode addChildren  eventIn MFNode removeChildren
       exposedField MFNode children []  exposedField SFString description ""
       exposedField MFString parameter []  exposedField MFString url []
       field SFVec3f bboxCenter 0 0 0  field SFVec3f bboxSize -1 -1 -1)"},
    {"Appearance", R"(exposedField SFNode material NULL  exposedField SFNode texture NULL
       exposedField SFNode textureTransform NULL)"},
    {"AudioClip", R"(exposedField SFString description ""  exposedField SFBool loop FALSE
       exposedField SFFloat pitch 1.0  exposedField SFTime startTime 0  exposedField SFTime stopTime 0
       exposedField MFString url []  eventOut SFTime duration_changed  eventOut SFBool isActive)"},
    {"Background", R"(eventIn SFBool set_bind  exposedField MFFloat groundAngle []
       exposedField MFColor groundColor []  exposedField MFString backUrl []
       exposedField MFString bottomUrl []  exposedField MFString frontUrl []  exposedField MFString leftUrl []
       exposedField MFString rightUrl []  exposedField MFString topUrl []  exposedField MFFloat skyAngle []
       exposedField MFColor skyColor 0 0 0  eventOut SFBool isBound)"},
    {"Billboard", R"(eventIn MFNode addChildren  eventIn MFNode removeChildren
       exposedField SFVec3f axisOfRotation 0 1 0  exposedField MFNode children []
       field SFVec3f bboxCenter 0 0 0  field SFVec3f bboxSize -1 -1 -1)"},
    {"Box", R"(field SFVec3f size 2 2 2)"},
    {"Collision", R"(eventIn MFNode addChildren  eventIn MFNode removeChildren
       exposedField MFNode children []  exposedField SFBool collide TRUE
       field SFVec3f bboxCenter 0 0 0  field SFVec3f bboxSize -1 -1 -1  field SFNode proxy NULL
       eventOut SFTime collideTime)"},
    {"Color", R"(exposedField MFColor color [])"},
    {"ColorInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFColor keyValue []  eventOut SFColor value_changed)"},
    {"Cone", R"(field SFFloat bottomRadius 1  field SFFloat height 2  field SFBool side TRUE
       field SFBool bottom TRUE)"},
    {"Coordinate", R"(exposedField MFVec3f point [])"},
    {"CoordinateInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFVec3f keyValue []  eventOut MFVec3f value_changed)"},
    {"Cylinder", R"(field SFBool bottom TRUE  field SFFloat height 2  field SFFloat radius 1
       field SFBool side TRUE  field SFBool top TRUE)"},
    {"CylinderSensor", R"(exposedField SFBool autoOffset TRUE  exposedField SFFloat diskAngle 0.262
       exposedField SFBool enabled TRUE  exposedField SFFloat maxAngle -1  exposedField SFFloat minAngle 0
       exposedField SFFloat offset 0  eventOut SFBool isActive  eventOut SFRotation rotation_changed
       eventOut SFVec3f trackPoint_changed)"},
    {"DirectionalLight", R"(exposedField SFFloat ambientIntensity 0  exposedField SFColor color 1 1 1
       exposedField SFVec3f direction 0 0 -1  exposedField SFFloat intensity 1  exposedField SFBool on TRUE)"},
    {"ElevationGrid", R"(eventIn MFFloat set_height  exposedField SFNode color NULL
       exposedField SFNode normal NULL  exposedField SFNode texCoord NULL  field MFFloat height []
       field SFBool ccw TRUE  field SFBool colorPerVertex TRUE  field SFFloat creaseAngle 0
       field SFBool normalPerVertex TRUE  field SFBool solid TRUE  field SFInt32 xDimension 0
       field SFFloat xSpacing 1.0  field SFInt32 zDimension 0  field SFFloat zSpacing 1.0)"},
    {"Extrusion", R"(eventIn MFVec2f set_crossSection  eventIn MFRotation set_orientation
       eventIn MFVec2f set_scale  eventIn MFVec3f set_spine  field SFBool beginCap TRUE  field SFBool ccw TRUE
       field SFBool convex TRUE  field SFFloat creaseAngle 0
       field MFVec2f crossSection [ 1 1, 1 -1, -1 -1, -1 1, 1 1 ]  field SFBool endCap TRUE
       field MFRotation orientation 0 0 1 0  field MFVec2f scale 1 1  field SFBool solid TRUE
       field MFVec3f spine [ 0 0 0, 0 1 0 ])"},
    {"Fog", R"(exposedField SFColor color 1 1 1  exposedField SFString fogType "LINEAR"
       exposedField SFFloat visibilityRange 0  eventIn SFBool set_bind  eventOut SFBool isBound)"},
    {"FontStyle", R"(field MFString family "SERIF"  field SFBool horizontal TRUE
       field MFString justify "BEGIN"  field SFString language ""  field SFBool leftToRight TRUE
       field SFFloat size 1.0  field SFFloat spacing 1.0  field SFString style "PLAIN"
       field SFBool topToBottom TRUE)"},
    {"Group", R"(eventIn MFNode addChildren  eventIn MFNode removeChildren  exposedField MFNode children []
       field SFVec3f bboxCenter 0 0 0  field SFVec3f bboxSize -1 -1 -1)"},
    {"ImageTexture", R"(exposedField MFString url []  field SFBool repeatS TRUE  field SFBool repeatT TRUE)"},
    {"IndexedFaceSet", R"(eventIn MFInt32 set_colorIndex  eventIn MFInt32 set_coordIndex
       eventIn MFInt32 set_normalIndex  eventIn MFInt32 set_texCoordIndex  exposedField SFNode color NULL
       exposedField SFNode coord NULL  exposedField SFNode normal NULL  exposedField SFNode texCoord NULL
       field SFBool ccw TRUE  field MFInt32 colorIndex []  field SFBool colorPerVertex TRUE
       field SFBool convex TRUE  field MFInt32 coordIndex []  field SFFloat creaseAngle 0
       field MFInt32 normalIndex []  field SFBool normalPerVertex TRUE  field SFBool solid TRUE
       field MFInt32 texCoordIndex [])"},
    {"IndexedLineSet", R"(eventIn MFInt32 set_colorIndex  eventIn MFInt32 set_coordIndex
       exposedField SFNode color NULL  exposedField SFNode coord NULL  field MFInt32 colorIndex []
       field SFBool colorPerVertex TRUE  field MFInt32 coordIndex [])"},
    {"Inline", R"(exposedField MFString url []  field SFVec3f bboxCenter 0 0 0
       field SFVec3f bboxSize -1 -1 -1)"},
    {"LOD", R"(exposedField MFNode level []  field SFVec3f center 0 0 0  field MFFloat range [])"},
    {"Material", R"(exposedField SFFloat ambientIntensity 0.2  exposedField SFColor diffuseColor 0.8 0.8 0.8
       exposedField SFColor emissiveColor 0 0 0  exposedField SFFloat shininess 0.2
       exposedField SFColor specularColor 0 0 0  exposedField SFFloat transparency 0)"},
    {"MovieTexture", R"(exposedField SFBool loop FALSE  exposedField SFFloat speed 1.0
       exposedField SFTime startTime 0  exposedField SFTime stopTime 0  exposedField MFString url []
       field SFBool repeatS TRUE  field SFBool repeatT TRUE  eventOut SFTime duration_changed
       eventOut SFBool isActive)"},
    {"NavigationInfo", R"(eventIn SFBool set_bind  exposedField MFFloat avatarSize [ 0.25, 1.6, 0.75 ]
       exposedField SFBool headlight TRUE  exposedField SFFloat speed 1.0
       exposedField MFString type [ "WALK", "ANY" ]  exposedField SFFloat visibilityLimit 0.0
       eventOut SFBool isBound)"},
    {"Normal", R"(exposedField MFVec3f vector [])"},
    {"NormalInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFVec3f keyValue []  eventOut MFVec3f value_changed)"},
    {"OrientationInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFRotation keyValue []  eventOut SFRotation value_changed)"},
    {"PixelTexture", R"(exposedField SFImage image 0 0 0  field SFBool repeatS TRUE
       field SFBool repeatT TRUE)"},
    {"PlaneSensor", R"(exposedField SFBool autoOffset TRUE  exposedField SFBool enabled TRUE
       exposedField SFVec2f maxPosition -1 -1  exposedField SFVec2f minPosition 0 0
       exposedField SFVec3f offset 0 0 0  eventOut SFBool isActive  eventOut SFVec3f trackPoint_changed
       eventOut SFVec3f translation_changed)"},
    {"PointLight", R"(exposedField SFFloat ambientIntensity 0  exposedField SFVec3f attenuation 1 0 0
       exposedField SFColor color 1 1 1  exposedField SFFloat intensity 1  exposedField SFVec3f location 0 0 0
       exposedField SFBool on TRUE  exposedField SFFloat radius 100)"},
    {"PointSet", R"(exposedField SFNode color NULL  exposedField SFNode coord NULL)"},
    {"PositionInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFVec3f keyValue []  eventOut SFVec3f value_changed)"},
    {"ProximitySensor", R"(exposedField SFVec3f center 0 0 0  exposedField SFVec3f size 0 0 0
       exposedField SFBool enabled TRUE  eventOut SFBool isActive  eventOut SFVec3f position_changed
       eventOut SFRotation orientation_changed  eventOut SFTime enterTime  eventOut SFTime exitTime)"},
    {"ScalarInterpolator", R"(eventIn SFFloat set_fraction  exposedField MFFloat key []
       exposedField MFFloat keyValue []  eventOut SFFloat value_changed)"},
    {"Script", R"(exposedField MFString url []  field SFBool directOutput FALSE
       field SFBool mustEvaluate FALSE)"},
    {"Shape", R"(exposedField SFNode appearance NULL  exposedField SFNode geometry NULL)"},
    {"Sound", R"(exposedField SFVec3f direction 0 0 1  exposedField SFFloat intensity 1
       exposedField SFVec3f location 0 0 0  exposedField SFFloat maxBack 10  exposedField SFFloat maxFront 10
       exposedField SFFloat minBack 1  exposedField SFFloat minFront 1  exposedField SFFloat priority 0
       exposedField SFNode source NULL  field SFBool spatialize TRUE)"},
    {"Sphere", R"(field SFFloat radius 1)"},
    {"SphereSensor", R"(exposedField SFBool autoOffset TRUE  exposedField SFBool enabled TRUE
       exposedField SFRotation offset 0 1 0 0  eventOut SFBool isActive
       eventOut SFRotation rotation_changed  eventOut SFVec3f trackPoint_changed)"},
    {"SpotLight", R"(exposedField SFFloat ambientIntensity 0  exposedField SFVec3f attenuation 1 0 0
       exposedField SFFloat beamWidth 1.570796  exposedField SFColor color 1 1 1
       exposedField SFFloat cutOffAngle 0.785398  exposedField SFVec3f direction 0 0 -1
       exposedField SFFloat intensity 1  exposedField SFVec3f location 0 0 0  exposedField SFBool on TRUE
       exposedField SFFloat radius 100)"},
    {"Switch", R"(exposedField MFNode choice []  exposedField SFInt32 whichChoice -1)"},
    {"Text", R"(exposedField MFString string []  exposedField SFNode fontStyle NULL
       exposedField MFFloat length []  exposedField SFFloat maxExtent 0.0)"},
    {"TextureCoordinate", R"(exposedField MFVec2f point [])"},
    {"TextureTransform", R"(exposedField SFVec2f center 0 0  exposedField SFFloat rotation 0
       exposedField SFVec2f scale 1 1  exposedField SFVec2f translation 0 0)"},
    {"TimeSensor", R"(exposedField SFTime cycleInterval 1  exposedField SFBool enabled TRUE
       exposedField SFBool loop FALSE  exposedField SFTime startTime 0  exposedField SFTime stopTime 0
       eventOut SFTime cycleTime  eventOut SFFloat fraction_changed  eventOut SFBool isActive
       eventOut SFTime time)"},
    {"TouchSensor", R"(exposedField SFBool enabled TRUE  eventOut SFVec3f hitNormal_changed
       eventOut SFVec3f hitPoint_changed  eventOut SFVec2f hitTexCoord_changed  eventOut SFBool isActive
       eventOut SFBool isOver  eventOut SFTime touchTime)"},
    {"Transform", R"(eventIn MFNode addChildren  eventIn MFNode removeChildren
       exposedField SFVec3f center 0 0 0  exposedField MFNode children []
       exposedField SFRotation rotation 0 0 1 0  exposedField SFVec3f scale 1 1 1
       exposedField SFRotation scaleOrientation 0 0 1 0  exposedField SFVec3f translation 0 0 0
       field SFVec3f bboxCenter 0 0 0  field SFVec3f bboxSize -1 -1 -1)"},
    {"Viewpoint", R"(eventIn SFBool set_bind  exposedField SFFloat fieldOfView 0.785398
       exposedField SFBool jump TRUE  exposedField SFRotation orientation 0 0 1 0
       exposedField SFVec3f position 0 0 10  field SFString description ""  eventOut SFTime bindTime
       eventOut SFBool isBound)"},
    {"VisibilitySensor", R"(exposedField SFVec3f center 0 0 0  exposedField SFBool enabled TRUE
       exposedField SFVec3f size 0 0 0  eventOut SFTime enterTime  eventOut SFTime exitTime
       eventOut SFBool isActive)"},
    {"WorldInfo", R"(field MFString info []  field SFString title "")"},
};

// Counts entries only; it checks neither their order nor the contents of the interfaces.
static_assert(std::size(table) == 54, "VRML97 has 54 node types");

// X3D renamed the children of Switch and LOD; files written for both use
// the new names, and readers such as Coin accept them.
constexpr std::pair<std::string_view, std::string_view> switchAliases[] = {{"children", "choice"}};
// In each pair the second name is the field the type's interface declares, as choice for Switch
// and level for LOD, and the first is the other name tied to it. Both arrays have static storage,
// so the TypeInfo pointing at them cannot outlive them.
constexpr std::pair<std::string_view, std::string_view> lodAliases[] = {{"children", "level"}};

// Built once, on first use, and never changed afterwards: shared by every
// loader and thread.
struct Registry {
  // Owns every TypeInfo, declaration and node type built below; since the Registry is a
  // function-local static, the pointers in types stay valid until the program ends.
  V2L_Arena arena;
  // Filled in table order, which is what makes the binary search in standardType valid.
  std::vector<const V2L_NodeType*> types;

  Registry() {
    // One type per table entry, so the pushes in the loop never reallocate.
    types.reserve(std::size(table));
    for (const StandardType& t : table) {
      // Each info lives in the registry's arena and is given that same arena.
      auto* info = arena.make<V2L_TypeInfo>(&arena);
      info->name = Std_CString(t.name);
      // Marks the type as built in; Session::resolveUrl tells PROTO and EXTERNPROTO types apart by
      // this same origin field.
      info->origin = V2L_TypeInfo::standard;
      // Only Switch and LOD get aliases; every other type keeps whatever aliases holds by default.
      if (t.name == "Switch") info->aliases = switchAliases;
      if (t.name == "LOD") info->aliases = lodAliases;
      // A Document exists here only to feed the parser, one per type, discarded after the
      // interface is read.
      Document doc;
      // The path names the type in any message the parser reports, for example "<built-in Box>".
      doc.path = "<built-in " + std::string(t.name) + ">";
      // The text views the static table string, so nothing is copied.
      doc.text = t.interface;
      // Fills info's declarations before the loop below, which needs their parsed names and types
      // to set the url flags.
      Parser(doc, arena).parseInterface(*info);
      // Anchor, AudioClip, ImageTexture, Inline, MovieTexture and Script
      // "url", Background's six "...Url": the strings that name files.
      for (V2L_Declaration* d : info->declarations) {
        const std::string_view n = d->name.view();
        // Each declaration is assigned, so the flag is false unless both tests pass. The match is
        // case-sensitive and requires MFString: Background's topUrl and Inline's url are flagged,
        // while Anchor's parameter and WorldInfo's info, also MFString, are not, and neither is
        // any SFString such as description.
        d->url = d->type == V2L_Field::MFString && (n == "url" || n.ends_with("Url"));
      }
      // makeType wraps the finished info; pushing here keeps types in the same order as table.
      types.push_back(V2L_Tree::makeType(arena, info));
    }
  }
};

const Registry& registry() {
  // Function-local static: built on the first call from any thread, with the language guaranteeing
  // a single initialization, and only read after that.
  static const Registry r;
  return r;
}

}  // namespace

// All 54 types in name order; the reference and the pointers in it stay valid for the rest of the
// program.
const std::vector<const V2L_NodeType*>& standardTypes() { return registry().types; }

const V2L_NodeType* standardType(std::string_view name) {
  // Calling registry() here builds the whole table on the first lookup if nothing has built it
  // before.
  const auto& types = registry().types;
  // Binary search, so a lookup takes about six comparisons for 54 entries. lower_bound passes the
  // element first and the searched name second, the order this comparator takes; for "Cyl" it
  // stops at Cylinder, the first name not less than "Cyl".
  auto it = std::lower_bound(types.begin(), types.end(), name,
                             [](const V2L_NodeType* t, std::string_view n) { return t->name().view() < n; });
  // The equality check rejects such near misses: "Cyl" is not "Cylinder", so the result is null.
  // Names after WorldInfo, such as "Zzz", reach the end iterator and also give null, and case
  // matters, so "box" finds nothing.
  return it != types.end() && (*it)->name().view() == name ? *it : nullptr;
}

}  // namespace v2l

// The public static lookup on V2L_NodeType forwards to the namespace function, so both read the
// one registry.
const V2L_NodeType* V2L_NodeType::standard(std::string_view name) { return v2l::standardType(name); }
