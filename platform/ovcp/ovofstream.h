#pragma once
// Output of the component platform.
//
// ovofstream is an output file stream, made on a path or on a descriptor
// that the caller opened (and keeps: the stream flushes it and leaves it
// open), or staged by an OvFileSet (OvFileSet.h). Made on a path, it writes
// a temporary file beside it that replaces the file only when close()
// (or the destructor) finds it whole: a stream that failed, or whose
// writes failed, replaces nothing, and close() leaves it failed. Its
// string operators write their text unchanged. Its manipulators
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
// world files: it gives a table of writer functions, one per mode and item
// kind (WriterTable). A stream writes items with the table attached to it
// (setWriters), else with the process-wide default (setDefaultWriters,
// setComponentWriter, ...), which is empty until a caller fills it: nothing
// is registered behind the caller's back. Writing an item in a mode that
// has no writer, or before any mode was selected, writes nothing and sets
// failbit.
//
// The plain ostream operators at the end write VRML97 text: a Viewpoint, a
// ProximitySensor, a ROUTE statement, a Fog, a light and a vector ("x y z").
// Node texts end with their closing brace, without a newline; DEF names are
// made legal VRML identifiers and strings are escaped.

#include "rw/RWCString.h"

#include <array>
#include <memory>
#include <optional>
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

class OvFileSet;

class ovofstream : public std::ostream {
public:
  enum Mode_t { noMode = 0, ref, vrmlref, msvrmlref, proto, exproto, vrmlproto, vrmlexproto, geometry };
  static constexpr int modeCount = geometry + 1;

  using ComponentWriter = void (*)(ovofstream& out, const OvComponent& component);
  using BehaviorWriter = void (*)(ovofstream& out, const OvBehavior& behavior);
  using NavigationPathWriter = void (*)(ovofstream& out, const OvNavigationPath& path);

  // One writer per mode and item kind; a null entry has none.
  struct WriterTable {
    std::array<ComponentWriter, modeCount> component{};
    std::array<BehaviorWriter, modeCount> behavior{};
    std::array<NavigationPathWriter, modeCount> path{};
  };

  // Writes the file whole at close (see above); a file that cannot be
  // written gives a stream in a failed state.
  explicit ovofstream(const char* path);
  explicit ovofstream(const RWCString& path) : ovofstream(path.data()) {}
  // Writes to a descriptor the caller opened; it is not closed here.
  explicit ovofstream(int fd);
  ovofstream(const ovofstream&) = delete;
  ovofstream& operator=(const ovofstream&) = delete;
  ~ovofstream() override;

  int is_open() const;
  // Flushes, and closes the file: made on a path, puts it in place when it
  // is whole, else leaves the stream failed. A descriptor is left open; a
  // staged stream is finished by its set.
  void close();

  // Why the stream failed: the system's reason for a write that failed, or
  // that an item could not be written; empty while it is good.
  std::string errorText() const;
  // The set that staged this stream (OvFileSet::stage), or the one given
  // here: writers stage the files that go with this one in it, so that
  // its commit puts them all in place or none. Null for a stream made on
  // a path or a descriptor (writers then finish such files at once).
  OvFileSet* fileSet() const { return set_; }
  void setFileSet(OvFileSet* set) { set_ = set; }
  // The file this stream replaces; empty for a descriptor.
  const std::string& target() const { return target_; }

  Mode_t getMode() const { return mode_; }
  void setMode(Mode_t mode) { mode_ = mode; }

  // This stream's writers (a copy of table), in place of the default.
  void setWriters(const WriterTable& table) { writers_ = table; }
  // Back to the process-wide default.
  void clearWriters() { writers_.reset(); }
  bool hasOwnWriters() const { return writers_.has_value(); }
  // The table this stream writes items with: its own, else the default.
  const WriterTable& writers() const { return writers_ ? *writers_ : defaultWriters(); }

  // The process-wide default, for streams without writers of their own;
  // empty until set.
  static void setDefaultWriters(const WriterTable& table);
  static const WriterTable& defaultWriters();
  // One writer of the default; null removes one.
  static void setComponentWriter(Mode_t mode, ComponentWriter writer);
  static void setBehaviorWriter(Mode_t mode, BehaviorWriter writer);
  static void setNavigationPathWriter(Mode_t mode, NavigationPathWriter writer);
  static ComponentWriter getComponentWriter(Mode_t mode);
  static BehaviorWriter getBehaviorWriter(Mode_t mode);
  static NavigationPathWriter getNavigationPathWriter(Mode_t mode);

private:
  friend class OvFileSet;
  // Staged by set for target.
  void joinFileSet(OvFileSet* set, std::string target);
  // Writes nothing more to the descriptor (its owner closes it).
  void detachDescriptor();

  std::unique_ptr<std::streambuf> buf_;
  std::unique_ptr<OvFileSet> own_;  // made on a path: the set of that one file
  OvFileSet* set_ = nullptr;
  std::string target_;
  bool closed_ = false;
  Mode_t mode_ = noMode;
  std::optional<WriterTable> writers_;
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
