// The keyword world of the world benchmarks: a registry of a few keyword
// components on Inventor geometry, and a world of many COMPONENT records.
#include "Shared.h"

#include <array>
#include <cstdio>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <stdexcept>
#include <string>

namespace bench {

namespace fs = std::filesystem;

namespace {

// Creates the parent folders first; a failed open or write leaves the stream bad and throws, which
// prepareApart's child reports on standard error.
void writeFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary);
  out << text;
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

// A named part: a box as an indexed face set, as modellers export them.
std::string part(const std::string& name, float width, float height, float depth, float lift) {
  std::ostringstream s;
  // The box is centred on x and z and spans y from lift to lift + height. Points 0 to 3 are the
  // bottom corners and 4 to 7 the top ones in the same order; for the seat, x runs from -0.5 to
  // 0.5 and y from 0.45 to 0.55.
  const float x = width / 2, z = depth / 2;
  s << "  DEF " << name << " Separator {\n"
    << "    Material { diffuseColor 0.6 0.5 0.4 }\n"
    << "    Coordinate3 { point [ " << -x << ' ' << lift << ' ' << -z << ", " << x << ' ' << lift << ' ' << -z << ", "
    << x << ' ' << lift << ' ' << z << ", " << -x << ' ' << lift << ' ' << z << ", " << -x << ' ' << lift + height
    << ' ' << -z << ", " << x << ' ' << lift + height << ' ' << -z << ", " << x << ' ' << lift + height << ' ' << z
    << ", " << -x << ' ' << lift + height << ' ' << z << " ] }\n"
    << "    IndexedFaceSet { coordIndex [ 0, 1, 2, 3, -1, 4, 7, 6, 5, -1, 0, 4, 5, 1, -1,\n"
    << "                                  1, 5, 6, 2, -1, 2, 6, 7, 3, -1, 3, 7, 4, 0, -1 ] }\n"
    << "  }\n";
  return s.str();
}

std::string geometry(std::initializer_list<std::string> parts) {
  // The header line opens the file, and all parts go into one outer Separator.
  std::string text = "#Inventor V2.1 ascii\n\nSeparator {\n";
  for (const std::string& p : parts) text += p;
  return text + "}\n";
}

}  // namespace

// Chairs, lamps and tables (each with four legs, which are components of
// their own); every kind has attributes, the chair a behavior and a rule.
void writeKeywordRegistry(const fs::path& root) {
  // The file names chair, lamp, table and leg match the GEOMETRY fields of the component records
  // below.
  writeFile(root / "geometry/chair.iv",
            geometry({part("seat", 1, 0.1f, 1, 0.45f), part("back", 1, 1, 0.1f, 0.55f)}));
  writeFile(root / "geometry/lamp.iv", geometry({part("base", 0.3f, 0.05f, 0.3f, 0), part("stem", 0.05f, 1.2f, 0.05f, 0.05f),
                                                 part("shade", 0.5f, 0.3f, 0.5f, 1.25f)}));
  writeFile(root / "geometry/table.iv", geometry({part("top", 2, 0.05f, 1, 0.75f)}));
  writeFile(root / "geometry/leg.iv", geometry({part("foot", 0.05f, 0.75f, 0.05f, 0)}));
  // Library "motion" with behaviors spin (started by the event start and depending on the part
  // seat) and dim, both in module motionlib through the callbacks spinAction and dimAction.
  writeFile(root / "behaviors/motion.beh",
            "LIBRARY\n    NAME       motion\n    VERSION    1.0\nEND\n\n"
            "NAME spin\n    MODULE     motionlib\n    CALLBACK   spinAction\n    EVENT      start\n"
            "    DEPENDENCIES\n        PART   seat\n    END\nEND\n\n"
            "NAME dim\n    MODULE     motionlib\n    CALLBACK   dimAction\nEND\n");
  // Chair has one attribute each of float, boolean, string and rotation, and a behavior turnaround
  // bound to spin. Its rule goes from that local behavior name to the attribute sturdy, and its
  // collision points lie on the part seat.
  writeFile(root / "components/Chair.cmp",
            "COMPONENT\n    NAME       Chair\n    GEOMETRY   chair\n    SPECIES    furniture\n    VERSION    1.0\nEND\n"
            "ATTRIBUTE\n    NAME   height\n    TYPE   float\n    VALUE  0.45\nEND\n"
            "ATTRIBUTE\n    NAME   sturdy\n    TYPE   boolean\n    VALUE  true\nEND\n"
            "ATTRIBUTE\n    NAME   label\n    TYPE   string\n    VALUE  chair\nEND\n"
            "ATTRIBUTE\n    NAME   turn\n    TYPE   rotation\n    VALUE  0 1 0 1.5708\nEND\n"
            "BEHAVIOR\n    LOCALNAME   turnaround\n    GLOBALNAME  spin\n    LIBRARY     motion\nEND\n"
            "RULE\n    SOURCE  turnaround\n    TARGET  sturdy\n    TYPE    suppresses\nEND\n"
            "COLLISION_PTS\n    PART  seat\n    POINT 0 0.45 0\n    POINT 0.5 0.45 0.5\nEND\n");
  writeFile(root / "components/Lamp.cmp",
            "COMPONENT\n    NAME       Lamp\n    GEOMETRY   lamp\n    SPECIES    lighting\nEND\n"
            "ATTRIBUTE\n    NAME   brightness\n    TYPE   float\n    VALUE  0.8\nEND\n"
            "ATTRIBUTE\n    NAME   on\n    TYPE   boolean\n    VALUE  true\nEND\n"
            "BEHAVIOR\n    LOCALNAME   dimmer\n    GLOBALNAME  dim\n    LIBRARY     motion\nEND\n");
  // The SUBCOMPONENT gives each table four components from the Leg file written next, named from
  // the seed leg.
  writeFile(root / "components/Table.cmp",
            "COMPONENT\n    NAME       Table\n    GEOMETRY   table\n    SPECIES    furniture\nEND\n"
            "ATTRIBUTE\n    NAME   height\n    TYPE   float\n    VALUE  0.75\nEND\n"
            "ATTRIBUTE\n    NAME   offset\n    TYPE   vec3f\n    VALUE  0 0 0\nEND\n"
            "SUBCOMPONENT\n    COUNT      4\n    FILE       Leg\n    NAME_SEED  leg\nEND\n");
  writeFile(root / "components/Leg.cmp", "COMPONENT\n    NAME       Leg\n    GEOMETRY   leg\nEND\n");
}

