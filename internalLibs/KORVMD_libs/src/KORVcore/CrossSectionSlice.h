// One slice of a 1D cross section: the straight piece between two neighbouring nodes, with
// its wetted area, perimeter, width and mean depth for a water-surface elevation z. The 1D and
// 2D models derive their slice classes from it and set the flags and the friction value; the
// sediment model keeps the slice's soil. Node y is the position along the cross-section line,
// z the elevation; the nodes and the soil are not owned.
#pragma once

#include "KORVcore/KorvVector.h"

#include <ostream>

namespace Korvella {

class SoilDescription;

class CrossSectionSlice {
public:
  CrossSectionSlice() = default;
  CrossSectionSlice(const CrossSectionSlice&) = default;
  CrossSectionSlice& operator=(const CrossSectionSlice&) = default;
  virtual ~CrossSectionSlice() = default;
  // One line per member ("width_ = 2", flags as 0 or 1).
  virtual void print(std::ostream& out) const;

  // Width from the nodes' positions; a negative width is an internal error (the nodes of a
  // cross section are ordered by position).
  void computeWidth();
  double getMeanBottomElevation() const;
  // (zR - zL) / width, or 1000 for a slice narrower than 1 mm.
  double getSideSlope() const;
  double getWettedArea(double z) const;
  double getWettedPerimeter(double z) const;
  double getWettedWidth(double z) const;
  double getMeanWettedDepth(double z) const;

  SoilDescription* soil_ = nullptr;
  int activ_ = 0;
  double kValue_ = -1.0;
  const Node* leftPoint_ = nullptr;
  const Node* rightPoint_ = nullptr;
  double width_ = -1.0;
  double widthSquared_ = -1.0;
  bool isMainChannel_ = true;
  bool channelTypeSet_ = false;
  bool bottom_ = true;
  bool flownThrough_ = true;
};

}  // namespace Korvella
