// AdvecDiffCalc's set-up (cells, boundaries, sources, edge fluxes, balance) and the stages of
// a suspension step; the initial state is in KPAdvecDiffCalcInitial.cpp.
#include "KORVplane/suspension/KPAdvecDiffCalc.h"

#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"
#include "KORVplane/suspension/KPExternalSourceSusp.h"
#include "KORVplane/suspension/KPSourceSk.h"
#include "KORVplane/suspension/KPSuspensionBoundaries.h"
#include "KORVplane/suspension/KPSuspensionState.h"
#include "KorvException.h"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace KorvPlane {

namespace {

const char* const unit = "KORVplane/suspension/KPAdvecDiffCalc";

void inform(const std::string& text) { Korvella::getMessageReporter().report(3, text); }
void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

// The mixture of that name of the sediment input; an unknown name is an error.
const Korvella::GrainMixture* namedMixture(const SedimentBoundaryServices& services, const std::string& name) {
  // A null sediment input counts as an unknown name. Callers test the result for null and then
  // make no boundary or source from the block.
  const Korvella::GrainMixture* mixture = services.input != nullptr ? services.input->getMixture(name) : nullptr;
  if (mixture == nullptr) error("Unknown mixture name.\nThe mixture '" + name + "' could not be found.");
  return mixture;
}

// A fault of the rows names the file they came from.
Korvella::BoundarySerie& steppedSerie(const SedimentBoundaryServices& services, const Korvella::SerieTable& rows,
                                      const std::string& file) {
  KORV_ASSERT(services.series != nullptr, unit, "the suspended load has its series list");
  // The series list takes ownership of the new serie; the boundary or source gets a reference to
  // the stored one.
  return *services.series->add(
      std::make_unique<Korvella::BoundarySerie>(rows, true, services.endTime, "series file '" + file + "'"));
}

}  // namespace

AdvecDiffCalc::AdvecDiffCalc(double minWaterDepth, Grid& grid, GridV& gridV, SedCalc& sedCalc,
                             const SedParameters& parameters, const TimeStep& timeStep,
                             const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services)
    : sedParameters_(parameters), minWaterDepth_(minWaterDepth), grid_(grid), gridV_(gridV), timeStep_(timeStep) {
  // The diffusive fluxes read the edges' reconstructed sides after the hydraulic step.
  grid_.keepEdgeStates();
  // The set-up methods called below follow these pointers without testing them again, so the
  // checks have to come first.
  KORV_ASSERT(input.morph_ptr != nullptr && input.morph_ptr->susp_load_ptr != nullptr, unit,
              "inputData.morph_ptr->susp_load_ptr != nullptr");
  const KORVparse::IRsuspload2d& suspended = *input.morph_ptr->susp_load_ptr;
  KORV_ASSERT(suspended.susp_param_ptr != nullptr, unit, "inputData.morph_ptr->susp_load_ptr->susp_param_ptr != nullptr");
  KORV_ASSERT(input.morph_ptr->bedmat_ptr != nullptr, unit, "inputData.morph_ptr->bedmat_ptr != nullptr");
  KORV_ASSERT(input.morph_ptr->bedmat_ptr->grncls_ptr != nullptr, unit,
              "inputData.morph_ptr->bedmat_ptr->grncls_ptr != nullptr");
  const int fractions = suspended.susp_param_ptr->number_susp_fractions;
  // A negative count is taken as 0, so that -1 does not wrap to a huge unsigned size. A count
  // equal to the number of grain classes is still accepted.
  numberOfSuspendedFractions_ = static_cast<std::size_t>(std::max(fractions, 0));
  if (numberOfSuspendedFractions_ > input.morph_ptr->bedmat_ptr->grncls_ptr->diameters.size())
    error("The number of suspended fractions in SUSPENSION->PARAMETER is larger than the number of fractions defined "
          "in GRAIN_CLASS! (number_susp_fractions = " +
          std::to_string(fractions) + ")");
  // The order matters. The scheme decides which edge fluxes are made, and the initial state is
  // written into the cell states. Boundaries come before the edge fluxes because a wall goes only
  // to a boundary edge that has no flux yet. The balance comes last, when the lists of boundaries
  // and sources are complete.
  readScheme(input);
  createCellStates();
  setInitialState(input);
  createBoundaries(input, services);
  createExternalSources(input, services);
  createEdgeFluxes();
  continueMdpmEdges(input);
  registerWithBalance(sedCalc);
}

