#pragma once
// Value objects of the vector, colour, rotation and image field kinds.
//
// VRML97 defines the vector kinds as single precision, so the components are
// stored as float; the accessors answer doubles.

#include <array>
#include <cstddef>
#include <cstdint>

// N single-precision components; the named classes below give them names.
template <std::size_t N>
class V2L_FloatTuple {
public:
  static constexpr std::size_t size = N;

  constexpr V2L_FloatTuple() = default;
  constexpr explicit V2L_FloatTuple(const std::array<float, N>& v) : v_(v) {}

  constexpr double operator[](std::size_t i) const { return v_[i]; }
  constexpr const float* data() const { return v_.data(); }
  friend constexpr bool operator==(const V2L_FloatTuple&, const V2L_FloatTuple&) = default;

protected:
  std::array<float, N> v_{};
};

class V2L_SFColor : public V2L_FloatTuple<3> {
public:
  using V2L_FloatTuple::V2L_FloatTuple;
  constexpr V2L_SFColor(float r, float g, float b) : V2L_FloatTuple({r, g, b}) {}
  constexpr double red() const { return v_[0]; }
  constexpr double green() const { return v_[1]; }
  constexpr double blue() const { return v_[2]; }
};

class V2L_SFVec2f : public V2L_FloatTuple<2> {
public:
  using V2L_FloatTuple::V2L_FloatTuple;
  constexpr V2L_SFVec2f(float x, float y) : V2L_FloatTuple({x, y}) {}
  constexpr double x() const { return v_[0]; }
  constexpr double y() const { return v_[1]; }
};

class V2L_SFVec3f : public V2L_FloatTuple<3> {
public:
  using V2L_FloatTuple::V2L_FloatTuple;
  constexpr V2L_SFVec3f(float x, float y, float z) : V2L_FloatTuple({x, y, z}) {}
  constexpr double x() const { return v_[0]; }
  constexpr double y() const { return v_[1]; }
  constexpr double z() const { return v_[2]; }
};

// An axis (x, y, z) and an angle in radians, as written in the file.
class V2L_SFRotation : public V2L_FloatTuple<4> {
public:
  using V2L_FloatTuple::V2L_FloatTuple;
  constexpr V2L_SFRotation(float x, float y, float z, float angle) : V2L_FloatTuple({x, y, z, angle}) {}
  constexpr double x() const { return v_[0]; }
  constexpr double y() const { return v_[1]; }
  constexpr double z() const { return v_[2]; }
  constexpr double angle() const { return v_[3]; }
};

// An uncompressed image: width * height pixels of bytesPerPixel (0 to 4)
// components each, rows from the bottom up as in the file; each pixel's
// components in file order (for example red, green, blue, alpha).
class V2L_SFImage {
public:
  constexpr V2L_SFImage() = default;
  constexpr V2L_SFImage(std::int16_t width, std::int16_t height, int bytesPerPixel, const unsigned char* bytes)
      : bytes_(bytes), width_(width), height_(height), bytesPerPixel_(bytesPerPixel) {}

  constexpr std::int16_t width() const { return width_; }
  constexpr std::int16_t height() const { return height_; }
  constexpr int bytesPerPixel() const { return bytesPerPixel_; }
  // width() * height() * bytesPerPixel() bytes; null for an empty image.
  constexpr const unsigned char* bytes() const { return bytes_; }
  constexpr std::size_t byteCount() const {
    return static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) *
           static_cast<std::size_t>(bytesPerPixel_);
  }

private:
  const unsigned char* bytes_ = nullptr;
  std::int16_t width_ = 0;
  std::int16_t height_ = 0;
  int bytesPerPixel_ = 0;
};
