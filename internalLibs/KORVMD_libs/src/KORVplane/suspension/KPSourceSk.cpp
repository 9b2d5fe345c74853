/*
 * Computes what a cell and the bed under it exchange of one grain class in a step, and books the
 * same amount on the bed-load elements at the cell's corners. A call of calTerms first prepares
 * the exchange rate for the class, then limits pickup by what the bed holds and deposition by what
 * the water holds. The bookings wait in the cell's own list until giveExchangesToTheBed adds them,
 * because neighbouring cells share corner elements.
 */
#include "KORVplane/suspension/KPSourceSk.h"

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/suspension/KPExchangeRate.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KORVroot/BedloadContrVol.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/suspension/KPSourceSk";

ElementV& bedloadElementOf(const Element& cell, std::size_t corner) {
  ElementV* element = cell.getNode(corner).getSedimentElement();
  KORV_ASSERT(element != nullptr, unit, "node->getSedimentElement() != nullptr");
  return *element;
}

}  // namespace

SourceSk::SourceSk(const SedParameters& parameters, std::unique_ptr<ExchangeRate> exchangeRate,
                   bool limitPickupToBedload)
    : sedParameters_(parameters), exchangeRate_(std::move(exchangeRate)), limitPickupToBedload_(limitPickupToBedload) {}

SourceSk::~SourceSk() = default;

// The results partly stay inside the exchange rate object, so this has to run for class k before
// the erosion and deposition rates of that class are asked for.
void SourceSk::prepare(std::size_t k, Element& cell, double& transportTypeFactor, double& fraction) {
  ExchangeRate& rate = *exchangeRate_;
  transportTypeFactor = rate.computeTransportTypeFactor(cell, k);
  double d90 = 0.0;
  rate.computeMixtureValues(k, fraction, d90, cell);
  rate.computeEntrainmentConcentration(d90, sedParameters_.getGrainDiameter(k), cell, k);
  rate.computeRouseNumber(k);
}

// Writes to the cell's own record only, which lets cells be worked on side by side. A positive v
// is a loss of the bed.
void SourceSk::addToBed(Element& cell, std::size_t corner, std::size_t k, double v) {
  cell.getSuspensionValues()->bedExchanges_.push_back({&bedloadElementOf(cell, corner).tmpVar_, k, v});
}

void SourceSk::giveExchangesToTheBed(Grid& grid) {
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    std::vector<BedExchange>& given = grid.getElement(c).getSuspensionValues()->bedExchanges_;
    for (const BedExchange& exchange : given) {
      // The sums are only added to here, so the caller must have sized and zeroed them before the
      // pass.
      exchange.element->suspensionRates_[exchange.k] += exchange.rate;
      exchange.element->suspensionTotal_ += exchange.rate;
    }
    // Emptying the list keeps an exchange from being added again in the next step.
    given.clear();
  }
}

void SourceSk::returnDeposition(Element& cell, std::size_t k, double v) {
  const std::size_t corners = cell.getNumNodes();
  // The positive sign undoes part of a deposition, which was booked as negative. For v = 0.4 and
  // four corners each element gets 0.1.
  for (std::size_t c = 0; c < corners; ++c) addToBed(cell, c, k, v / static_cast<double>(corners));
}

// Three corners with heights 0.3, 0.2 and 0.1 and a class fraction of 0.5 in each give ofClass
// 0.15, 0.1 and 0.05, mean 0.2 and meanOfClass 0.1.
SourceSk::Erodible SourceSk::erodibleHeights(const Element& cell, std::size_t k) const {
  const std::size_t corners = cell.getNumNodes();
  const bool oneClass = sedParameters_.getNumGrainClasses() == 1;
  Erodible erodible;
  erodible.ofClass.assign(corners, 0.0);
  for (std::size_t c = 0; c < corners; ++c) {
    const ElementV& element = bedloadElementOf(cell, c);
    const double low = oneClass ? element.getSoil().zFix_ : element.getControlVolume().getLowerBoundary();
    const double height = element.getCenter().z - low;
    erodible.ofClass[c] = oneClass ? height : height * element.getControlVolume().getMixture()[k];
    erodible.mean += height;
    erodible.meanOfClass += erodible.ofClass[c];
  }
  erodible.mean /= static_cast<double>(corners);
  erodible.meanOfClass /= static_cast<double>(corners);
  return erodible;
}

double SourceSkUpwind::calTerms(std::size_t k, Element& cell, double dt) {
  double ttf = 1.0;
  double fraction = 1.0;
  prepare(k, cell, ttf, fraction);
  const std::size_t corners = cell.getNumNodes();
  const double area = cell.getArea();
  const double cornerArea = area / static_cast<double>(corners);
  const Erodible erodible = erodibleHeights(cell, k);

  std::vector<double> pickups(corners, 0.0);
  double pickup = 0.0;
  // With no erodible height on average the pickups stay 0, while the deposition below still takes
  // place.
  if (erodible.mean > 0.0) {
    const std::vector<double>& factors = sedParameters_.getPickupFactors();
    KORV_ASSERT(k < factors.size(), unit, "This is a super error message.");
    double P = exchangeRate_->erosionRate(k, ttf, fraction) * factors[k];
    KORV_ASSERT(P >= 0.0, unit, "Error: A negative Pickup rate has been calculated for Suspension. ");
    const double onePorosity = sedParameters_.getOneMinusPorosity();
    for (std::size_t c = 0; c < corners; ++c) {
      // A corner gives no more of the class than its own active layer holds.
      const double available = erodible.ofClass[c] * onePorosity * ttf;
      // With dt = 10, P = 0.002 and 0.01 available, P drops to 0.001. P lives outside the loop, so
      // a next corner with 0.05 available also gets 0.001.
      if (dt * P > available) P = available / dt;
      if (limitPickupToBedload_) {
        const Slice<double>& capacity = cell.getSediment()->capacity_;
        KORV_ASSERT(k < capacity.size(), unit, "Index too high.");
        P = std::min(P, ttf * capacity[k] / std::sqrt(area));
      }
      pickups[c] = P;
      pickup += cornerArea * P;
    }
    // The sum was weighted with equal corner areas, so this division yields the plain mean of the
    // corner rates.
    pickup /= area;
  }

  const ConsVarSusp& state = *cell.getSuspendedState();
  double D = exchangeRate_->depositionRate(k, state.getGrainConcentrationOld(k));
  const double volume = state.getSuspVolume(k);
  // For an area of 10, dt = 2 and D = 0.01 the deposit would be 0.2; if the water holds only 0.1,
  // D becomes 0.9 * 0.1 / 20 = 0.0045, and a tenth of the volume stays suspended.
  if (D > 0.0 && area * D * dt > volume) D = 0.9 * volume / (area * dt);
  // Pickup differs by corner but D is common to all. Summed over the corners this is area *
  // (pickup - D), the same exchange that is returned for the water.
  for (std::size_t c = 0; c < corners; ++c) addToBed(cell, c, k, (pickups[c] - D) * cornerArea);
  TmpVarElemSusp& record = *cell.getSuspensionValues();
  KORV_ASSERT(k < record.pickup_grain_.size() && k < record.depo_grain_.size(), unit, "Index too high.");
  // SuspCalc::computeElementExchange adds these two to the cell's totals right after the call.
  record.pickup_grain_[k] = pickup;
  record.depo_grain_[k] = D;
  return pickup - D;
}

}  // namespace KorvPlane
