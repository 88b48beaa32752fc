#pragma once
// Inventor files are read by Coin, and Coin follows what they name on its
// own: a File node reads the file it names, an Inline (VRMLInline) its url,
// a texture its image, the moment each is read. A File naming its own file
// (or two naming each other) would recurse until the stack is gone, and a
// name that is a pipe would wait for a writer forever.
//
// While an OvGuardedInventorRead lives, reading such a node on this thread
// takes another way: the name is taken from the folder of the file that
// holds it, only a regular file is read, never one being read already, at
// most maxDepth files deep; anything else fails the read with a Coin read
// error that says why. Textures whose image is no regular file are left
// without it.
//
//   const OvGuardedInventorRead guard(path);   // the file about to be read
//   SoInput input; input.openFile(path); SoDB::read(&input, node);

#include <string>

namespace ovvrml {

class OvGuardedInventorRead {
public:
  static constexpr std::size_t maxDepth = 100;

  explicit OvGuardedInventorRead(const std::string& file);
  ~OvGuardedInventorRead();
  OvGuardedInventorRead(const OvGuardedInventorRead&) = delete;
  OvGuardedInventorRead& operator=(const OvGuardedInventorRead&) = delete;
};

}  // namespace ovvrml
