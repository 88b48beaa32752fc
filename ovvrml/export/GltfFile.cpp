// The glTF files: the model's JSON as tinygltf serializes it, and the .glb
// container around it and the buffer's bytes.
#include "export/internal/GltfModel.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cstdint>
#include <limits>
#include <sstream>
#include <stdexcept>

namespace ovvrml::exporting {

std::string gltfJson(const tinygltf::Model& model, std::size_t bytes, const std::string& uri, int indent) {
  // tinygltf takes a buffer's byteLength from the data it holds, and for a
  // .glb copies that data whole first: the model holds none, and its text
  // gets the length (and the .bin's name) afterwards.
  std::ostringstream text;
  tinygltf::TinyGLTF writer;
  if (!writer.WriteGltfSceneToStream(&model, text, false, false))
    throw std::runtime_error("tinygltf cannot serialize the model");
  nlohmann::json document = nlohmann::json::parse(text.str());
  if (!model.buffers.empty()) {
    nlohmann::json& buffer = document.at("buffers").at(0);
    buffer["byteLength"] = bytes;
    // With no data tinygltf writes an empty data URI.
    if (uri.empty())
      buffer.erase("uri");
    else
      buffer["uri"] = uri;
  }
  return document.dump(indent);
}

namespace {

void putWord(std::string& out, std::uint32_t word) {
  // Little-endian, whatever the machine.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((word >> shift) & 0xffu));
}

std::size_t padded(std::size_t size) { return (size + 3) & ~std::size_t{3}; }

}  // namespace

std::string writeGlb(std::ostream& out, std::string_view json, std::span<const unsigned char> bin) {
  constexpr std::uint32_t magic = 0x46546C67;  // "glTF"
  constexpr std::uint32_t jsonChunk = 0x4E4F534A;  // "JSON"
  constexpr std::uint32_t binChunk = 0x004E4942;  // "BIN\0"
  const std::size_t jsonLength = padded(json.size());
  const std::size_t binLength = padded(bin.size());
  const std::size_t total = 12 + 8 + jsonLength + (bin.empty() ? 0 : 8 + binLength);
  if (total > std::numeric_limits<std::uint32_t>::max())
    return "too large for a .glb (" + std::to_string(total) + " bytes; 4 GB at most)";

  std::string head;
  head.reserve(12 + 8 + jsonLength + 8);
  putWord(head, magic);
  putWord(head, 2);  // version
  putWord(head, static_cast<std::uint32_t>(total));
  putWord(head, static_cast<std::uint32_t>(jsonLength));
  putWord(head, jsonChunk);
  head.append(json);
  head.append(jsonLength - json.size(), ' ');
  if (!bin.empty()) {
    putWord(head, static_cast<std::uint32_t>(binLength));
    putWord(head, binChunk);
  }
  out.write(head.data(), static_cast<std::streamsize>(head.size()));
  if (!bin.empty()) {
    // Straight from the buffer: no copy of it.
    out.write(reinterpret_cast<const char*>(bin.data()), static_cast<std::streamsize>(bin.size()));
    constexpr std::array<char, 3> zeros{};
    out.write(zeros.data(), static_cast<std::streamsize>(binLength - bin.size()));
  }
  if (!out.flush()) return "cannot be written";
  return {};
}

}  // namespace ovvrml::exporting
