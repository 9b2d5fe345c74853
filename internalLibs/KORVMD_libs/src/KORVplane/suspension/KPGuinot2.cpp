/*
 * Follows the water that crosses an edge back through its upstream cell as a set of parcels, and
 * sums their volumes to the advective flux of each class. The parcels outlive computeFlux because
 * the exchange term of the upstream cell still changes their states. Only after that may
 * updateCobenFromEntities condense them into the edge record and delete them. initCoben must have
 * filled the record once before, since the later update writes to Coben by index.
 */
#include "KORVplane/suspension/KPGuinot2.h"

#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/mdpm/KPFlowTubes.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPAdvectionEntity.h"
#include "KORVplane/suspension/KPSourceSkGuinot.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/KPGuinot2Old";

}  // namespace

Guinot2::Guinot2(const AdvecDiffCalc& calculus) : AdvecDiffInternal(calculus) {}

Guinot2::~Guinot2() = default;

void Guinot2::initCoben(Edge& edge) {
  if (edge.rightCell() != nullptr) {
    AdvecDiffInternal::initCoben(edge);
    return;
  }
  // An edge without a right cell takes its start values from the left cell alone. They are
  // appended, so the record has to be empty or the class indices would shift.
  SuspensionGuinot& record = *edge.getSuspensionRecord();
  KORV_ASSERT(record.getSizeCoben() == 0, unit, "edge.getSuspensionRecord()->getSizeCoben() == 0");
  for (std::size_t i = 0; i < calculus_.getNumberOfSuspendedFractions(); ++i)
    record.Coben.push_back(edge.leftCell()->getSuspendedState()->getGrainConcentrationOld(i));
}

AdvectionEntity& Guinot2::addEntity(std::unique_ptr<AdvectionEntity> parcel) {
  // The vector holds pointers, so the returned reference stays valid while further parcels are
  // added; the exchange term keeps the address.
  entities_.push_back(std::move(parcel));
  return *entities_.back();
}

void Guinot2::updateCobenFromEntities(Edge& edge) {
  SuspensionGuinot& record = *edge.getSuspensionRecord();
  const std::size_t n = calculus_.getNumberOfSuspendedFractions();
  // The old rows go even when the step made no parcels. A later parcel without a row of its number
  // then falls back on Coben in SourceSkGuinot::calTerms.
  record.entityValues_.clear();
  for (const auto& parcel : entities_) {
    std::vector<double> row(n, 0.0);
    for (std::size_t j = 0; j < n; ++j) row[j] = parcel->getEndState(j);
    record.entityValues_.push_back(std::move(row));
  }
  // Without parcels Coben keeps its former value.
  if (!entities_.empty()) {
    std::vector<double> states(entities_.size()), weights(entities_.size());
    for (std::size_t i = 0; i < n; ++i) {
      for (std::size_t p = 0; p < entities_.size(); ++p) {
        states[p] = entities_[p]->getEdgeState(i);
        weights[p] = entities_[p]->getWeight();
      }
      record.Coben[i] = edgeConcentration(states, weights, record.Coben[i]);
    }
  }
  deleteEntities();
}

void Guinot2::deleteEntities() { entities_.clear(); }

void Guinot2Old::computeFlux(Edge& edge) {
  // The sums below are built with +=, so they must start afresh, also when the discharge turns out
  // too small to advect.
  clearAdvective();
  clearDiffusive();
  const double q = edge.getDischarge();
  if (std::fabs(q) > 1e-5) {
    KORV_ASSERT(edge.leftCell() != nullptr || edge.rightCell() != nullptr, unit,
                "edge->elemLft_ != nullptr || edge->elemRgt_ != nullptr");
    const bool fromLeft = q > 0.0;
    // Negative discharge needs a right cell as its origin. The message is built first so that the
    // failed check names the discharge and both end nodes.
    if (!fromLeft && edge.rightCell() == nullptr) {
      std::ostringstream text;
      text << "edge->elemRgt_ = 0, but Q = " << q << " " << edge.getFirstNode().number << " "
           << edge.getSecondNode().number;
      KORV_ASSERT(edge.rightCell() != nullptr, unit, text.str());
    }
    Element* upstream = fromLeft ? edge.leftCell() : edge.rightCell();
    KORV_ASSERT(upstream != nullptr, unit, "element != nullptr");
    std::vector<TubeSide> sides;
    std::vector<const Edge*> sideEdges;
    for (std::size_t k = 0; k < upstream->getNumEdges(); ++k) {
      const Edge& side = upstream->getEdge(k);
      if (&side == &edge) continue;
      sides.push_back({&side.getFirstNode(), &side.getSecondNode(),
                       side.getAdvecDiffFlux() != nullptr && side.getAdvecDiffFlux()->isWall()});
      // Both lists skip the flux edge alike, so tube.side indexes either of them. If the flux edge
      // is edge 1 of a triangle, side 1 is the cell's edge 2.
      sideEdges.push_back(&side);
    }
    const Korvella::Vector2& velocity = upstream->startState().velocity();
    const FlowTubes tubes = traceFlowTubes(edge.getFirstNode(), edge.getSecondNode(), sides, velocity);
    const std::size_t n = calculus_.getNumberOfSuspendedFractions();
    // The cast gives null for another kind of exchange term and also for a cell that has none; the
    // parcels then carry their volumes without registering.
    auto* term = dynamic_cast<SourceSkGuinot*>(upstream->getSuspensionValues()->sourceSk_.get());
    for (std::size_t p = 0; p < tubes.tubes.size(); ++p) {
      const FlowTube& tube = tubes.tubes[p];
      // The tube index p becomes the parcel's number, by which the next step finds the end state
      // of its predecessor.
      AdvectionEntity& parcel = addEntity(std::make_unique<AdvectionEntity>(
          *sideEdges[tube.side], edge, *upstream, tube, p, n, calculus_.getSuspensionTimeStep()));
      parcel.computeTransport(velocity.length());
      if (term != nullptr) term->registerParcel(parcel);
      for (std::size_t i = 0; i < n; ++i) advectiveFluxes_[i] += parcel.getWeight() * parcel.getVolume(i);
    }
    for (double& volume : advectiveFluxes_) {
      // Parcel volumes are summed without regard to the edge's direction, which enters here: class
      // sums of 0.2 and 0.3 from the right cell become -0.2 and -0.3, and the total -0.5.
      if (!fromLeft) volume = -volume;
      totalAdvectiveFlux_ += volume;
    }
  }
  if (calculus_.isDiffusionOn() && edge.rightCell() != nullptr) computeDiffusiveFlux(edge);
}

}  // namespace KorvPlane
