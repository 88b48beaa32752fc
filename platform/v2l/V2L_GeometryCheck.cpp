/*
 * Checks the index lists of an indexed geometry node against the attribute nodes they point into,
 * returning a message naming the first problem or an empty string when none is found. A field
 * reached through IS, or an attribute node that is a proto instance or of another type, counts as
 * unknown and its check is skipped. Lists the parser already summarised (lowest, highest and -1
 * count) pass without a second scan; only a list that fails is walked again to name its first bad
 * value. Checks run in a fixed order: coordIndex against the Coordinate points, then color, then
 * normal and texCoord for face sets only.
 */
#include "v2l/internal/V2L_GeometryCheck.h"

#include "v2l/internal/V2L_Diagnostics.h"
#include "v2l/internal/V2L_Internal.h"

#include <optional>

namespace v2l {
namespace {

// The value of a field as the file gave it (or the default), or nothing when
// it comes through IS.
const V2L_Field* known(const V2L_Node& node, std::string_view fieldName) {
  // An unknown field name has no declaration, so nothing is known about it.
  const V2L_Declaration* decl = V2L_Tree::info(node.type()).find(fieldName);
  if (!decl) return nullptr;
  // A field the file leaves out takes its declared default; one bound to an IS target has no value
  // until instancing, so it is treated as unknown.
  const V2L_Field* given = V2L_Tree::givenField(node, decl);
  if (!given) return &decl->value;
  return V2L_Tree::isTarget(*given) ? nullptr : given;
}

std::optional<bool> knownBool(const V2L_Node& node, std::string_view fieldName) {
  const V2L_Field* f = known(node, fieldName);
  if (!f) return std::nullopt;
  return f->value().sfBool != 0;
}

const Std_List<std::int32_t>* knownIndex(const V2L_Node& node, std::string_view fieldName) {
  const V2L_Field* f = known(node, fieldName);
  // A known field may still hold no list (null), which callers treat like an empty one.
  return f ? f->value().mfInt32 : nullptr;
}

// The number of values of the attribute node in `fieldName` (a Coordinate,
// Color, Normal or TextureCoordinate), or nothing when it is not known.
std::optional<std::size_t> attributeCount(const V2L_Node& node, std::string_view fieldName,
                                          std::string_view nodeType, std::string_view valueField) {
  const V2L_Field* f = known(node, fieldName);
  if (!f || !f->value().sfNode) return std::nullopt;
  const V2L_Node& attribute = *f->value().sfNode;
  // A proto instance in the slot, or a node of another type, has no countable values here.
  if (attribute.type().isProto() || attribute.type().name() != nodeType) return std::nullopt;
  const V2L_Field* values = known(attribute, valueField);
  if (!values) return std::nullopt;
  const V2L_Field::VALUE list = values->value();
  // A null list counts as zero values; any other field type leaves the count unknown.
  switch (values->type()) {
    case V2L_Field::MFVec3f: return list.mfVec3f ? list.mfVec3f->size() : 0;
    case V2L_Field::MFVec2f: return list.mfVec2f ? list.mfVec2f->size() : 0;
    case V2L_Field::MFColor: return list.mfColor ? list.mfColor->size() : 0;
    default: return std::nullopt;
  }
}

// Whether the -1 values of `index` sit where those of `coordIndex` do, over
// the length of coordIndex: one pass without branches, which the compiler
// turns into vector code.
bool sameEnds(const Std_List<std::int32_t>& coordIndex, const Std_List<std::int32_t>& index) {
  const std::int32_t* a = coordIndex.begin();
  const std::int32_t* b = index.begin();
  bool differ = false;
  // Precondition: `index` holds at least as many values as coordIndex. For example, coordIndex
  // {0,1,2,-1} and colorIndex {5,5,5,-1} have -1 at the same place and pass.
  for (std::size_t i = 0, n = coordIndex.size(); i < n; ++i) differ |= (a[i] == -1) != (b[i] == -1);
  return !differ;
}

struct Checker {
  const V2L_Node& node;
  const Std_List<std::int32_t>& coordIndex;
  std::span<const IndexSummary> summaries;
  // Set by checkIndexedGeometry before any attribute check reads it.
  std::size_t parts = 0;  // faces or polylines
  std::string error;

  // Returns false so a check can end with `return fail(...)`; only the last message is kept.
  bool fail(std::string text) {
    error = std::string(node.type().name().view()) + ": " + text;
    return false;
  }

  // Matches by the list's address, so a summary applies only to that exact list object.
  const IndexSummary* summary(const Std_List<std::int32_t>& index) const {
    for (const IndexSummary& s : summaries)
      if (s.list == &index) return &s;
    return nullptr;
  }

