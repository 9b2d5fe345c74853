// BoundedList: a list of at most N values kept inside its owner (no heap block), for the few
// corners, edges and neighbours of a mesh cell. Appending beyond N is a failed internal
// condition.
#pragma once

#include "KorvException.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace Korvella {

template <class T, std::size_t N> class BoundedList {
public:
  void push_back(const T& value) {
    KORV_ASSERT(size_ < N, "KORVcore/BoundedList", "a list of at most " + std::to_string(N) + " entries is full");
    values_[size_++] = value;
  }
  void clear() { size_ = 0; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T& operator[](std::size_t i) { return values_[i]; }
  const T& operator[](std::size_t i) const { return values_[i]; }
  T& front() { return values_[0]; }
  const T& front() const { return values_[0]; }
  T* begin() { return values_.data(); }
  T* end() { return values_.data() + size_; }
  const T* begin() const { return values_.data(); }
  const T* end() const { return values_.data() + size_; }

private:
  std::array<T, N> values_{};
  std::uint8_t size_ = 0;
};

}  // namespace Korvella
