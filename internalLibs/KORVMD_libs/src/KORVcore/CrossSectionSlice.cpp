/*
 * Computes the wetted geometry of a straight slice between two nodes for a given water level:
 * fully wet, wet from the lower node up to the waterline, or dry. computeWidth must run once the
 * nodes are set, because area, perimeter and width rely on the stored width, whose initial -1
 * counts as a narrow slice. The mean depth needs the nodes alone.
 */
#include "KORVcore/CrossSectionSlice.h"

#include "KorvException.h"

#include <cmath>

namespace Korvella {

namespace {
constexpr double narrowWidth = 0.001;  // [m]: narrower slices count as a vertical wall
}

void CrossSectionSlice::computeWidth() {
  width_ = rightPoint_->y - leftPoint_->y;
  widthSquared_ = width_ * width_;
  KORV_ASSERT(width_ >= 0.0, "KORVcore/CrossSectionSlice",
              "width of a cross-section slice is negative!");
}

double CrossSectionSlice::getMeanBottomElevation() const {
  return (leftPoint_->z + rightPoint_->z) / 2.0;
}

double CrossSectionSlice::getSideSlope() const {
  return width_ > narrowWidth ? (rightPoint_->z - leftPoint_->z) / width_ : 1000.0;
}

double CrossSectionSlice::getWettedArea(double z) const {
  if (width_ <= narrowWidth) return 0.0;
  const double zL = leftPoint_->z;
  const double zR = rightPoint_->z;
  const double s = (zR - zL) / width_;
  if (z >= zL && z >= zR) return ((z - zR) + (z - zL)) * width_ / 2.0;
  // The wet part is a triangle of height z - zL and width (z - zL) / |s|. With zL = 1, zR = 3, a
  // width of 4 and z = 2, the slope is 0.5 and the area 1. A level bed never gets here, so the
  // slope is not zero.
  if (z >= zL && z < zR) return (z - zL) * (z - zL) / std::fabs(s) / 2.0;
  if (z <= zL && z >= zR) return (z - zR) * (z - zR) / std::fabs(getSideSlope()) / 2.0;
  return 0.0;
}

double CrossSectionSlice::getWettedPerimeter(double z) const {
  const double zL = leftPoint_->z;
  const double zR = rightPoint_->z;
  const bool wall = width_ <= narrowWidth;
  if (z > zL && z > zR)
    return wall ? std::fabs(zL - zR) : std::sqrt((zL - zR) * (zL - zR) + widthSquared_);
  if (z > zL || z > zR) {  // wet on one side only
    const double dz = z > zL ? z - zL : z - zR;
    if (wall) return dz;
    const double s = (zR - zL) / width_;
    // The wetted bed is the hypotenuse over the depth dz and the horizontal reach dz / s. A dz of
    // 1 and a slope of 0.5 give the root of 5, about 2.24.
    return std::sqrt(dz * dz + (dz / s) * (dz / s));
  }
  return 0.0;
}

double CrossSectionSlice::getWettedWidth(double z) const {
  if (width_ < narrowWidth) return 0.0;
  const double zL = leftPoint_->z;
  const double zR = rightPoint_->z;
  const double s = std::fabs((zR - zL) / width_);
  if (z > zL && z > zR) return width_;
  if (z > zL && zR > z) return (z - zL) / s;
  if (zL > z && z > zR) return (z - zR) / s;
  return 0.0;
}

double CrossSectionSlice::getMeanWettedDepth(double z) const {
  const double zL = leftPoint_->z;
  const double zR = rightPoint_->z;
  if (z > zL && z > zR) return ((z - zR) + (z - zL)) / 2.0;
  // Half the depth at the lower node is the mean over the wetted part, not over the whole slice. A
  // depth of 1 gives 0.5, which times a wetted width of 2 is the triangle's area of 1.
  if (z > zL && zR > z) return (z - zL) / 2.0;
  if (zL > z && z > zR) return (z - zR) / 2.0;
  return 0.0;
}

void CrossSectionSlice::print(std::ostream& out) const {
  out << "width_ = " << width_ << '\n'
      << "isMainChannel_ = " << isMainChannel_ << '\n'
      << "channelTypeSet_ = " << channelTypeSet_ << '\n'
      << "bottom_ = " << bottom_ << '\n'
      << "flownThrough_ = " << flownThrough_ << '\n'
      << "kValue_ = " << kValue_ << '\n'
      << "leftPoint_[0] = " << leftPoint_->x << '\n'
      << "leftPoint_[1] = " << leftPoint_->y << '\n'
      << "leftPoint_[2] = " << leftPoint_->z << '\n'
      << "rightPoint_[0] = " << rightPoint_->x << '\n'
      << "rightPoint_[1] = " << rightPoint_->y << '\n'
      << "rightPoint_[2] = " << rightPoint_->z << '\n'
      << "activ_ = " << activ_ << '\n';
}

}  // namespace Korvella
