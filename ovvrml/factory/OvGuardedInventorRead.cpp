// Coin's File, VRMLInline, Texture2 and VRMLImageTexture nodes, read with
// the names they hold checked first (see OvGuardedInventorRead.h): while a
// guard lives, Coin makes these classes when it reads those node types.

#include "factory/internal/OvGuardedInventorRead.h"

#include "v2l/V2L_Url.h"

#include <Inventor/SoDB.h>
#include <Inventor/SoInput.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/VRMLnodes/SoVRMLInline.h>
#include <Inventor/errors/SoReadError.h>
#include <Inventor/misc/SoChildList.h>
#include <Inventor/nodes/SoFile.h>
#include <Inventor/nodes/SoSeparator.h>
#include <Inventor/nodes/SoSubNode.h>
#include <Inventor/nodes/SoTexture2.h>

#include <algorithm>
#include <filesystem>
#include <mutex>
#include <vector>

namespace ovvrml {

namespace {

namespace fs = std::filesystem;

// The files being read on this thread, outermost first.
thread_local std::vector<std::string> reading;

std::string absoluteName(const std::string& file) {
  std::error_code error;
  const fs::path absolute = fs::absolute(fs::path(file), error);
  return (error ? fs::path(file) : absolute).lexically_normal().string();
}

// `name` as the file being read by `in` means it.
std::string resolved(SoInput* in, const char* name) {
  const V2L_Url url = V2L_Url::parse(name ? name : "");
  if (url.kind() != V2L_Url::localFile || url.path().empty()) return {};
  return url.resolve(in->getCurFileName());
}

// Why the file named `name` (resolved to `path`) may not be read; empty
// when it may.
std::string refusal(const char* name, const std::string& path) {
  const std::string shown = std::string("\"") + (name ? name : "") + "\"";
  if (!V2L_Url::isRegularFile(path)) return shown + " names no regular file";
  if (std::find(reading.begin(), reading.end(), path) != reading.end()) {
    std::string chain;
    for (const std::string& file : reading) chain += file + " -> ";
    return shown + " refers back to a file being read: " + chain + path;
  }
  if (reading.size() >= OvGuardedInventorRead::maxDepth)
    return shown + ": files nested deeper than " + std::to_string(OvGuardedInventorRead::maxDepth) + " levels";
  return {};
}

// The graphs of a whole file, read on their own input; null when it cannot
// be read.
SoSeparator* readWhole(const std::string& path) {
  reading.push_back(path);
  SoInput input;
  SoSeparator* root = input.openFile(path.c_str(), TRUE) ? SoDB::readAll(&input) : nullptr;
  reading.pop_back();
  return root;
}

}  // namespace

// The guarded classes have names of their own (Coin keeps a type per
// class), out of the anonymous namespace that would hide what Coin's
// macros define for them.
namespace guarded {

class GuardedFile : public SoFile {
  SO_NODE_HEADER(GuardedFile);

public:
  static void initClass() { SO_NODE_INIT_CLASS(GuardedFile, SoFile, "File"); }
  GuardedFile() { SO_NODE_CONSTRUCTOR(GuardedFile); }
  const char* getFileFormatName() const override { return "File"; }

protected:
  ~GuardedFile() override = default;

