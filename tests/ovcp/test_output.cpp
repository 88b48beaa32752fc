/*
 * Tests ovofstream, an output stream that writes plain text to a path or to an open descriptor,
 * and writes model items through writer functions chosen by its current mode. A path stream holds
 * its output back and puts its file in place only when it closes without failure. An item with no
 * writer for the current mode fails the stream, and then the file is not written. Writers come
 * from a table attached to the stream, else from a process-wide default. The rest checks the
 * VRML97 text for viewpoints, sensors, routes, fog, lights and basic values, and has Coin read
 * much of it back through coinReadErrors.
 */
#include "ovcp/OvBehavior.h"
#include "ovcp/OvComponent.h"
#include "ovcp/OvNavigationPath.h"
#include "ovcp/OvProximitySensor.h"
#include "ovcp/OvRef.h"
#include "ovcp/OvRoute.h"
#include "ovcp/OvViewpoint.h"
#include "ovcp/ovofstream.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLDirectionalLight.h>
#include <Inventor/VRMLnodes/SoVRMLFog.h>
#include <Inventor/VRMLnodes/SoVRMLPointLight.h>
#include <Inventor/VRMLnodes/SoVRMLProximitySensor.h>
#include <Inventor/VRMLnodes/SoVRMLViewpoint.h>
#include <Inventor/VRMLnodes/SoVRMLSpotLight.h>
#include <Inventor/errors/SoDebugError.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/nodes/SoSeparator.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {
// Reads a whole file in binary mode for byte-exact comparison.
std::string slurp(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A file in the test's temporary folder, removed afterwards.
class TempFile {
public:
  // The name joins the process id and the given name so that concurrent runs don't share a file.
  // The destructor removes the file, and removes nothing if it was never made.
  explicit TempFile(const char* name)
      : path_(std::filesystem::temp_directory_path() /
              (std::string("ovcp_") + std::to_string(::getpid()) + "_" + name)) {}
  ~TempFile() { std::filesystem::remove(path_); }
  std::string path() const { return path_.string(); }

private:
  std::filesystem::path path_;
};

// Formats any item with its stream operator into a string, so generated text can be compared.
template <class T>
std::string text(const T& item) {
  std::ostringstream out;
  out << item;
  return out.str();
}

// Reads VRML97 text with Coin's reader; gives the messages it reported.
std::string coinReadErrors(const std::string& body) {
  // messages is static because the handler is a capture-less lambda passed as a plain function
  // pointer, so static storage is the only state it can reach; each call clears it first.
  static std::string messages;
  messages.clear();
  auto handler = [](const SoError* error, void*) {
    messages += error->getDebugString().getString();
    messages += "\n";
  };
  // Both read errors and debug errors are collected, so either kind makes the result non-empty;
  // both handlers are reset to null before returning.
  SoReadError::setHandlerCallback(handler, nullptr);
  SoDebugError::setHandlerCallback(handler, nullptr);
  // The VRML 2.0 header makes Coin parse the body as VRML97.
  const std::string file = "#VRML V2.0 utf8\n" + body + "\n";
  SoInput in;
  in.setBuffer(file.data(), file.size());
  OvRef<SoSeparator> root(SoDB::readAll(&in));
  // readAll gives null when it reads nothing, and that case is added as its own message.
  if (!root) messages += "nothing read\n";
  SoReadError::setHandlerCallback(nullptr, nullptr);
  SoDebugError::setHandlerCallback(nullptr, nullptr);
  return messages;
}

// Records what the mode writers were asked to write.
std::string written;
// Only the component writer records into written, so a test can tell that it ran. All three write
// a tag followed by a name; for a component the name is what getComponentName gives, Chair in
// these tests.
void writeComponentRef(ovofstream& out, const OvComponent& c) {
  written = "component";
  out << "REF " << c.getComponentName();
}
void writeBehaviorProto(ovofstream& out, const OvBehavior& b) { out << "BEH " << b.getName(); }
void writePath(ovofstream& out, const OvNavigationPath& p) { out << "PATH " << p.getName(); }
}  // namespace

