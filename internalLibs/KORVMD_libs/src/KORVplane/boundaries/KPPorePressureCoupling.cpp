/*
 * Carries the state of a subsurface lattice into the plane's cells at each exchange. The
 * constructor makes sure that every cell has a subsurface state to write to; updatePorePressures
 * then stores the field and the lattice, which waterContent reads, and turns each cell's mean
 * water content into a pressure through the retention curve. The storing must therefore come
 * before the loop over the cells.
 */
#include "KORVplane/boundaries/KPPorePressureCoupling.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVroot/RetentionCurve.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

[[noreturn]] void failCell(const Element& cell, const std::string& what) {
  korv::fail("Pore-pressure coupling: the element # " + std::to_string(cell.getExternIdx()) + " " + what);
}

// A column's node index, or an error naming the cell whose column lies outside the lattice.
std::size_t checkedIndex(std::size_t index, std::size_t size, const Element& cell) {
  if (index >= size) failCell(cell, "has a lattice column outside the subsurface lattice.");
  return index;
}

}  // namespace

// Existing subsurface states are kept; only cells without one get a new one, which
// updatePorePressures later requires of every cell.
BoundaryPorePressureCoupling::BoundaryPorePressureCoupling(double hMin, RiemSolver* riemannSolver, Grid& grid,
                                                           SedParameters* sedParameters)
    : Boundary(hMin, riemannSolver), grid_(&grid), sedParameters_(sedParameters) {
  type_ = 0;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    Element& cell = grid.getElement(c);
    if (!cell.isSubSurfaceFlow()) cell.setSubSurface(std::make_unique<TmpVarElemSubsurface>());
  }
}

double BoundaryPorePressureCoupling::waterContent(const Element& cell, const std::vector<LatticeColumn>& columns) const {
  const SubsurfaceLattice& lattice = *lattice_;
  const double dx = lattice.getSpacing();
  const std::size_t nz = lattice.getZSize();
  const double height = (cell.getCenter().z - lattice.getLowestElevation()) / dx;
  // Written as a negation so that a NaN height fails too; a negative one must not reach the cast
  // to an unsigned index.
  if (!(height >= 0.0)) failCell(cell, "lies below the lowest layer of the subsurface lattice.");
  std::size_t zz = static_cast<std::size_t>(height);
  // Layer 0 is never the centre layer, and a bed above the lattice takes the top layer. The
  // assertion below holds only for a lattice of at least two layers.
  if (zz == 0) zz = 1;
  zz = std::min(zz, nz - 1);
  KORV_ASSERT(zz > 0 && zz < nz, "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
  // Near the ends a neighbour falls back to zz, which then counts twice. A bed at 1.27 over a
  // lowest elevation of 1.0 with spacing 0.1 gives height 2.7 and zz 2; with ten layers the mean
  // takes layers 2, 2 and 3.
  const std::size_t lower = zz <= 2 ? zz : zz - 1;
  const std::size_t upper = zz + 2 < nz ? zz + 1 : zz;
  const LatticeField& field = flowVariables_;
  double sum = 0.0;
  int count = 0;
  for (const LatticeColumn& column : columns) {
    // The index is used in both the lattice and the field, so it must fit the smaller of the two.
    const std::size_t i = checkedIndex(column.i, std::min(lattice.getXSize(), field.xSize), cell);
    const std::size_t j = checkedIndex(column.j, std::min(lattice.getYSize(), field.ySize), cell);
    for (const std::size_t layer : {zz, lower, upper}) {
      if (layer >= field.zSize || lattice.isSolidOrBoundary(i, j, layer)) continue;
      // Layers run fastest, then j, then i: with ySize 4 and zSize 10, column (1, 2) at layer 3 is
      // value 63.
      const double value = field.values[(i * field.ySize + j) * field.zSize + layer];
      // Negative values and NaN are left out of both the sum and the count, so they do not pull
      // the mean down.
      if (value >= 0.0) {
        sum += value;
        ++count;
      }
    }
  }
  // Without a single usable value the cell counts as dry, with content 0.
  return count > 0 ? std::min(1.0, sum / count) : 0.0;
}

void BoundaryPorePressureCoupling::updatePorePressures(const LatticeField* flowVariables,
                                                       const SubsurfaceLattice* lattice,
                                                       const ElementColumns& columns,
                                                       const Korvella::RetentionCurve& retention) {
  KORV_ASSERT(flowVariables != nullptr && flowVariables->values != nullptr,
              "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
  KORV_ASSERT(lattice != nullptr, "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
  flowVariables_ = *flowVariables;
  lattice_ = lattice;
  if (sedParameters_ != nullptr) sedParameters_->setSubsurfaceRetentionCurve(&retention);
  const Korvella::Settings& settings = Korvella::getSettings();
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    Element& cell = grid_->getElement(c);
    KORV_ASSERT(cell.isSubSurfaceFlow(), "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
    TmpVarElemSubsurface& subsurface = cell.getSubSurface();
    // -100 lies outside the valid range 0 to 1 and stays, with zero pressure, in cells that have
    // no lattice column, so values of an earlier exchange do not linger.
    subsurface.theta_ = -100.0;
    subsurface.porePressure_ = 0.0;
    const auto entry = columns.find(&cell);
    if (entry == columns.end()) continue;
    if (entry->second.empty()) {
      Korvella::getMessageReporter().report(1, "Element has no associated LBM-cell. This should not happen?");
      continue;
    }
    const double theta = waterContent(cell, entry->second);
    // Only the first column's head is examined, whereas the water content averages over all
    // columns.
    const double hs = entry->second.front().hs;
    // Saturation is just reported; the pressure is still computed below.
    if (hs >= 0.0) {
      std::ostringstream text;
      text << "Pore-pressure coupling: the lattice column under the element # " << cell.getExternIdx()
           << " is saturated (hs = " << hs << ").";
      Korvella::getMessageReporter().report(2, text.str());
    } else {
      KORV_ASSERT(std::fabs(hs) < 0.3, "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "hs = " + std::to_string(hs));
    }
    KORV_ASSERT(theta >= 0.0 && theta <= 1.0, "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
    subsurface.theta_ = theta;
    const double pressure = retention.getPressureHead(theta) * settings.density * settings.gravity;
    // This must precede the clamp, where std::min would turn a NaN into 1e6 and hide it.
    KORV_ASSERT(!std::isnan(pressure), "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "porePressure = " + std::to_string(pressure) + " theta = " + std::to_string(theta));
    // A head of -2 with density 1000 and gravity 9.81 gives -19620 and passes unchanged; a head of
    // 150 would give 1471500 and is cut to 1e6.
    subsurface.porePressure_ = std::max(-1e6, std::min(1e6, pressure));
  }
}

void BoundaryPorePressureCoupling::updatePorePressures(const Korvella::SubsurfaceDepthsBoundary& subsurface) {
  const Korvella::RetentionCurve* curve = subsurface.getRetentionCurve();
  KORV_ASSERT(curve != nullptr, "KORVplane/boundaries/KPBoundaryPorePressuresCoupling", "");
  const LatticeField contents = subsurface.getWaterContents();
  updatePorePressures(&contents, &subsurface.getLattice(), subsurface.getElementColumns(), *curve);
}

}  // namespace KorvPlane
