#pragma once
// Output of the component platform.
//
// ovofstream is an output file stream, made on a path or on a descriptor
// that the caller opened (and keeps: the stream flushes it and leaves it
// open). Its string operators write their text unchanged. Its manipulators
// select how the components, behaviors and navigation paths that follow
// are written; the mode stays until another manipulator is written:
//
//   ref, vrmlref, msvrmlref     an instance of a component or a path
//   proto, vrmlproto            a component as a prototype definition
//   exproto, vrmlexproto        an external prototype declaration
//   geometry                    a component's geometry
//   endl                        one newline (no mode)
//
// The text of each mode belongs to the library that writes component and
// world files: it registers one writer function per mode and item kind
// (setComponentWriter, ...). Writing an item in a mode that has no writer,
// or before any mode was selected, writes nothing and sets failbit.
//
// The plain ostream operators at the end write VRML97 text: a Viewpoint, a
// ProximitySensor, a ROUTE statement, a Fog, a light and a vector ("x y z").
// Node texts end with their closing brace, without a newline; DEF names are
// made legal VRML identifiers and strings are escaped.

#include "rw/RWCString.h"

#include <memory>
#include <ostream>
#include <streambuf>
#include <string>
#include <string_view>

class OvBehavior;
class OvComponent;
class OvNavigationPath;
class OvProximitySensor;
class OvRoute;
class OvViewpoint;
class SbRotation;
class SbVec3f;
class SoVRMLBackground;
class SoVRMLFog;
class SoVRMLLight;

class ovofstream : public std::ostream {
public:
  enum Mode_t { noMode = 0, ref, vrmlref, msvrmlref, proto, exproto, vrmlproto, vrmlexproto, geometry };
  static constexpr int modeCount = geometry + 1;

  using ComponentWriter = void (*)(ovofstream& out, const OvComponent& component);
  using BehaviorWriter = void (*)(ovofstream& out, const OvBehavior& behavior);
  using NavigationPathWriter = void (*)(ovofstream& out, const OvNavigationPath& path);

  // Creates or truncates the file; a file that cannot be opened gives a
  // stream in a failed state.
  explicit ovofstream(const char* path);
  explicit ovofstream(const RWCString& path) : ovofstream(path.data()) {}
  // Writes to a descriptor the caller opened; it is not closed here.
  explicit ovofstream(int fd);
  ovofstream(const ovofstream&) = delete;
  ovofstream& operator=(const ovofstream&) = delete;
  ~ovofstream() override;

  int is_open() const;
  // Flushes, and closes the file (a descriptor is left open).
  void close();

  Mode_t getMode() const { return mode_; }
  void setMode(Mode_t mode) { mode_ = mode; }

  // The writers for one mode; null removes one. Process-wide.
  static void setComponentWriter(Mode_t mode, ComponentWriter writer);
  static void setBehaviorWriter(Mode_t mode, BehaviorWriter writer);
  static void setNavigationPathWriter(Mode_t mode, NavigationPathWriter writer);
  static ComponentWriter getComponentWriter(Mode_t mode);
  static BehaviorWriter getBehaviorWriter(Mode_t mode);
  static NavigationPathWriter getNavigationPathWriter(Mode_t mode);

private:
  std::unique_ptr<std::streambuf> buf_;
  Mode_t mode_ = noMode;
};

// Manipulators, in a namespace of their own so that they never meet an
// application's (or the standard library's) endl: `out << ovcp::proto`.
namespace ovcp {
ovofstream& endl(ovofstream& out);
ovofstream& ref(ovofstream& out);
ovofstream& vrmlref(ovofstream& out);
ovofstream& msvrmlref(ovofstream& out);
ovofstream& proto(ovofstream& out);
ovofstream& exproto(ovofstream& out);
ovofstream& vrmlproto(ovofstream& out);
ovofstream& vrmlexproto(ovofstream& out);
ovofstream& geometry(ovofstream& out);
}  // namespace ovcp

ovofstream& operator<<(ovofstream& out, ovofstream& (*manipulator)(ovofstream&));
ovofstream& operator<<(ovofstream& out, const char* text);
ovofstream& operator<<(ovofstream& out, const RWCString& text);
ovofstream& operator<<(ovofstream& out, const std::string& text);
ovofstream& operator<<(ovofstream& out, const OvComponent& component);
ovofstream& operator<<(ovofstream& out, const OvBehavior& behavior);
ovofstream& operator<<(ovofstream& out, const OvNavigationPath& path);

std::ostream& operator<<(std::ostream& out, const OvViewpoint& viewpoint);
std::ostream& operator<<(std::ostream& out, const OvProximitySensor& sensor);
std::ostream& operator<<(std::ostream& out, const OvRoute& route);
std::ostream& operator<<(std::ostream& out, const SoVRMLFog& fog);
std::ostream& operator<<(std::ostream& out, const SoVRMLBackground& background);
std::ostream& operator<<(std::ostream& out, const SoVRMLLight& light);
std::ostream& operator<<(std::ostream& out, const SbVec3f& vector);

// Pieces of VRML text the operators use, for writers of other items.
namespace ovvrmltext {
// The shortest decimal text that reads back as the same float ("0.5",
// "1e-05"); 0 for NaN, the largest float for infinities.
std::string number(float value);
std::string number(double value);
// "x y z" and "x y z angle" (axis and angle in radians).
std::string vec3f(const SbVec3f& v);
std::string rotation(const SbRotation& r);
// A VRML string literal: double quotes around the text, with the double
// quote and the backslash escaped.
std::string quoted(std::string_view text);
// A legal VRML identifier: characters VRML does not allow in names become
// '_', and a name that starts with a digit, '+' or '-' gets a leading '_'.
// An empty name stays empty.
std::string identifier(std::string_view name);
}  // namespace ovvrmltext