// ovcp::endl writes a newline, and RWCString and standard manipulators such as setw pass through.
// The text reaches the file unchanged once the stream closes at the end of the block.
TEST(ovofstream, WritesTextUnchangedToAPath) {
  TempFile file("text.txt");
  {
    ovofstream out(file.path().c_str());
    ASSERT_TRUE(out);
    EXPECT_EQ(out.is_open(), 1);
    out << "WorldInfo {" << ovcp::endl << RWCString("  title \"a\\b\"") << ovcp::endl;
    // Left-adjusted in a width of 10, "title " is padded to ten characters before the x.
    out << std::setiosflags(std::ios::left) << std::setw(10) << "title " << "x" << std::endl;
    out << "}";
  }
  EXPECT_EQ(slurp(file.path()), "WorldInfo {\n  title \"a\\b\"\ntitle     x\n}");
}

// The width applies only to the first string, as with the standard operator: "info  " becomes ten
// characters and the next string is not padded.
TEST(ovofstream, OwnStringOperatorHonoursAWidthLikeTheStandardOne) {
  TempFile file("width.txt");
  {
    ovofstream out(RWCString(file.path()));
    out.setf(std::ios::left);
    out.width(10);
    out << "info  ";
    out << "\"v\"";
  }
  EXPECT_EQ(slurp(file.path()), "info      \"v\"");
}

