/*
 * Runs the loader over in-memory text and turns parsed values into strings that tests can compare.
 * parse fills a Parsed that owns the input, the loader, the node and route lists, the result and
 * the captured standard error. describe renders a field with the help of number, numberF, tuple
 * and list.
 */
#pragma once
// Shared helpers of the parser tests: parse text, describe values as text.

#include "v2l/V2L_Loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace v2ltest {

// One read of a text; keeps the loader alive while the test looks at the tree.
struct Parsed {
  V2L_Input input;
  V2L_Loader loader;
  Std_List<V2L_Node*> nodes;
  Std_List<V2L_Route*> routes;
  int result = 0;
  std::string error;  // what the loader wrote to standard error

  // The loader is purged when the Parsed is destroyed, so tests keep the unique_ptr alive while
  // they look at nodes and routes.
  ~Parsed() { loader.purge(); }

  // Returns the i-th top-level node; nothing here checks that i is below the size of nodes.
  const V2L_Node& node(std::size_t i = 0) const { return *nodes[i]; }
};

// Files served from memory to EXTERNPROTO look-ups, by path.
using Files = std::map<std::string, std::string>;

inline std::unique_ptr<Parsed> parse(std::string_view text, const Files& files = {},
                                     const char* name = "test.wrl") {
  auto p = std::make_unique<Parsed>();
  p->input.openBuffer(text, name);
  if (!files.empty()) {
    // The fetcher captures files by value, so the map need not outlive this call; a path that is
    // not in it makes the look-up report false.
    p->input.setFetcher([files](const std::string& path, std::string& bytes) {
      auto it = files.find(path);
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    });
  }
  // Standard error is captured only around read, so whatever the loader prints lands in error
  // instead of on the console.
  testing::internal::CaptureStderr();
  p->result = p->loader.read(p->input, &p->nodes, &p->routes);
  p->error = testing::internal::GetCapturedStderr();
  return p;
}

// The parse of "#VRML V2.0 utf8\n" + body.
inline std::unique_ptr<Parsed> parseBody(std::string_view body, const Files& files = {}) {
  return parse("#VRML V2.0 utf8\n" + std::string(body), files);
}

// Doubles with 15 significant digits; single-precision values with 9.
inline std::string number(double v) {
  char buf[64];
  // %.15g drops trailing zeros: 2.5 prints as 2.5 and 1e21 as 1e+21.
  std::snprintf(buf, sizeof buf, "%.15g", v);
  return buf;
}
inline std::string numberF(double v) {
  char buf[64];
  // With 9 digits, a single-precision value widened to double prints short: 0.1f gives
  // 0.100000001, where %.15g would give 0.100000001490116.
  std::snprintf(buf, sizeof buf, "%.9g", v);
  return buf;
}

template <class T>
std::string tuple(const T* v) {
  // A null tuple prints as null; otherwise its T::size components are joined by single spaces, so
  // an SFVec3f of 1, 2, 3 gives "1 2 3".
  if (!v) return "null";
  std::string s;
  for (std::size_t i = 0; i < T::size; ++i) s += (i ? " " : "") + numberF((*v)[i]);
  return s;
}

// Declared ahead because the optional overload just below calls it before its definition.
inline std::string describe(const V2L_Field* f);
// A field as read in a scope (V2L_Node::field(name, scope)).
inline std::string describe(const std::optional<V2L_Field>& f) { return describe(f ? &*f : nullptr); }

template <class List, class Each>
std::string list(const List* l, Each each) {
  // A null list prints as null and an empty one as []; elements are separated by a comma and a
  // space, as in [1, 2].
  if (!l) return "null";
  std::string s = "[";
  bool first = true;
  for (const auto& v : *l) {
    s += (first ? "" : ", ") + each(v);
    first = false;
  }
  return s + "]";
}

// A value as text: numbers with %.9g, strings in quotes, nodes by type.
inline std::string describe(const V2L_Field* f) {
  if (!f) return "no field";
  // The member of VALUE that each case reads follows f->type().
  const V2L_Field::VALUE v = f->value();
  auto str = [](const Std_CString* s) { return s ? "\"" + std::string(s->view()) + "\"" : std::string("null"); };
  auto nodeText = [](const V2L_Node* n) {
    // Gives the type name, then the DEF name if there is one, as in "Transform A"; a null node
    // prints as NULL.
    return n ? std::string(n->type().name().view()) + (n->name().empty() ? "" : " " + std::string(n->name().view()))
             : std::string("NULL");
  };
  switch (f->type()) {
    case V2L_Field::SFBool: return v.sfBool ? "TRUE" : "FALSE";
    case V2L_Field::SFInt32: return std::to_string(v.sfInt32);
    case V2L_Field::SFFloat: return number(v.sfFloat);
    case V2L_Field::SFTime: return number(v.sfTime);
    case V2L_Field::SFString: return str(v.sfString);
    case V2L_Field::SFColor: return tuple(v.sfColor);
    case V2L_Field::SFVec2f: return tuple(v.sfVec2f);
    case V2L_Field::SFVec3f: return tuple(v.sfVec3f);
    case V2L_Field::SFRotation: return tuple(v.sfRotation);
    case V2L_Field::SFImage: {
      if (!v.sfImage) return "null";
      // Width, height and bytes per pixel, a colon, then every byte as two hex digits: a 2 x 1 RGB
      // image of red and green gives "2 1 3 : ff 00 00 00 ff 00".
      std::string s = std::to_string(v.sfImage->width()) + " " + std::to_string(v.sfImage->height()) + " " +
                      std::to_string(v.sfImage->bytesPerPixel()) + " :";
      char hex[4];
      for (std::size_t i = 0; i < v.sfImage->byteCount(); ++i) {
        std::snprintf(hex, sizeof hex, " %02x", v.sfImage->bytes()[i]);
        s += hex;
      }
      return s;
    }
    case V2L_Field::SFNode: return nodeText(v.sfNode);
    case V2L_Field::MFColor: return list(v.mfColor, [](auto* e) { return tuple(e); });
    case V2L_Field::MFVec2f: return list(v.mfVec2f, [](auto* e) { return tuple(e); });
    case V2L_Field::MFVec3f: return list(v.mfVec3f, [](auto* e) { return tuple(e); });
    case V2L_Field::MFRotation: return list(v.mfRotation, [](auto* e) { return tuple(e); });
    case V2L_Field::MFFloat: return list(v.mfFloat, [](double e) { return number(e); });
    case V2L_Field::MFTime: return list(v.mfTime, [](double e) { return number(e); });
    case V2L_Field::MFInt32: return list(v.mfInt32, [](std::int32_t e) { return std::to_string(e); });
    case V2L_Field::MFString: return list(v.mfString, str);
    case V2L_Field::MFNode: return list(v.mfNode, nodeText);
  }
  // Reached only for a type value outside the cases listed above.
  return "?";
}

}  // namespace v2ltest