  bool inRange(const Std_List<std::int32_t>& index, std::string_view indexName, std::size_t count,
               std::string_view what) {
    // The parser saw the lowest and highest values: only a list that fails
    // is read again, for the first value out of range.
    if (const IndexSummary* s = summary(index);
        s && s->lowest >= -1 && (s->highest < 0 || static_cast<std::size_t>(s->highest) < count))
      return true;
    for (std::size_t i = 0; i < index.size(); ++i) {
      const std::int32_t v = index[i];
      // -1 is a separator and always allowed. For example, with 4 values, 3 passes while 4 or -2
      // fails, and the message gives the value and its position.
      if (v < -1 || (v >= 0 && static_cast<std::size_t>(v) >= count)) {
        return fail(message(Error::indexRange, {indexName, std::to_string(v), std::to_string(i), what,
                                                std::to_string(count)}));
      }
    }
    return true;
  }

  // color, normal or texCoord with its index and per-vertex flag.
  bool attribute(std::string_view nodeField, std::string_view nodeType, std::string_view valueField,
                 std::string_view indexName, std::optional<bool> perVertex) {
    const std::optional<std::size_t> count = attributeCount(node, nodeField, nodeType, valueField);
    const Std_List<std::int32_t>* index = knownIndex(node, indexName);
    // With the count, the per-vertex flag or the index field unknown, no rule can be applied.
    if (!count || !perVertex || !known(node, indexName)) return true;
    if (index && !index->empty()) {
      if (!inRange(*index, indexName, *count, nodeType)) return false;
      // Per face: one index value per face; extra values are not rejected.
      if (!*perVertex) {
        if (index->size() < parts) {
          return fail(message(Error::indexShape, {indexName, std::to_string(index->size()) + " values for " +
                                                                 std::to_string(parts) + " faces"}));
        }
        return true;
      }
      // Per vertex: the index must cover every coordIndex position, then break faces at the same
      // places.
      if (index->size() < coordIndex.size()) {
        return fail(message(Error::indexShape, {indexName, std::to_string(index->size()) + " values for " +
                                                               std::to_string(coordIndex.size()) + " in coordIndex"}));
      }
      // The fast pass usually settles it; the loop below runs only to name the first differing
      // position.
      if (sameEnds(coordIndex, *index)) return true;
      for (std::size_t i = 0; i < coordIndex.size(); ++i) {
        if ((coordIndex[i] == -1) != ((*index)[i] == -1)) {
          return fail(message(Error::indexShape, {indexName, "-1 at position " + std::to_string(i) + " in one but not the other"}));
        }
      }
      return true;
    }
    // With no index, coordIndex itself indexes the attribute's values.
    if (*perVertex) return inRange(coordIndex, "coordIndex", *count, nodeType);
    // Per face with no index, values are taken one per face in order. For example, 3 faces with 2
    // colors fails with "2 values for 3 faces".
    if (*count < parts) {
      return fail(message(Error::indexShape, {std::string(nodeType), std::to_string(*count) + " values for " +
                                                                     std::to_string(parts) + " faces"}));
    }
    return true;
  }
};

}  // namespace

std::string checkIndexedGeometry(const V2L_Node& node, std::span<const IndexSummary> summaries) {
  const std::string_view type = node.type().name().view();
  // Any other node type gets only the coordinate and color checks.
  const bool faces = type == "IndexedFaceSet";
  const Std_List<std::int32_t>* coordIndex = knownIndex(node, "coordIndex");
  // Without a known coordIndex there is nothing to measure the other lists against.
  if (!coordIndex || !known(node, "coordIndex")) return {};
  Checker c{node, *coordIndex, summaries, 0, {}};
  // A face or polyline ends at each -1, and at the end of the list.
  if (const IndexSummary* s = c.summary(*coordIndex)) {
    // A last part with no closing -1 still counts. For example, {0,1,2,-1,2,3,4} has 1 end and
    // gives 2 parts; an empty list gives 0.
    c.parts = s->ends + (!coordIndex->empty() && coordIndex->back() != -1);
  } else {
    for (std::size_t i = 0; i < coordIndex->size(); ++i) {
      if ((*coordIndex)[i] == -1 || i + 1 == coordIndex->size()) ++c.parts;
    }
  }
  const std::optional<std::size_t> points = attributeCount(node, "coord", "Coordinate", "point");
  if (points && !c.inRange(*coordIndex, "coordIndex", *points, "Coordinate")) return c.error;
  if (!c.attribute("color", "Color", "color", "colorIndex", knownBool(node, "colorPerVertex"))) return c.error;
  if (faces) {
    if (!c.attribute("normal", "Normal", "vector", "normalIndex", knownBool(node, "normalPerVertex"))) return c.error;
    // Texture coordinates are always per vertex, so the flag is fixed to true.
    if (!c.attribute("texCoord", "TextureCoordinate", "point", "texCoordIndex", true)) return c.error;
  }
  return {};
}

}  // namespace v2l