// count COMPONENT records cycling through chair, lamp, chair, table; each
// followed by an attribute value; each lamp with a light of its own
// attached to its shade, and its dimmer behavior activated.
Input writeKeywordWorld(const fs::path& folder, int count) {
  // The registry goes into folder/registry, beside world.wld.
  writeKeywordRegistry(folder / "registry");
  std::string text =
      "WORLD\n    NAME     showroom\n    VERSION  1.0\nEND\n"
      "ENVIRONMENT\n    AMBIENT_COLOR      0.2 0.2 0.2\n    AMBIENT_INTENSITY  0.5\n    BACKGROUND_COLOR   0 0 0.1\nEND\n"
      "LIGHT\n    NAME       sun\n    TYPE       Directional\n    DIRECTION  0 -1 -0.5\nEND\n";
  // i % 4 picks the kind: 0 chair, 1 lamp, 2 chair, 3 table, so a lamp comes at every i with i % 4
  // == 1.
  static constexpr std::array<const char*, 4> kinds = {"Chair", "Lamp", "Chair", "Table"};
  int lamps = 0;
  // One buffer is reused for both snprintf calls of each record.
  char record[1024];
  for (int i = 0; i < count; ++i) {
    const std::string kind = kinds[static_cast<std::size_t>(i) % kinds.size()];
    const std::string name = std::string("c").append(std::to_string(i));
    // x is i % 100 plus 0.5 and z is i / 100 plus 0.25, so i = 1234 gives "34.5 0 12.25"; the
    // angle is (i % 12) × 0.5236, e.g. i = 13 gives 0.524.
    std::snprintf(record, sizeof record,
                  "COMPONENT\n    OBJECT_NAME     %s\n    COMPONENT_NAME  %s\n    POSITION        %d.5 0 %d.25\n"
                  "    ROTATION        0 1 0 %.3f\nEND\n",
                  name.c_str(), kind.c_str(), i % 100, i / 100, (i % 12) * 0.5236);
    text += record;
    // A lamp gets a point light named after its index, at its own x and z, attached to its shade.
    // Its brightness is "0." followed by i % 10 (i = 5 gives 0.5), and its dimmer is activated.
    if (kind == "Lamp") {
      ++lamps;
      std::snprintf(record, sizeof record,
                    "LIGHT\n    NAME       light%d\n    TYPE       Point\n    LOCATION   %d.5 1.4 %d.25\n"
                    "    INTENSITY  0.6\n    COLOR      1 0.9 0.7\nEND\n"
                    "ATTACH_LIGHT\n    LIGHT      light%d\n    COMPONENT  %s\n    PART       shade\nEND\n"
                    "ATTRIBUTE_VALUE\n    COMPONENT  %s\n    ATTRIBUTE  brightness\n    VALUE      0.%d\nEND\n"
                    "BEHAVIOR_ACTIVATION\n    COMPONENT  %s\n    BEHAVIOR   dimmer\nEND\n",
                    i, i % 100, i / 100, i, name.c_str(), name.c_str(), i % 10, name.c_str());
    } else {
      // Other kinds set height to "0." followed by 40 + i % 50: i = 62 gives 0.52.
      std::snprintf(record, sizeof record,
                    "ATTRIBUTE_VALUE\n    COMPONENT  %s\n    ATTRIBUTE  height\n    VALUE      0.%d\nEND\n",
                    name.c_str(), 40 + i % 50);
    }
    text += record;
  }
  const fs::path path = folder / "world.wld";
  writeFile(path, text);
  // The light count adds the one directional light to the lamps' lights; bytes stay 0, so the
  // input counts as the size of world.wld.
  return {path.string(), std::to_string(count) + " COMPONENT records, " + std::to_string(lamps + 1) +
                             " lights, registry of 4 keyword components on Inventor geometry"};
}

}  // namespace bench
