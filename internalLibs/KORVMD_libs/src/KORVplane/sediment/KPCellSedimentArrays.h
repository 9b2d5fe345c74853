// CellSedimentArrays: the bed load's per-cell values of a plane region in one array each, the
// cells' runs one after the other in the order the cells take them (CellSediment's slices):
// per corner the bed-load vectors of every grain class, their sum and the area weight; per cell
// and class the capacity, the critical Shields value and the share in suspension. Sized once
// for every corner and cell of the region, so a slice stays where it is.
#pragma once

#include "KORVcore/KorvVector.h"
#include "KorvException.h"

#include <cstddef>
#include <vector>

namespace KorvPlane {

// A cell's run of values in one of the region's arrays.
template <typename T>
class Slice {
public:
  Slice() = default;
  Slice(T* first, std::size_t size) : first_(first), size_(size) {}

  T& operator[](std::size_t i) const {
    KORV_DEBUG_ASSERT(i < size_, "KORVplane/KPCellSedimentArrays", "Index too high.");
    return first_[i];
  }
  T& at(std::size_t i) const {
    KORV_ASSERT(i < size_, "KORVplane/KPCellSedimentArrays", "Index too high.");
    return first_[i];
  }
  std::size_t size() const { return size_; }
  T* begin() const { return first_; }
  T* end() const { return first_ + size_; }

private:
  T* first_ = nullptr;
  std::size_t size_ = 0;
};

class CellSedimentArrays {
public:
  // corners: the corners of all cells together; cells; classes: the grain classes.
  CellSedimentArrays(std::size_t corners, std::size_t cells, std::size_t classes);

  std::size_t getNumClasses() const { return classes_; }
  // The next cell's runs: its corners' class vectors (corners x classes), sums and area
  // weights, and its classes' values. Taking more than the arrays were sized for is a failed
  // internal condition.
  Slice<Korvella::Vector2> takeClassVectors(std::size_t corners);
  Slice<Korvella::Vector2> takeTotalVectors(std::size_t corners);
  Slice<double> takeAreaWeights(std::size_t corners);
  Slice<double> takeClassValues();

private:
  template <typename T>
  Slice<T> take(std::vector<T>& values, std::size_t& used, std::size_t count);

  std::size_t classes_;
  std::vector<Korvella::Vector2> classVectors_, totalVectors_;
  std::vector<double> areaWeights_;
  std::vector<double> classValues_;  // capacity, critical Shields value, share in suspension
  std::size_t classVectorsUsed_ = 0, totalVectorsUsed_ = 0, areaWeightsUsed_ = 0, classValuesUsed_ = 0;
};

}  // namespace KorvPlane