// Defined here and not in the header, where the element types of the owning vectors are only
// declared: unique_ptr needs the complete types to delete them.
AdvecDiffCalc::~AdvecDiffCalc() = default;

void AdvecDiffCalc::readScheme(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRsuspparam2d& parameter = *input.morph_ptr->susp_load_ptr->susp_param_ptr;
  if (parameter.scheme != "mdpm" && parameter.scheme != "upwind")
    error(parameter.scheme + " is an unknown scheme for suspended load!");
  mdpm_ = parameter.scheme == "mdpm";
  // Leaves both diffusion flags false and the constant at 0. Below, a word other than "off" or
  // "constant" selects dynamic diffusion, for which diffusionConstant_ stays 0.
  if (parameter.diffusion == "off") return;
  diffusionOn_ = true;
  if (parameter.diffusion == "constant")
    diffusionConstant_ = parameter.diffusion_factor;
  else
    diffusionDynamic_ = true;
}

void AdvecDiffCalc::createCellStates() {
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    cell.setSuspendedState(std::make_unique<ConsVarSusp>(numberOfSuspendedFractions_));
    cell.setSuspensionValues(std::make_unique<TmpVarElemSusp>(numberOfSuspendedFractions_));
    // Gives the record a water volume before the first step; from then on finishElement replaces
    // it after every cell update.
    cell.getSuspensionValues()->waterVolume_ = cell.getWaterVolume();
  }
}

void AdvecDiffCalc::createBoundaries(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services) {
  const std::vector<KORVparse::IRsuspbndr2d*>& blocks = input.morph_ptr->susp_load_ptr->bndr_ptrV;
  if (!blocks.empty()) inform("KPAdvecDiffCalc: Initialization of boundary conditions for suspended load transport.");
  for (std::size_t b = 0; b < blocks.size(); ++b) {
    const KORVparse::IRsuspbndr2d& block = *blocks[b];
    try {
      if (block.type == "out_down") {
        boundaries_.push_back(std::make_unique<SuspensionOut>(block.string_name, grid_, *this));
      } else if (block.type == "suspension_discharge") {
        Korvella::BoundarySerie& serie = steppedSerie(services, block.file_serie, block.file);
        // With a null mixture no boundary is made, and the edges of the string are left for
        // createEdgeFluxes to close with walls.
        if (const Korvella::GrainMixture* mixture = namedMixture(services, block.mixture))
          boundaries_.push_back(
              std::make_unique<ConcentrationHydrograph>(block.string_name, grid_, serie, *mixture, *this));
      } else if (block.type != "wall") {  // a wall is what an unclaimed boundary edge is anyway
        error("Error initializing suspension boundaries. The boundary '" + block.type + "' is unknown.");
      }
    } catch (const KorvException& failure) {
      // Raises the failure again with its place in the input. Blocks are counted from 1 for the
      // user, so index 0 is reported as block nr. 1.
      korv::fail(failure.report() + "\nIn MORPHOLOGY > SUSPENDED_LOAD > BOUNDARY block nr. " + std::to_string(b + 1) +
                 " (type '" + block.type + "', string '" + block.string_name + "') of the region '" +
                 input.regionName + "'.");
    }
  }
}

void AdvecDiffCalc::createExternalSources(const KORVparse::IRkorvplane& input,
                                          const SedimentBoundaryServices& services) {
  const KORVparse::IRsuspsrc2d* source = input.morph_ptr->susp_load_ptr->src_ptr;
  // Sources are optional: a missing SOURCE block and an empty list both leave externalSources_
  // empty, and the later loops over it do nothing.
  if (source == nullptr || source->extsrc_ptrV.empty()) return;
  inform("SedInput: Initialization of external suspension sources");
  for (std::size_t b = 0; b < source->extsrc_ptrV.size(); ++b) {
    const KORVparse::IRsuspextsrc2d& block = *source->extsrc_ptrV[b];
    try {
      if (block.type != "suspended_discharge") {
        error("Error initializing external sources for suspendion. Source type '" + block.type +
              "' is not supported. The only option is 'suspended_discharge'.");
        continue;
      }
      Korvella::BoundarySerie& serie = steppedSerie(services, block.file_serie, block.file);
      if (const Korvella::GrainMixture* mixture = namedMixture(services, block.mixture))
        externalSources_.push_back(std::make_unique<ExternalSourceSusp>(
            grid_, block.element_ids, minWaterDepth_, serie, *mixture, sedParameters_.getNumGrainClasses()));
    } catch (const KorvException& failure) {
      korv::fail(failure.report() + "\nIn MORPHOLOGY > SUSPENDED_LOAD > SOURCE > EXTERNAL_SOURCE block nr. " +
                 std::to_string(b + 1) + " (type '" + block.type + "') of the region '" + input.regionName + "'.");
    }
  }
}

