/*
 * Derives class bounds and characteristic values of a grain mixture from the diameters in the
 * sediment parameters and the fractions the mixture itself holds, paired by index. Most of the
 * statistics pass through checkedClassCount, which asserts that both exist and limits the loops to
 * the indices they share. With a single grain class the fractions do not matter, and its diameter
 * or a zero spread is returned directly.
 */
#include "KORVcore/GrainMixture.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"
#include "physics/Hiding.h"

#include <algorithm>
#include <cmath>

namespace Korvella {

namespace {

const double ln2 = std::log(2.0);

}  // namespace

// Sets each bound halfway to the neighbouring diameter and mirrors the one neighbour's distance at
// both ends. Diameters 1, 2 and 4 give the classes 0.5 to 1.5, 1.5 to 3 and 3 to 5. The classes
// must be in ascending order, and fewer than two are left unchanged.
void GrainClass::computeClassBounds(std::vector<GrainClass>& classes) {
  const std::size_t n = classes.size();
  if (n < 2) return;
  for (std::size_t i = 0; i < n; ++i) {
    const double d = classes[i].diameter_;
    const double below = i == 0 ? classes[1].diameter_ - d : d - classes[i - 1].diameter_;
    const double above = i + 1 == n ? d - classes[n - 2].diameter_ : classes[i + 1].diameter_ - d;
    classes[i].lowerBound_ = d - 0.5 * below;
    classes[i].upperBound_ = d + 0.5 * above;
  }
}

std::size_t GrainMixture::checkedClassCount() const {
  KORV_ASSERT(sedParams_ != nullptr, "KORVcore/GrainMixture",
              "GrainMixture has no SedimentParameters object assigned!");
  KORV_ASSERT(sedParams_->getNumGrainClasses() > 0, "KORVcore/GrainMixture", "");
  KORV_ASSERT(this->size() > 0, "KORVcore/GrainMixture", "");
  return std::min(sedParams_->getNumGrainClasses(), size());
}

double GrainMixture::getCharacteristicDiameter(double p) const {
  const std::size_t n = checkedClassCount();
  if (sedParams_->getNumGrainClasses() == 1) return sedParams_->getGrainDiameter(0);
  double below = (*this)[0];
  if (p < below) return sedParams_->getGrainDiameter(0);
  for (std::size_t i = 1; i < n; ++i) {
    const double above = below + (*this)[i];
    // Interpolates in the cumulative fractions. For diameters 1, 2, 4 with fractions 0.2, 0.5, 0.3
    // and p = 0.5, the sum passes from 0.2 to 0.7, which gives 1.6. An empty class leaves below
    // equal to above and cannot match, so the division is never by zero.
    if (below <= p && p < above) {
      const double dLow = sedParams_->getGrainDiameter(i - 1);
      const double dHigh = sedParams_->getGrainDiameter(i);
      return dLow + (dHigh - dLow) * (p - below) / (above - below);
    }
    below = above;
  }
  // A p at or above the sum of the fractions gets the last class's diameter.
  return sedParams_->getGrainDiameter(n - 1);
}

double GrainMixture::getCharacteristicDiameterOrNone(double p) const {
  // Called for its assertions, since hasMaterial answers false without parameters instead of
  // failing.
  checkedClassCount();
  return hasMaterial() ? getCharacteristicDiameter(p) : -1.0;
}

bool GrainMixture::hasMaterial() const {
  const std::size_t n = sedParams_ == nullptr ? 0 : std::min(sedParams_->getNumGrainClasses(), size());
  double sum = 0.0;
  for (std::size_t i = 0; i < n; ++i) sum += (*this)[i];
  return sum >= 1e-15;
}

double GrainMixture::getMeanDiameter() const {
  const std::size_t n = checkedClassCount();
  if (sedParams_->getNumGrainClasses() == 1) return sedParams_->getGrainDiameter(0);
  double mean = 0.0;
  // The sum is not divided by the total of the fractions, so it is a mean only if they add up to
  // 1.
  for (std::size_t i = 0; i < n; ++i) mean += sedParams_->getGrainDiameter(i) * (*this)[i];
  return mean;
}

double GrainMixture::getGeometricMeanDiameter() const {
  const std::size_t n = checkedClassCount();
  if (sedParams_->getNumGrainClasses() == 1) return sedParams_->getGrainDiameter(0);
  return physics::geometricMeanDiameter<double>(static_cast<int>(n), diameterOf(), fractionOf());
}

// The spread is in powers of two around meanDiameter, which must be positive. Diameters 1 and 4
// with fractions of 0.5 each around a mean of 2 lie one step below and above, which gives 1.
double GrainMixture::calcStdDevMixture(const double& meanDiameter) const {
  const std::size_t n = checkedClassCount();
  if (sedParams_->getNumGrainClasses() == 1) return 0.0;
  double s = 0.0;
  for (std::size_t i = 0; i < n; ++i) {
    const double log2Ratio = std::log(sedParams_->getGrainDiameter(i) / meanDiameter) / ln2;
    s += (*this)[i] * log2Ratio * log2Ratio;
  }
  KORV_ASSERT(s >= 0.0, "KORVcore/GrainMixture",
              "failure in calcStdDevMixture. stdDev < 0. stdDev = " + KORVtools::toString(s));
  return std::sqrt(s);
}

double GrainMixture::getSandFraction() const {
  // Missing parameters give 0 here instead of an assertion.
  if (sedParams_ == nullptr || sedParams_->getNumGrainClasses() == 0) return 0.0;
  const std::size_t n = std::min(sedParams_->getNumGrainClasses(), size());
  return physics::sandFraction<double>(static_cast<int>(n), diameterOf(), fractionOf());
}

}  // namespace Korvella
