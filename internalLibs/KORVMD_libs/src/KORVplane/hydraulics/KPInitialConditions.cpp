/*
 * Gives every cell its depth, velocities and wetting before the first step, either dry throughout
 * or looked up by material index. Both ways go through setState, which writes the cell's current
 * and start-of-step states together. Where saturations are given, a second loop over the cells
 * fills their subsurface values from the bed elevation and the retention curve.
 */
#include "KORVplane/hydraulics/KPInitialConditions.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/RetentionCurve.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <sstream>

namespace KorvPlane {

// The states are set first, because the corner test reads the water surface from the start state.
// A cell without depth is not fully wet, whatever its corners.
void InitialConditions::setState(Element& cell, double h, double u, double v) {
  setStateAt(cell.consVar_, cell.startState(), h, u, v, cell.getCenter().z);
  cell.setFullyWet(h > 0.0 && cell.allNodesWet(cell.startState().wse_, 0.0));
}

void InitialDry::apply() {
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) setState(grid_->getElement(c), 0.0, 0.0, 0.0);
}

InitialIndex::InitialIndex(Grid& grid, double hMin, const KORVparse::IRic2d& initial,
                           const SedParameters* sedParameters)
    : InitialConditions(grid, hMin), indices_(initial.index_), levels_(initial.wse_), u_(initial.u_),
      v_(initial.v_), depths_(initial.h_), depthsGiven_(initial.wse_.empty()),
      saturationsGiven_(!initial.saturation.empty() && !initial.zSaturation.empty()),
      sedParameters_(sedParameters) {
  // A list that is present must hold exactly the lower and the upper value. One list without the
  // other passes these checks but leaves the saturations unused.
  if (!initial.saturation.empty())
    KORV_ASSERT(initial.saturation.size() == 2, "KORVplane/hydraulics/KPInitialConditions", "");
  if (!initial.zSaturation.empty())
    KORV_ASSERT(initial.zSaturation.size() == 2, "KORVplane/hydraulics/KPInitialConditions", "");
  if (saturationsGiven_) {
    saturationLower_ = initial.saturation[0];
    saturationUpper_ = initial.saturation[1];
    zLower_ = initial.zSaturation[0];
    zUpper_ = initial.zSaturation[1];
  }
}

void InitialIndex::apply() {
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    Element& cell = grid_->getElement(c);
    const auto found = std::find(indices_.begin(), indices_.end(), cell.materialIndex_);
    // The search stops at the first match, and its position picks the entry from all the parallel
    // lists.
    if (found == indices_.end()) {
      std::ostringstream text;
      text << "No initial condition of type index could be found for element nr# " << cell.getExternIdx()
           << " with material index# " << cell.materialIndex_ << " !";
      Korvella::getMessageReporter().report(1, text.str());
      // If the report returns, the cell keeps the state it had and the loop goes on to the next
      // one.
      continue;
    }
    const auto j = static_cast<std::size_t>(found - indices_.begin());
    // The block's check makes the lists as long as the indices.
    double h = depthsGiven_ ? depths_.at(j) : levels_.at(j) - cell.getCenter().z;
    // A depth equal to h_min also becomes 0, in line with the wet test h > h_min elsewhere. A
    // level below the bed, say 10.0 over 10.5, gives -0.5 and ends here as well.
    if (h < hMin_ + 1e-15) h = 0.0;
    setState(cell, h, u_.at(j), v_.at(j));
  }
  if (saturationsGiven_) applySaturation();
}

void InitialIndex::applySaturation() {
  const char* unit = "KORVplane/hydraulics/KPInitialConditions";
  KORV_ASSERT(sedParameters_ != nullptr, unit, "");
  const Korvella::RetentionCurve* curve = sedParameters_->getRetentionCurve();
  KORV_ASSERT(curve != nullptr, unit, "sedParameters_->getRetentionCurve() != nullptr");
  const Korvella::Settings& settings = Korvella::getSettings();
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    Element& cell = grid_->getElement(c);
    // Must come before getSubSurface below; a cell that already has subsurface flow keeps its
    // object.
    if (!cell.isSubSurfaceFlow()) cell.setSubSurface(std::make_unique<TmpVarElemSubsurface>());
    const double z = cell.getCenter().z;
    double s = saturationUpper_;
    // Constant outside the two elevations, linear between them: with 1.0 at 0 m and 0.2 at 10 m, a
    // bed at 2.5 m gets 1.0 - 0.25 * 0.8 = 0.8. Equal elevations never reach the division.
    if (z <= zLower_)
      s = saturationLower_;
    else if (z < zUpper_)
      s = saturationLower_ + (z - zLower_) / (zUpper_ - zLower_) * (saturationUpper_ - saturationLower_);
    const double pressure = curve->getPressureHead(s) * settings.density * settings.gravity;
    // A pressure that is no number fails this check too. Magnitudes between 1e9 and 1e10 pass and
    // are cut to 1e9 below.
    KORV_ASSERT(std::fabs(pressure) < 1e10, unit, "porePressure = " + std::to_string(pressure));
    KORV_ASSERT(s >= 0.0 && s <= 1.0, unit, "saturation = " + std::to_string(s));
    TmpVarElemSubsurface& subsurface = cell.getSubSurface();
    subsurface.theta_ = s;
    // Bounded with its sign: a deep suction stays a suction.
    subsurface.porePressure_ = std::fabs(pressure) > 1e9 ? std::copysign(1e9, pressure) : pressure;
  }
}

}  // namespace KorvPlane