void AdvecDiffCalc::createEdgeFluxes() {
  if (mdpm_) {
    createMdpmFluxes();
    return;
  }
  inform("KPAdvecDiffCalc: Initialization of upwind flux objects for suspended load transport.");
  for (std::size_t e = 0; e < grid_.getNumEdges(); ++e) {
    Edge& edge = grid_.getEdge(e);
    // An inner edge gets the upwind flux whatever it held before. A boundary edge gets a wall only
    // if its flux is still null; otherwise the flux set by a boundary stays.
    if (edge.rightCell() != nullptr)
      edgeFluxes_.push_back(std::make_unique<AdvecDiffUpwindFlux>(*this));
    else if (edge.getAdvecDiffFlux() == nullptr)
      edgeFluxes_.push_back(std::make_unique<AdvecDiffWall>(*this));
    else
      continue;
    // The edge holds a plain pointer while edgeFluxes_ owns the object. Growth of the vector moves
    // the unique_ptrs but not the fluxes, so pointers set earlier stay valid.
    edge.setAdvecDiffFlux(edgeFluxes_.back().get());
  }
}

void AdvecDiffCalc::registerWithBalance(SedCalc& sedCalc) {
  inform("KPAdvecDiffCalc: register boundaries and sources to the balance output");
  BalanceValuesIntegration& balance = sedCalc.getBalanceIntegration();
  for (const auto& boundary : boundaries_) balance.add(boundary->isInflowBoundary() ? 3 : 4, *boundary);
  for (const auto& source : externalSources_) balance.add(5, *source);
}

// Read afresh at each call. updateElements and updateBalances both ask for it, so the value must
// not change between them, or the sources' balances would cover another time span than the cell
// volumes.
double AdvecDiffCalc::getSuspensionTimeStep() const { return timeStep_.suspensionTimeStep_; }

void AdvecDiffCalc::prepareBoundaries() {
  for (const auto& boundary : boundaries_) boundary->prepareStep();
}

void AdvecDiffCalc::prepareSources() {
  for (const auto& source : externalSources_) source->prepareStep();
}

void AdvecDiffCalc::updateBalances() {
  const double dt = getSuspensionTimeStep();
  for (const auto& boundary : boundaries_) boundary->computeStepVolume();
  for (const auto& source : externalSources_) source->updateBalance(dt);
}

void AdvecDiffCalc::finish() { failure_.rethrow(); }

// The body runs for several cells at once, so it may write only to its own cell and must not read
// what the same pass writes in another. A failure is kept by the guard until finish raises it on
// the calling thread.
void AdvecDiffCalc::forEachCell(const std::function<void(Element&)>& body) {
  failure_.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_.getNumElements()), cellsPerChunk,
                           [&](int c) { body(grid_.getElement(static_cast<std::size_t>(c))); });
  });
}

void AdvecDiffCalc::forEachEdge(const std::function<void(Edge&)>& body) {
  failure_.guard([&] {
    Korvella::forEachIndex(0, static_cast<int>(grid_.getNumEdges()), edgesPerChunk,
                           [&](int e) { body(grid_.getEdge(static_cast<std::size_t>(e))); });
  });
}

void AdvecDiffCalc::computeDerivatives() {
  forEachCell([](Element& cell) { cell.computeSuspensionDerivatives(); });
  finish();
}

void AdvecDiffCalc::computeEdgeFluxes() {
  forEachEdge([](Edge& edge) {
    // createEdgeFluxes and the boundaries must have left a flux on every edge by now; the cell
    // update reads these fluxes without a test.
    KORV_ASSERT(edge.getAdvecDiffFlux() != nullptr, unit, "grid_->getEdge(ii)->getAdvecDiffFlux() != nullptr");
    edge.getAdvecDiffFlux()->computeFlux(edge);
  });
  finish();
}

