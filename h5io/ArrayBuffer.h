// ArrayBuffer: a dense, row-major two-dimensional table that the layer reads datasets into, and
// ArrayVariant, which holds the buffer of whichever element type a read delivered.
//
// The buffer owns its elements (zero-filled at construction) and frees them when it goes; it
// can be moved, not copied. takeData() hands the elements over to a new owner, which frees them
// with std::free (the parallel-loop runtime takes arrays this way).
#pragma once

#include "h5io/Exceptions.h"

#include <array>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>
#include <variant>
#include <vector>

namespace h5io {

using Dimensions = std::vector<std::uint64_t>;

template <typename T>
class ArrayBuffer {
public:
  // Requires exactly two dimensions (InvalidDataDimension otherwise).
  explicit ArrayBuffer(const Dimensions& dimensions) {
    if (dimensions.size() != 2) throw InvalidDataDimension();
    dims_ = {dimensions[0], dimensions[1]};
    count_ = dims_[0] * dims_[1];
    if (count_ > 0) {
      data_ = static_cast<T*>(std::calloc(count_, sizeof(T)));
      if (!data_) throw std::bad_alloc();
    }
  }
  ArrayBuffer(ArrayBuffer&& other) noexcept
      : dims_(other.dims_), count_(other.count_), data_(std::exchange(other.data_, nullptr)) {}
  ArrayBuffer& operator=(ArrayBuffer&& other) noexcept {
    std::swap(dims_, other.dims_);
    std::swap(count_, other.count_);
    std::swap(data_, other.data_);
    return *this;
  }
  ArrayBuffer(const ArrayBuffer&) = delete;
  ArrayBuffer& operator=(const ArrayBuffer&) = delete;
  ~ArrayBuffer() { std::free(data_); }

  const std::array<std::uint64_t, 2>& dims() const { return dims_; }
  std::uint64_t count() const { return count_; }
  T* data() { return data_; }
  const T* data() const { return data_; }

  // Element (row, column); OutOfBoundsAccess when either index is outside its dimension.
  T& at(std::uint64_t row, std::uint64_t column) { return data_[offset(row, column)]; }
  const T& at(std::uint64_t row, std::uint64_t column) const { return data_[offset(row, column)]; }

  // Gives up ownership of the elements; the caller frees them with std::free.
  T* takeData() { return std::exchange(data_, nullptr); }

private:
  std::uint64_t offset(std::uint64_t row, std::uint64_t column) const {
    if (row >= dims_[0] || column >= dims_[1] || !data_) throw OutOfBoundsAccess();
    return row * dims_[1] + column;
  }

  std::array<std::uint64_t, 2> dims_{0, 0};
  std::uint64_t count_ = 0;
  T* data_ = nullptr;
};

// The alternative's index equals the DataType code.
using ArrayVariant =
    std::variant<ArrayBuffer<std::int32_t>, ArrayBuffer<float>, ArrayBuffer<double>>;

}  // namespace h5io
