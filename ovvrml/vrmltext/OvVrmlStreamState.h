#pragma once
// What the VRML writers remember about the stream they write to, for the
// life of that stream: the types already declared in the file (each is
// declared once, before its first use), the names it DEFs, its folder and,
// in an implementation file, the component file its external prototype
// points at.
//
// The state hangs on the stream itself (std::ios_base::pword), so the
// writer functions that ovofstream calls need no other argument.

#include <ios>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_set>

class OvComponent;
class OvComponentDB;
class OvPart;

namespace ovvrml {

struct OvVrmlStreamState {
  // Type names declared in this file (toolset node types, behaviors,
  // component types).
  std::set<std::string, std::less<>> declared;
  // The folder of the file being written, for the files written beside
  // it; empty for the current folder.
  std::string folder;
  // The DEF names of the nodes written so far, with what they are: ROUTEs
  // may name only these, and only events these nodes have.
  enum class Defined { node, component, path };
  std::map<std::string, Defined, std::less<>> defined;
  void define(const std::string& name, Defined what) {
    if (!name.empty()) defined[name] = what;
  }
  // Set while an implementation file is written: the component file
  // (relative to it) whose prototype the component's declaration names.
  std::string componentFile;

  // A world's ordinary content (see scene/SceneRecord.h): the PROTO
  // declarations written in this file (an instance of another PROTO is
  // written as its nodes), the DEF name each Coin name was written under
  // (the last node of that name), and the components already written among
  // the nodes of their Transform.
  std::set<const void*> writtenDeclarations;
  std::map<std::string, std::string, std::less<>> sceneNames;
  std::unordered_set<const OvComponent*> writtenComponents;
  // The plain forms' timer ("DEF mainTimer TimeSensor") is written: a
  // loaded world's own mainTimer (a plain world read back) is that one.
  bool timerWritten = false;

  // Marks name declared; true when it was not declared before.
  bool declare(std::string_view name) { return declared.emplace(name).second; }
  bool isDeclared(std::string_view name) const { return declared.find(name) != declared.end(); }

  // True when some component of db holds component as a subcomponent.
  // Worked out once per database and stream.
  bool isSubcomponent(const OvComponentDB& db, const OvComponent& component);

private:
  const OvComponentDB* subcomponentsOf_ = nullptr;
  std::unordered_set<const OvPart*> subcomponents_;
};

// The state of this stream, made on first use.
OvVrmlStreamState& ovVrmlStreamState(std::ios_base& stream);

}  // namespace ovvrml