// The passes depend on each other. The first sets each cell's kept share, which the second reads
// from the neighbours. The second needs the unscaled fluxes, so the edges are scaled only in the
// third. The exchanges go to the bed after the first pass because that pass may still reduce the
// deposition. Negative remainders are cut off last.
void AdvecDiffCalc::updateElements() {
  const double dt = getSuspensionTimeStep();
  forEachCell([&](Element& cell) { addStepVolumes(cell, dt); });
  if (sedimentExchange_) SourceSk::giveExchangesToTheBed(grid_);
  finish();
  forEachCell([&](Element& cell) { takeBackOverdrawnInflow(cell, dt); });
  finish();
  forEachEdge([&](Edge& edge) { keepOverdrawnShare(edge, dt); });
  forEachCell([&](Element& cell) { finishElement(cell); });
  finish();
}

namespace {

// The volume of class k crossing the edge in the step, positive from its left to its right cell.
double crossingVolume(const Edge& edge, std::size_t k, double dt) {
  const AdvectionDiffusionFlux& flux = *edge.getAdvecDiffFlux();
  // The advective part is already a volume for the step, the diffusive part a rate. With 0.02
  // advective, 0.001 diffusive and dt = 5, the crossing is 0.02 + 0.005 = 0.025.
  return flux.advectiveFluxes_[k] + flux.diffusiveFluxes_[k] * dt;
}

// The cell on the side the crossing volume leaves, or null (it comes in over the rim).
const Element* givingCell(const Edge& edge, double crossing) {
  // A crossing of exactly 0 has no giving cell either, so such an edge is never counted as outflow
  // or scaled.
  return crossing > 0.0 ? edge.leftCell() : (crossing < 0.0 ? edge.rightCell() : nullptr);
}

}  // namespace

void AdvecDiffCalc::addStepVolumes(Element& cell, double dt) {
  ConsVarSusp& state = *cell.getSuspendedState();
  TmpVarElemSusp& record = *cell.getSuspensionValues();
  const SourceSlkSusp* source = record.sourceSlk_.get();
  const double area = cell.getArea();
  double sourceSum = 0.0;
  for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
    double V = state.suspVolumek_[k];
    // Written as a negated comparison so that NaN is caught as well as a negative volume.
    if (!(V >= 0.0)) {
      std::ostringstream text;
      text << "newSuspendedMaterialVolume is negative from last timestep: " << V;
      KORV_ASSERT(V >= 0.0, unit, text.str());
    }
    double outflow = 0.0;
    for (std::size_t i = 0; i < cell.getNumEdges(); ++i) {
      const Edge& edge = cell.getEdge(i);
      const double crossing = crossingVolume(edge, k, dt);
      // Crossings count as positive from left to right, so the left cell loses what the right one
      // gains. Only the volumes leaving this cell are summed in outflow, as they alone can be cut
      // back later.
      V += edge.leftCell() == &cell ? -crossing : crossing;
      if (givingCell(edge, crossing) == &cell) outflow += std::fabs(crossing);
    }
    if (source != nullptr) {
      const double s = source->compute(k, cell);
      record.Slks_[k] = s;
      V += s * dt;
      sourceSum += s;
    }
    if (sedimentExchange_) {
      // Sks_ is a rate per bed area, positive into the water, hence the factor dt x area. The
      // external source's rate above is for the whole cell and takes dt alone.
      V += record.Sks_[k] * dt * area;
      if (V < 0.0 && record.Sks_[k] < 0.0) {
        // Gives back no more than was deposited. With V = -0.3 and a deposition of 0.2, returned
        // is 0.2, Sks_ becomes 0 and V = -0.1. The bed gets the same amount as a volume rate,
        // returned / dt, so that water and bed agree.
        const double returned = std::min(-V, -record.Sks_[k] * dt * area);
        record.Sks_[k] += returned / (dt * area);
        record.totalSks_ += returned / (dt * area);
        SourceSk::returnDeposition(cell, k, returned / dt);
        V += returned;
      }
    }
    double& kept = record.outflowKept_[k];
    // Reset in every step for each class. The later passes compare with exactly 1.0 to skip cells
    // that were not overdrawn.
    kept = 1.0;
    if (V < 0.0 && outflow > 0.0) {
      // With V = -0.1 left and an outflow of 0.5, kept = 1 - 0.1 / 0.5 = 0.8, and the 0.1 held
      // back brings V to 0. If the deficit exceeds the outflow, kept stops at 0 and V stays
      // negative for now.
      kept = std::max(0.0, 1.0 + V / outflow);
      V += (1.0 - kept) * outflow;
    }
    state.suspVolumek_[k] = V;
  }
  if (source != nullptr) record.totalSlks_ = sourceSum;
}

