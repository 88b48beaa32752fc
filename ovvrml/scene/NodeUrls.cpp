// The url fields of built nodes: resolved against the file that gave them,
// checked, and what Coin may read of them.

#include "scene/internal/NodeUrls.h"

#include "handles/NodeHandle.h"
#include "v2l/V2L_Node.h"
#include "v2l/V2L_Url.h"

#include <Inventor/SbImage.h>
#include <Inventor/VRMLnodes/SoVRMLImageTexture.h>
#include <Inventor/fields/SoMFString.h>
#include <Inventor/nodes/SoNode.h>

#include <algorithm>
#include <array>
#include <span>
#include <string_view>
#include <vector>

namespace ovvrml::detail {

namespace {

// What a node type's urls name, and what a load does with them.
enum class UrlUse {
  inlined,  // VRML to build into the Inline: scene building reads it
  media,    // a file Coin reads (textures, movies, sounds) or draws from
  link,     // not read at load time (Anchor targets, Script code)
};

struct UrlType {
  std::string_view type;
  UrlUse use;
  std::span<const std::string_view> fields;
  std::string_view what;  // a media file, in reports
  bool image;             // an image the built node is given here
};

constexpr std::string_view urlField[] = {"url"};
constexpr std::string_view backgroundFields[] = {"frontUrl", "backUrl", "rightUrl", "leftUrl", "topUrl", "bottomUrl"};

constexpr std::array urlTypes{
    UrlType{"Inline", UrlUse::inlined, urlField, "Inline file", false},
    UrlType{"ImageTexture", UrlUse::media, urlField, "texture file", true},
    UrlType{"MovieTexture", UrlUse::media, urlField, "movie file", false},
    UrlType{"AudioClip", UrlUse::media, urlField, "sound file", false},
    UrlType{"Background", UrlUse::media, backgroundFields, "background image", false},
    UrlType{"Anchor", UrlUse::link, urlField, "", false},
    UrlType{"Script", UrlUse::link, urlField, "", false},
};

const UrlType* urlType(std::string_view name) {
  const auto it = std::find_if(urlTypes.begin(), urlTypes.end(), [&](const UrlType& t) { return t.type == name; });
  return it == urlTypes.end() ? nullptr : &*it;
}

struct Url {
  std::string written;  // as the file wrote it, and as the built node keeps it
  std::string file;     // the local file it names, absolute; empty when none
};

// The field's urls, each local one resolved against `holdingFile`. A url
// that names its holding file itself ("#Viewpoint") names no other file.
std::vector<Url> resolved(const SoMFString& field, std::string_view holdingFile) {
  std::vector<Url> urls;
  urls.reserve(static_cast<std::size_t>(field.getNum()));
  for (int i = 0; i < field.getNum(); ++i) {
    Url url;
    url.written = field[i].getString();
    const V2L_Url parsed = V2L_Url::parse(url.written);
    if (parsed.kind() == V2L_Url::localFile && !parsed.path().empty()) url.file = parsed.resolve(holdingFile);
    urls.push_back(std::move(url));
  }
  return urls;
}

// `"a.png", "b.gif"`
std::string listed(const std::vector<Url>& urls) {
  std::string text;
  for (const Url& url : urls) text += (text.empty() ? "\"" : ", \"") + url.written + "\"";
  return text;
}

}  // namespace

std::string resolveUrls(LoadContext& context, const V2L_Node& parsed, const V2L_Scope& scope, SoNode& built) {
  const UrlType* type = urlType(parsed.type().name().view());
  if (!type) return {};
  std::string inlined;
  for (const std::string_view name : type->fields) {
    SoField* field = built.getField(SbName(std::string(name).c_str()));
    if (!field || !field->isOfType(SoMFString::getClassTypeId())) continue;
    auto& strings = static_cast<SoMFString&>(*field);
    const std::vector<Url> urls = resolved(strings, parsed.valueFileName(name, scope).view());
    const auto usable = std::find_if(urls.begin(), urls.end(),
                                     [](const Url& url) { return V2L_Url::isRegularFile(url.file); });
    if (type->use == UrlUse::inlined && usable != urls.end()) inlined = usable->file;
    // What the file wanted and no url gives: an Inline's content is lost
    // (an error), media are not drawn (a warning).
    if (type->use != UrlUse::link && !urls.empty() && usable == urls.end()) {
      const bool lost = type->use == UrlUse::inlined;
      context.report(context.at(lost ? Severity::error : Severity::warning, lost ? "inline.missing" : "media.missing",
                                std::string(type->what) + " not found: " + listed(urls), parsed));
    }
    // The image of the first url that names a regular file, read from
    // there (Coin would look the url up from the current folder).
    if (type->image && usable != urls.end() && built.isOfType(SoVRMLImageTexture::getClassTypeId())) {
      SbImage image;
      if (image.readFile(SbString(usable->file.c_str())))
        static_cast<SoVRMLImageTexture&>(built).setImage(image);
      else
        context.report(context.at(Severity::warning, "media.unreadable",
                                  std::string(type->what) + " could not be read: \"" + usable->written + "\"", parsed));
    }
  }
  return inlined;
}

}  // namespace ovvrml::detail
