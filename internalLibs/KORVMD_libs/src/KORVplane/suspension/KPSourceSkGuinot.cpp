/*
 * Works out the bed exchange of a cell from the parcels that cross it, and changes the
 * concentrations those parcels carry. Parcels register while the edge fluxes are computed, so
 * calTerms must run after all fluxes of the step and before the parcels are deleted. For each
 * class it sums the exchange on both sides of every parcel's front, turns the sum into a rate per
 * bed area and distributes that over the corner elements. Without parcels the cell only deposits.
 */
#include "KORVplane/suspension/KPSourceSkGuinot.h"

#include "KORVcore/MessageReporter.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/suspension/KPAdvectionEntity.h"
#include "KORVplane/suspension/KPExchangeRate.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPSourceSkGuinot";

// Reports the two factors of a result that became not-a-number; the calculation itself goes on.
void reportNotANumber(const std::string& what, double a, double b) {
  std::ostringstream text;
  text << what << a << " " << b;
  Korvella::getMessageReporter().report(1, text.str());
}

}  // namespace

void SourceSkGuinot::registerParcel(AdvectionEntity& parcel) {
  const std::lock_guard<std::mutex> lock(registration_);
  parcels_.push_back(&parcel);
  // A new parcel breaks the order, so the next calTerms has to sort again.
  sorted_ = false;
}

double SourceSkGuinot::calTerms(std::size_t k, Element& cell, double dt) {
  // Threads register parcels in changing order, and a floating-point sum depends on its order. The
  // first class of the step sorts; the other classes reuse the result.
  if (!sorted_) {
    std::sort(parcels_.begin(), parcels_.end(), [](const AdvectionEntity* a, const AdvectionEntity* b) {
      const int ea = a->getFluxEdge().getIndex(), eb = b->getFluxEdge().getIndex();
      return ea != eb ? ea < eb : a->getNumber() < b->getNumber();
    });
    sorted_ = true;
  }
  double ttf = 1.0, fraction = 1.0;
  prepare(k, cell, ttf, fraction);
  const std::size_t corners = cell.getNumNodes();
  const double area = cell.getArea();
  const double cornerArea = area / static_cast<double>(corners);
  const Erodible erodible = erodibleHeights(cell, k);
  const double mean = erodible.mean;
  const double onePorosity = sedParameters_.getOneMinusPorosity();
  // What the corners' active layers hold of the class, as a rate over the step.
  const double largest = erodible.meanOfClass * onePorosity * ttf / dt;
  const ConsVarSusp& state = *cell.getSuspendedState();
  const double h = cell.consVar_.h_;
  // Also guards the divisions by h in the parcel loop.
  const bool flowing = h != 0.0 && cell.startState().speed() != 0.0;

  double rate = 0.0;
  bool limited = false;
  if (parcels_.empty()) {
    rate = -exchangeRate_->depositionRate(k, state.getGrainConcentrationOld(k));
  } else {
    const std::vector<double>& factors = sedParameters_.getPickupFactors();
    KORV_ASSERT(k < factors.size(), unit, "This is a super error message.");
    double sum = 0.0;
    for (AdvectionEntity* parcel : parcels_) {
      double erosionLeft = exchangeRate_->erosionRate(k, ttf, fraction) * factors[k];
      double erosionRight = erosionLeft;
      const SuspensionGuinot& inflow = *parcel->getInflowEdge().getSuspensionRecord();
      const SuspensionGuinot& flux = *parcel->getFluxEdge().getSuspensionRecord();
      // The inflow edge's Coben still dates from before this step's update, because the edges are
      // condensed only after the exchange.
      const double depositionLeft = exchangeRate_->depositionRate(k, inflow.Coben.at(k));
      if (std::isnan(depositionLeft)) {
        std::ostringstream text;
        text << " There is a problem with Sk: deposition " << depositionLeft << " of the concentration "
             << inflow.Coben.at(k) << ", settling velocity " << exchangeRate_->getSettlingVelocity(k);
        Korvella::getMessageReporter().report(1, text.str());
      }
      const std::size_t number = parcel->getNumber();
      // The parcel count of an edge can change from step to step, so a number beyond the stored
      // rows uses the edge's concentration instead.
      const double right = number < flux.entityValues_.size() ? flux.entityValues_[number].at(k) : flux.Coben.at(k);
      const double depositionRight = exchangeRate_->depositionRate(k, right);
      if (mean > 0.0) {
        // Each side is capped on its own, and one capped side is enough to have the net pickup
        // spread by what the corners hold.
        for (double* erosion : {&erosionLeft, &erosionRight})
          if (*erosion > 0.0 && *erosion > largest) {
            *erosion = largest;
            limited = true;
          }
      } else {
        erosionLeft = erosionRight = 0.0;
      }
      // Each side of the front is credited with half of the swept area: areas of 2 upstream, 1
      // downstream and 4 swept count as 4 and 3.
      const double swept = 0.5 * parcel->getAlfaArea2(k);
      const double left = (erosionLeft - depositionLeft) * dt * (parcel->getAlfaArea(k) + swept);
      const double rightExchange = (erosionRight - depositionRight) * dt * (parcel->getRemainingArea(k) + swept);
      if (std::isnan(left)) reportNotANumber("exchangeLeft ", erosionLeft - depositionLeft, parcel->getAlfaArea(k));
      if (std::isnan(rightExchange))
        reportNotANumber("exchangeRight ", erosionRight - depositionRight, parcel->getRemainingArea(k));
      sum += left + rightExchange;
      // The exchange is already in the sum; only the parcel's concentrations stay unchanged in
      // still or dry cells.
      if (!flowing) continue;
      // The states change by what their side of the front exchanged over the depth.
      const double changeLeft = (erosionLeft - depositionLeft) * dt / h;
      const double changeRight = (erosionRight - depositionRight) * dt / h;
      const bool rightSideLeft = parcel->getRemainingArea(k) > 0.0;
      // The end state follows the downstream side as long as some area remains there, otherwise
      // the upstream side. The clamp keeps a strong deposition from making it negative.
      parcel->setEndState(k, std::max(0.0, parcel->getEndState(k) + (rightSideLeft ? changeRight : changeLeft)));
      // The edge state is chosen differently: it takes the upstream change once the front has
      // passed the edge.
      const double edge = parcel->getEdgeState(k) + (parcel->hasFrontPassed(k) ? changeLeft : changeRight);
      if (std::isnan(edge)) reportNotANumber("CLeftNew ", parcel->getEdgeState(k), changeLeft);
      parcel->setEdgeState(k, std::max(0.0, edge));
    }
    // The sum is a volume, so dividing by the step and the area gives a rate in m/s, as calTerms
    // must return.
    rate = h != 0.0 ? sum / dt / area : 0.0;
  }
  // A net pickup comes from the corners in proportion to what they hold of the class where it
  // was limited, or where an equal share would take more than a corner holds.
  bool proportional = limited;
  for (std::size_t c = 0; c < corners; ++c)
    if (rate * dt > erodible.ofClass[c] * onePorosity * ttf) proportional = true;
  // Deposition is always shared equally, and the last condition protects the division below.
  proportional = proportional && rate > 0.0 && erodible.meanOfClass > 0.0;
  // With class heights 0.15, 0.1 and 0.05 the corners give 1.5, 1 and 0.5 times the equal share.
  // The total is area * rate in both cases.
  for (std::size_t c = 0; c < corners; ++c)
    addToBed(cell, c, k, proportional ? cornerArea * rate * erodible.ofClass[c] / erodible.meanOfClass : cornerArea * rate);
  return rate;
}

}  // namespace KorvPlane