// Works from the receiving cell, looking at its neighbours, so that each parallel body changes
// only its own volumes. A loop over the edges could have two of them change one cell at the same
// time.
void AdvecDiffCalc::takeBackOverdrawnInflow(Element& cell, double dt) {
  ConsVarSusp& state = *cell.getSuspendedState();
  for (std::size_t i = 0; i < cell.getNumEdges(); ++i) {
    const Edge& edge = cell.getEdge(i);
    const Element* neighbour = edge.leftCell() == &cell ? edge.rightCell() : edge.leftCell();
    if (neighbour == nullptr) continue;
    const std::vector<double>& kept = neighbour->getSuspensionValues()->outflowKept_;
    for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
      if (kept[k] == 1.0) continue;
      const double crossing = crossingVolume(edge, k, dt);
      // The first pass credited the full crossing. If the neighbour keeps 0.8 and 0.3 came over
      // this edge, the cell loses 0.2 x 0.3 = 0.06 again.
      if (givingCell(edge, crossing) == neighbour) state.suspVolumek_[k] -= (1.0 - kept[k]) * std::fabs(crossing);
    }
  }
}

void AdvecDiffCalc::keepOverdrawnShare(Edge& edge, double dt) {
  AdvectionDiffusionFlux& flux = *edge.getAdvecDiffFlux();
  bool scaled = false;
  for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
    // Also finds the left cell at a boundary edge with outflow, so the flux leaving the region is
    // reduced like an inner one. Inflow over the rim has no giving cell and stays as it is.
    const Element* giving = givingCell(edge, crossingVolume(edge, k, dt));
    if (giving == nullptr) continue;
    const double kept = giving->getSuspensionValues()->outflowKept_[k];
    if (kept == 1.0) continue;
    // Both parts take the same factor, even when they point in opposite directions, so the
    // crossing as a whole shrinks by exactly that share: 0.03 - 0.01 = 0.02 becomes 0.024 - 0.008
    // = 0.016 at 0.8.
    flux.advectiveFluxes_[k] *= kept;
    flux.diffusiveFluxes_[k] *= kept;
    scaled = true;
  }
  if (!scaled) return;
  // The totals are summed anew from the classes, since each class can have its own share or none.
  // The advective total stays a volume and the diffusive one a rate.
  flux.totalAdvectiveFlux_ = flux.totalDiffusiveFlux_ = 0.0;
  for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
    flux.totalAdvectiveFlux_ += flux.advectiveFluxes_[k];
    flux.totalDiffusiveFlux_ += flux.diffusiveFluxes_[k];
  }
}

void AdvecDiffCalc::finishElement(Element& cell) {
  ConsVarSusp& state = *cell.getSuspendedState();
  TmpVarElemSusp& record = *cell.getSuspensionValues();
  double total = 0.0;
  for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
    // The total is built from the limited values, so that suspVolume_ remains the sum of the class
    // volumes.
    state.suspVolumek_[k] = std::max(0.0, state.suspVolumek_[k]);
    total += state.suspVolumek_[k];
  }
  if (!(total >= 0.0)) {
    std::ostringstream text;
    text << "total suspended volume is negative: " << total;
    KORV_ASSERT(total >= 0.0, unit, text.str());
  }
  state.suspVolume_ = total;
  state.updateFractionsNew();
  // The water of the new level, which the hydraulics of the step left.
  const double water = cell.getWaterVolume();
  state.updateConcentrationsNew(water);
  // Kept with the state because the concentrations just computed refer to this water volume; a
  // continued run rebuilds them from it when the results file has it.
  record.waterVolume_ = water;
  // With "mdpm" the old level must wait: runStep calls finishMdpmEdges first and sets the old
  // values afterwards in saveOldValues.
  if (!mdpm_) state.copyNewToOld(numberOfSuspendedFractions_);
}

// Expects prepareBoundaries and prepareSources to have run for this step. Gradients and the "mdpm"
// inflow edges come before the fluxes that use them. This class leaves sedimentExchange_ false, so
// updateElements skips the exchange with the bed.
void PollutantCalc::runStep() {
  if (diffusionOn_) computeDerivatives();
  if (mdpm_) prepareMdpmEdges();
  computeEdgeFluxes();
  updateElements();
  if (!mdpm_) return;
  finishMdpmEdges();
  saveOldValues();
}

}  // namespace KorvPlane