  SbBool readNamedFile(SoInput* in) override {
    const SbString& named = name.getValue();
    const std::string path = resolved(in, named.getString());
    // Nothing named: Coin says so and reads nothing.
    if (path.empty()) return SoFile::readNamedFile(in);
    if (const std::string why = refusal(named.getString(), path); !why.empty()) {
      SoReadError::post(in, "File %s", why.c_str());
      return FALSE;
    }
    SoSeparator* root = readWhole(path);
    if (!root) {
      SoReadError::post(in, "File \"%s\" could not be read", named.getString());
      return FALSE;
    }
    root->ref();
    getChildren()->truncate(0);
    for (int i = 0; i < root->getNumChildren(); ++i) getChildren()->append(root->getChild(i));
    root->unref();
    return TRUE;
  }
};
SO_NODE_SOURCE(GuardedFile);

class GuardedInline : public SoVRMLInline {
  SO_NODE_HEADER(GuardedInline);

public:
  static void initClass() { SO_NODE_INIT_CLASS(GuardedInline, SoVRMLInline, "VRMLInline"); }
  GuardedInline() { SO_NODE_CONSTRUCTOR(GuardedInline); }
  const char* getFileFormatName() const override { return "VRMLInline"; }

protected:
  ~GuardedInline() override = default;

private:
  SbBool readInstance(SoInput* in, unsigned short flags) override {
    // The fields, without Coin's own reading of the url.
    url.enableNotify(FALSE);
    const SbBool read = SoNode::readInstance(in, flags);
    url.enableNotify(TRUE);
    if (!read || url.getNum() == 0) return read;
    const std::string path = resolved(in, url[0].getString());
    if (path.empty()) return TRUE;  // elsewhere: not fetched
    if (const std::string why = refusal(url[0].getString(), path); !why.empty()) {
      SoReadError::post(in, "VRMLInline %s", why.c_str());
      return FALSE;
    }
    SoSeparator* root = readWhole(path);
    if (!root) {
      SoReadError::post(in, "VRMLInline \"%s\" could not be read", url[0].getString());
      return FALSE;
    }
    setFullURLName(SbString(path.c_str()));
    setChildData(root);
    return TRUE;
  }
};
SO_NODE_SOURCE(GuardedInline);

// A texture reads its image when the field naming it changes: the
// guarded ones read their fields without Coin hearing of it, then let
// Coin read the image only when `name` is a regular file (found, as Coin
// looks, from the folder of the file being read). A name that is no
// regular file leaves the texture without its image.
void letCoinRead(SoField& field, SoInput* in, const char* name) {
  const std::string path = resolved(in, name);
  if (path.empty()) return;
  if (!V2L_Url::isRegularFile(path)) {
    SoReadError::post(in, "texture \"%s\" names no regular file: left without its image", name);
    return;
  }
  field.touch();
}

class GuardedTexture2 : public SoTexture2 {
  SO_NODE_HEADER(GuardedTexture2);

public:
  static void initClass() { SO_NODE_INIT_CLASS(GuardedTexture2, SoTexture2, "Texture2"); }
  GuardedTexture2() { SO_NODE_CONSTRUCTOR(GuardedTexture2); }
  const char* getFileFormatName() const override { return "Texture2"; }

protected:
  ~GuardedTexture2() override = default;
  SbBool readInstance(SoInput* in, unsigned short flags) override {
    filename.enableNotify(FALSE);
    const SbBool read = SoNode::readInstance(in, flags);
    filename.enableNotify(TRUE);
    if (read) letCoinRead(filename, in, filename.getValue().getString());
    return read;
  }
};
SO_NODE_SOURCE(GuardedTexture2);

class GuardedImageTexture : public SoVRMLImageTexture {
  SO_NODE_HEADER(GuardedImageTexture);

public:
  static void initClass() { SO_NODE_INIT_CLASS(GuardedImageTexture, SoVRMLImageTexture, "VRMLImageTexture"); }
  GuardedImageTexture() { SO_NODE_CONSTRUCTOR(GuardedImageTexture); }
  const char* getFileFormatName() const override { return "VRMLImageTexture"; }

protected:
  ~GuardedImageTexture() override = default;

private:
  SbBool readInstance(SoInput* in, unsigned short flags) override {
    url.enableNotify(FALSE);
    const SbBool read = SoNode::readInstance(in, flags);
    url.enableNotify(TRUE);
    if (read && url.getNum() > 0) letCoinRead(url, in, url[0].getString());
    return read;
  }
};
SO_NODE_SOURCE(GuardedImageTexture);

}  // namespace guarded

namespace {

using namespace guarded;

// Coin's type of each guarded node and how Coin made it before.
struct Override {
  SoType (*coinType)();
  SoType (*guardedType)();
  void (*initClass)();
  SoType::instantiationMethod original = nullptr;
};

Override overrides[] = {
    {&SoFile::getClassTypeId, &GuardedFile::getClassTypeId, &GuardedFile::initClass},
    {&SoVRMLInline::getClassTypeId, &GuardedInline::getClassTypeId, &GuardedInline::initClass},
    {&SoTexture2::getClassTypeId, &GuardedTexture2::getClassTypeId, &GuardedTexture2::initClass},
    {&SoVRMLImageTexture::getClassTypeId, &GuardedImageTexture::getClassTypeId, &GuardedImageTexture::initClass},
};

// Coin's types are the process's: they are ours while any guard lives.
std::mutex overridesMutex;
int guardsAlive = 0;

}  // namespace

OvGuardedInventorRead::OvGuardedInventorRead(const std::string& file) {
  {
    const std::lock_guard lock(overridesMutex);
    static std::once_flag classes;
    std::call_once(classes, [] {
      for (const Override& o : overrides) o.initClass();
    });
    if (guardsAlive++ == 0) {
      for (Override& o : overrides) {
        o.original = o.coinType().getInstantiationMethod();
        SoType::overrideType(o.coinType(), o.guardedType().getInstantiationMethod());
      }
    }
  }
  reading.push_back(absoluteName(file));
}

OvGuardedInventorRead::~OvGuardedInventorRead() {
  reading.pop_back();
  const std::lock_guard lock(overridesMutex);
  if (--guardsAlive == 0)
    for (const Override& o : overrides) SoType::overrideType(o.coinType(), o.original);
}

}  // namespace ovvrml