// A descriptor stream writes everything, including more than its buffer holds, and leaves the
// descriptor open, so the write after the block lands after the stream's text.
TEST(ovofstream, WritesToAnOpenDescriptorAndLeavesItOpen) {
  TempFile file("fd.txt");
  const int fd = ::open(file.path().c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  ASSERT_GE(fd, 0);
  {
    ovofstream out(fd);
    EXPECT_EQ(out.is_open(), 1);
    out << "first" << ovcp::endl;
    std::string big(20000, 'x');  // more than the buffer holds
    out << big << ovcp::endl;
  }
  // This write succeeds only if the stream left fd open.
  EXPECT_EQ(::write(fd, "after\n", 6), 6);
  ::close(fd);
  const std::string content = slurp(file.path());
  EXPECT_EQ(content, "first\n" + std::string(20000, 'x') + "\nafter\n");
}

// A path in a missing folder gives a failed, unopened stream whose errorText is the system
// message; descriptor -1 fails as well.
TEST(ovofstream, AFileThatCannotBeOpenedGivesAFailedStream) {
  ovofstream out("/nonexistent-folder/x.wrl");
  EXPECT_FALSE(out);
  EXPECT_EQ(out.is_open(), 0);
  EXPECT_EQ(out.errorText(), "No such file or directory");
  ovofstream bad(-1);
  EXPECT_FALSE(bad);
}

// The mode starts at noMode, and each manipulator sets its matching mode, which stays until
// another manipulator changes it.
TEST(ovofstream, ManipulatorsSelectTheModeThatPicksTheWriter) {
  struct Case {
    ovofstream& (*manipulator)(ovofstream&);
    ovofstream::Mode_t mode;
  } cases[] = {{ovcp::ref, ovofstream::ref},       {ovcp::vrmlref, ovofstream::vrmlref},
               {ovcp::msvrmlref, ovofstream::msvrmlref}, {ovcp::proto, ovofstream::proto},
               {ovcp::exproto, ovofstream::exproto}, {ovcp::vrmlproto, ovofstream::vrmlproto},
               {ovcp::vrmlexproto, ovofstream::vrmlexproto}, {ovcp::geometry, ovofstream::geometry}};
  TempFile file("modes.txt");
  ovofstream out(file.path().c_str());
  EXPECT_EQ(out.getMode(), ovofstream::noMode);
  for (const Case& c : cases) {
    out << c.manipulator;
    EXPECT_EQ(out.getMode(), c.mode);
  }
  out << ovcp::endl;
  EXPECT_EQ(out.getMode(), ovofstream::geometry);  // endl selects nothing
}

// Writers are registered per mode for each item type, and an item goes to the writer for the
// current mode. The registrations are set through static calls, so the test removes them at the
// end.
TEST(ovofstream, ItemsGoToTheWriterOfTheModeAndFailWithoutOne) {
  OvRef<OvComponent> c(new OvComponent("c1", "Chair", "", nullptr, nullptr, nullptr, 0, 0));
  OvBehavior behavior;
  behavior.setGlobalName("spin");
  OvNavigationPath path("tour");

  ovofstream::setComponentWriter(ovofstream::ref, writeComponentRef);
  ovofstream::setBehaviorWriter(ovofstream::exproto, writeBehaviorProto);
  ovofstream::setNavigationPathWriter(ovofstream::ref, writePath);
  TempFile file("dispatch.txt");
  {
    ovofstream out(file.path().c_str());
    written.clear();
    // The mode is switched before each item: ref for the component and the path, exproto for the
    // behavior.
    out << ovcp::ref << *c << ovcp::endl << ovcp::exproto << behavior << ovcp::endl << ovcp::ref << path << ovcp::endl;
    EXPECT_TRUE(out);
    EXPECT_EQ(written, "component");
    EXPECT_EQ(slurp(file.path()), "") << "in place only when closed";
    // flush leaves no error text on a stream that is whole.
    out.flush();
    EXPECT_EQ(out.errorText(), "");
  }
  EXPECT_EQ(slurp(file.path()), "REF Chair\nBEH spin\nPATH tour\n");
  {
    // A file whose item could not be written is not whole: it replaces
    // nothing.
    ovofstream out(file.path().c_str());
    out << ovcp::ref << *c << ovcp::endl << ovcp::proto << *c;  // no writer for proto
    EXPECT_FALSE(out);
    EXPECT_EQ(out.errorText(), "an item could not be written");
  }
  // The earlier file survives the failed stream unchanged.
  EXPECT_EQ(slurp(file.path()), "REF Chair\nBEH spin\nPATH tour\n");
  ovofstream::setComponentWriter(ovofstream::ref, nullptr);
  ovofstream::setBehaviorWriter(ovofstream::exproto, nullptr);
  ovofstream::setNavigationPathWriter(ovofstream::ref, nullptr);
  EXPECT_EQ(ovofstream::getComponentWriter(ovofstream::ref), nullptr);

  TempFile none("none.txt");
  ovofstream out(none.path().c_str());
  out << *c;  // before any mode
  EXPECT_FALSE(out);
}

// Each stream writes items with the table attached to it, else with the
// process-wide default, which is empty until a caller fills it; one
// stream's table is no other stream's.
TEST(ovofstream, AStreamWritesWithItsOwnWritersElseTheDefault) {
  OvRef<OvComponent> c(new OvComponent("c1", "Chair", "", nullptr, nullptr, nullptr, 0, 0));
  ovofstream::WriterTable own;
  own.component[ovofstream::ref] = [](ovofstream& out, const OvComponent& item) {
    out << "OWN " << item.getComponentName();
  };
  ovofstream::WriterTable shared;
  shared.component[ovofstream::ref] = writeComponentRef;

  // Each case chooses whether the default table has the ref writer, whether the stream gets its
  // own table, and whether that table is cleared again. text is what the file should then hold.
  struct Case {
    const char* name;
    bool defaultSet;
    bool attach;
    bool clearAfter;
    const char* text;  // null: the stream fails and replaces nothing
  };
  const Case cases[] = {
      {"no writers anywhere", false, false, false, nullptr},
      {"its own writers, no default", false, true, false, "OWN Chair\n"},
      {"the default", true, false, false, "REF Chair\n"},
      {"its own writers over the default", true, true, false, "OWN Chair\n"},
      {"its own writers cleared: the default", true, true, true, "REF Chair\n"},
      {"its own writers cleared, no default", false, true, true, nullptr},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The default is set again in each case so that no case depends on the one before it.
    ovofstream::setDefaultWriters(k.defaultSet ? shared : ovofstream::WriterTable{});
    TempFile file("writers.txt");
    TempFile other("writers-other.txt");
    {
      ovofstream out(file.path().c_str());
      // bystander never gets its own table, so it shows that setWriters on out reaches no other
      // stream.
      ovofstream bystander(other.path().c_str());
      if (k.attach) out.setWriters(own);
      if (k.clearAfter) out.clearWriters();
      EXPECT_EQ(out.hasOwnWriters(), k.attach && !k.clearAfter);
      EXPECT_FALSE(bystander.hasOwnWriters());
      out << ovcp::ref << *c << ovcp::endl;
      bystander << ovcp::ref << *c << ovcp::endl;
      EXPECT_EQ(static_cast<bool>(out), k.text != nullptr);
      EXPECT_EQ(static_cast<bool>(bystander), k.defaultSet) << "another stream keeps to the default";
    }
    // A stream that failed leaves no file at all at its path.
    EXPECT_EQ(std::filesystem::exists(file.path()), k.text != nullptr);
    if (k.text) {
      EXPECT_EQ(slurp(file.path()), k.text);
    }
    if (k.defaultSet) {
      EXPECT_EQ(slurp(other.path()), "REF Chair\n");
    }
  }
  // The default is emptied at the end so that later tests start with no writers.
  ovofstream::setDefaultWriters({});
  EXPECT_EQ(ovofstream::getComponentWriter(ovofstream::ref), nullptr);
}

// A named viewpoint writes DEF with its name, the field of view of 45 degrees converted to
// radians, jump 1 as TRUE, and the description quoted with its inner quotes escaped. Coin must
// read it without complaint, and an unnamed viewpoint has no DEF.
TEST(VrmlText, Viewpoint) {
  OvViewpoint v("entry", "Front \"door\"", SbVec3f(0, 1.5f, 10), SbRotation(SbVec3f(0, 1, 0), 0.5f), 45, 1);
  EXPECT_EQ(text(v),
            "DEF entry Viewpoint {\n"
            "  fieldOfView 0.7853982\n"
            "  jump TRUE\n"
            "  orientation 0 1 0 0.5\n"
            "  position 0 1.5 10\n"
            "  description \"Front \\\"door\\\"\"\n"
            "}");
  EXPECT_EQ(coinReadErrors(text(v)), "");
  OvViewpoint unnamed;
  EXPECT_EQ(text(unnamed).substr(0, 12), "Viewpoint {\n");
}

// Assignment from an SoVRMLViewpoint copies its fieldOfView as given, in radians, so the test
// converts it to degrees itself; jump takes the node's default, TRUE.
TEST(VrmlText, ViewpointFromAVrmlNodeKeepsItsFieldOfViewForTheCallerToConvert) {
  OvRef<SoVRMLViewpoint> node(new SoVRMLViewpoint);
  node->fieldOfView.setValue(0.785398f);
  node->description.setValue("d");
  node->position.setValue(1, 2, 3);
  OvViewpoint v("", nullptr, SbVec3f(0, 0, 0), SbRotation(), 0, 0);
  v = *node;
  v.setName("V");
  v.setFieldOfView(v.getFieldOfView() * 57.29577951308232f);
  EXPECT_NEAR(v.getFieldOfView(), 45.0f, 1e-4);
  EXPECT_EQ(v.getDescription(), "d");
  EXPECT_TRUE(v.getPosition() == SbVec3f(1, 2, 3));
  EXPECT_EQ(v.getJump(), 1);
}

// Assignment from the sensor node copies center, size and enabled. The name with a space is
// written as near_door so that it is a valid identifier.
TEST(VrmlText, ProximitySensor) {
  OvRef<SoVRMLProximitySensor> node(new SoVRMLProximitySensor);
  node->center.setValue(1, 2, 3);
  node->size.setValue(10, 10, 10);
  node->enabled.setValue(FALSE);
  OvProximitySensor s;
  s = *node;
  s.setName("near door");
  EXPECT_EQ(text(s),
            "DEF near_door ProximitySensor {\n"
            "  center 1 2 3\n"
            "  size 10 10 10\n"
            "  enabled FALSE\n"
            "}");
  EXPECT_EQ(coinReadErrors(text(s)), "");
}

// A route is written as ROUTE from.field TO to.field, without its type. The bogus field case shows
// that coinReadErrors does report problems, so the empty result for the route, with both nodes
// defined, means Coin accepted it.
TEST(VrmlText, Route) {
  EXPECT_EQ(text(OvRoute("SFTime", "timer", "cycleTime", "anim", "set_startTime")),
            "ROUTE timer.cycleTime TO anim.set_startTime");
  EXPECT_NE(coinReadErrors("Viewpoint { bogus 1 }"), "");  // the check does see errors
  EXPECT_EQ(coinReadErrors("DEF timer TimeSensor {} DEF clock TimeSensor {}\n" +
                           text(OvRoute("SFTime", "timer", "cycleTime", "clock", "set_startTime"))),
            "");
}

// Fog writes color, fogType and visibilityRange in that order, with the type string quoted.
TEST(VrmlText, Fog) {
  OvRef<SoVRMLFog> fog(new SoVRMLFog);
  fog->fogType.setValue("EXPONENTIAL");
  fog->visibilityRange.setValue(250);
  fog->color.setValue(0.5f, 0.5f, 0.5f);
  EXPECT_EQ(text(*fog),
            "Fog {\n"
            "  color 0.5 0.5 0.5\n"
            "  fogType \"EXPONENTIAL\"\n"
            "  visibilityRange 250\n"
            "}");
  EXPECT_EQ(coinReadErrors(text(*fog)), "");
}

// A light written through its SoVRMLLight base still writes its own kind: the shared fields come
// first, then those of the kind, with unset fields at Coin's defaults. Each light is read back
// under a DEF name.
TEST(VrmlText, Lights) {
  OvRef<SoVRMLDirectionalLight> directional(new SoVRMLDirectionalLight);
  directional->direction.setValue(0, -1, 0);
  EXPECT_EQ(text(static_cast<const SoVRMLLight&>(*directional)),
            "DirectionalLight {\n"
            "  ambientIntensity 0\n"
            "  color 1 1 1\n"
            "  intensity 1\n"
            "  on TRUE\n"
            "  direction 0 -1 0\n"
            "}");
  OvRef<SoVRMLPointLight> point(new SoVRMLPointLight);
  point->location.setValue(1, 2, 3);
  point->on.setValue(FALSE);
  EXPECT_EQ(text(static_cast<const SoVRMLLight&>(*point)),
            "PointLight {\n"
            "  ambientIntensity 0\n"
            "  color 1 1 1\n"
            "  intensity 1\n"
            "  on FALSE\n"
            "  attenuation 1 0 0\n"
            "  location 1 2 3\n"
            "  radius 100\n"
            "}");
  OvRef<SoVRMLSpotLight> spot(new SoVRMLSpotLight);
  spot->beamWidth.setValue(0.5f);
  const std::string spotText = text(static_cast<const SoVRMLLight&>(*spot));
  EXPECT_NE(spotText.find("SpotLight {\n"), std::string::npos);
  EXPECT_NE(spotText.find("  beamWidth 0.5\n"), std::string::npos);
  EXPECT_NE(spotText.find("  cutOffAngle 0.7853982\n"), std::string::npos) << spotText;
  for (const std::string& t : {text(static_cast<const SoVRMLLight&>(*directional)),
                               text(static_cast<const SoVRMLLight&>(*point)), spotText})
    EXPECT_EQ(coinReadErrors("DEF lamp " + t), "") << t;
}

TEST(VrmlText, VectorsNumbersStringsAndNames) {
  // Vector parts are separated by spaces, and 1e-5 is written in exponent form.
  EXPECT_EQ(text(SbVec3f(1, -0.25f, 1e-5f)), "1 -0.25 1e-05");
  EXPECT_EQ(text(SbColor(0.2f, 0.3f, 0.4f)), "0.2 0.3 0.4");
  EXPECT_EQ(ovvrmltext::number(0.1f), "0.1");
  EXPECT_EQ(ovvrmltext::number(12.5), "12.5");
  EXPECT_EQ(ovvrmltext::quoted("a\"b\\c"), "\"a\\\"b\\\\c\"");
  // Rotations: axis and angle; a turn by nothing has the z axis, and small
  // angles survive (Coin's own axis-angle reading rounds them to 0).
  EXPECT_EQ(ovvrmltext::rotation(SbRotation(SbVec3f(0, 1, 0), 1.5f)), "0 1 0 1.5");
  // The identity rotation is written with the z axis and angle 0.
  EXPECT_EQ(ovvrmltext::rotation(SbRotation::identity()), "0 0 1 0");
  EXPECT_EQ(ovvrmltext::rotation(SbRotation(SbVec3f(0, 1, 0), 3e-5f)), "0 1 0 3e-05");
  // For an angle of 2e-4, the axis and angle from SbRotation::getValue give different text from
  // rotation's, so rotation works out the axis and angle itself.
  const SbRotation small(SbVec3f(1, 0, 0), 2e-4f);
  SbVec3f axis;
  float angle = 0.0f;
  small.getValue(axis, angle);
  EXPECT_NE(ovvrmltext::rotation(small), ovvrmltext::vec3f(axis) + " " + ovvrmltext::number(angle));
  // What is written reads back as the same rotation: to the last bit about
  // an axis of the frame, within a float's precision about any other.
  struct RotationCase {
    SbRotation rotation;
    bool exact;
  };
  // Each rotation is written, parsed back with sscanf and rebuilt. Its quaternion must match the
  // original exactly for the frame-axis cases, and within 2e-7 per part for the others.
  for (const RotationCase& c : {RotationCase{SbRotation(SbVec3f(1, 0, 0), -0.2f), true},
                                RotationCase{SbRotation(SbVec3f(0, 1, 0), 0.524f), true},
                                RotationCase{SbRotation(SbVec3f(0, 0, -1), 2.0944f), true},
                                RotationCase{SbRotation(SbVec3f(1, 1, 0), 2.5f), false},
                                RotationCase{SbRotation(SbVec3f(0.3f, -0.2f, 0.9f), 3.1f), false}}) {
    const std::string written = ovvrmltext::rotation(c.rotation);
    float x, y, z, a;
    ASSERT_EQ(std::sscanf(written.c_str(), "%f %f %f %f", &x, &y, &z, &a), 4) << written;
    const SbVec4f back = SbRotation(SbVec3f(x, y, z), a).getValue();
    const SbVec4f given = c.rotation.getValue();
    for (int i = 0; i < 4; ++i) {
      if (c.exact) EXPECT_EQ(back[i], given[i]) << written;
      else EXPECT_NEAR(back[i], given[i], 2e-7f) << written;
    }
  }
  // A turn of -0.2 about +x is written as a turn of 0.2 about -x, so the written angle here is not
  // negative.
  EXPECT_EQ(ovvrmltext::rotation(SbRotation(SbVec3f(1, 0, 0), -0.2f)), "-1 0 0 0.2");
  // identifier puts _ in front of a name that starts with a digit or -, turns each of . space # {
  // } into _, and appends _ to reserved words such as TRUE and USE. Letters, digits, : - and +
  // stay as they are, and the empty name stays empty.
  struct NameCase {
    const char* in;
    const char* out;
  } names[] = {{"chair1", "chair1"}, {"room1:leg02", "room1:leg02"}, {"1chair", "_1chair"},
               {"-x", "_-x"},        {"a.b c", "a_b_c"},             {"a#b{c}", "a_b_c_"},
               {"TRUE", "TRUE_"},    {"USE", "USE_"},               {"", ""},
               {"x-1+2", "x-1+2"}};
  for (const NameCase& n : names) EXPECT_EQ(ovvrmltext::identifier(n.in), n.out) << n.in;
}
