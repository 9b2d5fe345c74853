// GeometryDigest: a short fingerprint of the geometry a restart was computed on.
//
// Every restart kind (a plane's HDF5 and CGNS restarts, the 2D high-performance results file, a
// river chain's hydraulic and sediment restarts, a subsurface region's state) stores the digest
// of the geometry that a run continuing from it reads: the mesh or lattice its model read at
// start-up (sizes, node positions, bed, zones), or a chain's cross sections (with a moving bed
// those of the topography restart of the same time, which the continued run reads as its
// geometry). A continue computes the digest of its own geometry and refuses a restart that
// holds another one, so that a restart of a mesh 0.5 m higher or of a longer channel is never
// taken for the model's own. Restarts written before the digest existed hold none and are
// still read.
//
// The digest is FNV-1a over the bytes of the values added, in the order added; callers add the
// same values in the same order on both sides. Values are taken as they were read, so the same
// input file always gives the same digest; what a run computes from it later (a plane's moving
// bed, which its restart holds as a state) does not belong in the digest.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <type_traits>
#include <vector>

namespace korv {

// The name under which every restart kind stores the digest: an HDF5 attribute of the file's
// root, a line "geometry_digest <text>" of a text restart, a descriptor of a CGNS base.
inline constexpr const char* geometryDigestKey = "geometry_digest";

// A digest's value as sixteen lower-case hexadecimal digits, as the restarts store it.
inline std::string digestText(std::uint64_t value) {
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(value));
  return digits;
}

class GeometryDigest {
public:
  GeometryDigest& addBytes(const void* bytes, std::size_t size) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
      state_ ^= byte[i];
      state_ *= prime;
    }
    return *this;
  }

  template <typename T>
  GeometryDigest& add(T value) {
    static_assert(std::is_arithmetic_v<T>, "only numbers go into a geometry digest");
    return addBytes(&value, sizeof value);
  }

  template <typename T>
  GeometryDigest& add(const std::vector<T>& values) {
    static_assert(std::is_arithmetic_v<T>, "only numbers go into a geometry digest");
    add(static_cast<std::uint64_t>(values.size()));
    return addBytes(values.data(), values.size() * sizeof(T));
  }

  // A table of rows x columns values as stored row after row: its sizes, then its values.
  template <typename T>
  GeometryDigest& addTable(const T* values, std::uint64_t rows, std::uint64_t columns) {
    static_assert(std::is_arithmetic_v<T>, "only numbers go into a geometry digest");
    add(rows).add(columns);
    return addBytes(values, static_cast<std::size_t>(rows * columns) * sizeof(T));
  }

  std::uint64_t value() const { return state_; }

  std::string text() const { return digestText(state_); }

private:
  static constexpr std::uint64_t prime = 1099511628211ULL;
  std::uint64_t state_ = 14695981039346656037ULL;
};

}  // namespace korv
