// Launch function of the explicit Euler update (kernel 44, Update), and the settling of the
// step's water fluxes that precedes it (HydraulicTimeStep.h): every cell takes the fluxes of its
// three edges over the step, is classified wet or dry, and a negative depth fails the mass check
// (the run stops when SafeMode is 1). Once the morphology has started (MorphStart), the bed-load
// fluxes move the bed, the active layer and the sublayers with their grain fractions as well
// (kernels/morphology/BedUpdate.h); before, a leaner loop updates the water alone.
#include "HydraulicTimeStep.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "MorphologyArguments.h"

#include "kernels/LoadValidation.h"
#include "kernels/MassCheck.h"
#include "kernels/hydraulics/ExplicitUpdate.h"
#include "kernels/hydraulics/OutflowLimit.h"
#include "kernels/morphology/BedUpdate.h"

#include <functional>
#include <vector>

namespace simulation::launch {

namespace {

// The update before the morphology has started: the water alone, in a loop that does not carry
// the bed's arguments. enumerator: absent unless the run is in debug mode; check: the thread's
// OP_MIN value.
PARLOOP_HOST_DEVICE void kernel_GLOBAL_HydraulicUpdate(const int* enumerator, const Real* dt, const Real* geomArea,
                                                       const Real* const* geomLeng, const Real* const* fluxesHy,
                                                       const int* edgeSign, Real* hydState, const Real* bottomEl,
                                                       int* isWetted, int* check) {
  kernels::updateCellHydraulics(enumerator, *dt, geomArea, geomLeng, fluxesHy, edgeSign, hydState, bottomEl,
                                isWetted, check);
}

// The same update from the sums of the cell's fluxes that the outflow factors kept, in a step
// whose fluxes were not scaled after them.
PARLOOP_HOST_DEVICE void kernel_GLOBAL_UpdateFromSums(const int* enumerator, const Real* dt, const Real* geomArea,
                                                      const Real* balance, Real* hydState, const Real* bottomEl,
                                                      int* isWetted, int* check) {
  const kernels::CellFluxBalance<Real> sums{balance[0], balance[1], balance[2]};
  kernels::applyCellFluxBalance(enumerator, *dt, geomArea, sums, hydState, bottomEl, isWetted, check);
}

// The update once the morphology has started, with the bed, its layers and their groups.
PARLOOP_HOST_DEVICE void kernel_GLOBAL_Update(const int* enumerator, const Real* dt, const Real* geomArea,
                          const Real* const* geomLeng, const Real* const* fluxesHy, const Real* const* fluxesM1,
                          const Real* const* fluxesM2, const Real* const* fluxesM3, const Real* const* fluxesM4,
                          const int* edgeSign, Real* acLThick, Real* subLayEl, int* subLayId, Real* hydState,
                          Real* bottomEl, Real* active1, Real* active2, Real* active3, Real* active4,
                          Real* sublayer01, Real* sublayer02, Real* sublayer03, Real* sublayer04, Real* sublayer11,
                          Real* sublayer12, Real* sublayer13, Real* sublayer14, int* isWetted, int* check) {
  const Real* const* const fluxesM[4] = {fluxesM1, fluxesM2, fluxesM3, fluxesM4};
  const kernels::BedLayerGroups<Real> groups{{active1, active2, active3, active4},
                                             {sublayer01, sublayer02, sublayer03, sublayer04},
                                             {sublayer11, sublayer12, sublayer13, sublayer14}};
  kernels::updateCellMorphology(enumerator, *dt, geomArea, geomLeng, fluxesHy, fluxesM, edgeSign, acLThick, subLayEl,
                                subLayId, hydState, bottomEl, groups, isWetted, check);
}

}  // namespace

// The outflow factors are a loop of their own, timed under their own name; the fluxes are
// scaled only in a step where some cell drains (kernels/hydraulics/OutflowLimit.h).
void settleHydraulicFluxes(KORVdomain& domain) {
  if (domain.hydraulicFluxesSettled == domain.stepCounter) return;
  domain.hydraulicFluxesSettled = domain.stepCounter;
  closeTimeStepGathering(domain);
  const Real dt = static_cast<Real>(domain.timeStep);
  parloop::Dat* factors = domain.outflowFactors();
  const int summing = morphologyStarted(domain) ? 0 : 1;
  Real smallest = 1;
  parloop::parLoop(parloop::LoopName("HydOutflowLimit", "kernel_HYDRAULICS_OutflowFactor"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_HYDRAULICS_OutflowFactor<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::GeomArea_CellsAll, Access::Read),
                   allThrough(domain, DataID::GeomLeng, MapID::CellsAll_EdgesAll, Access::Read),
                   own(domain, DataID::EdgeSign_CellsAll, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   allThrough(domain, DataID::FluxesHy, MapID::CellsAll_EdgesAll, Access::Read),
                   parloop::argDat(factors, Access::Write),
                   parloop::argOptDat(summing, domain.hydCellBalances(), Access::Write),
                   argGbl(&smallest, 1, Access::Min));
  if (summing == 1 && !(smallest < 1)) domain.hydraulicBalancesSummed = domain.stepCounter;
  if (smallest < 1) {
    const MapID cells = MapID::EdgesAll_CellsAll;
    parloop::Map* cellMap = domain.map(cells);
    parloop::parLoop(parloop::LoopName("HydOutflowScaling", "kernel_HYDRAULICS_ScaleOutflow"),
                     domain.set(SetID::EdgesAll), body<kernels::kernel_HYDRAULICS_ScaleOutflow<Real>>,
                     parloop::argDat(factors, 0, cellMap, Access::Read),
                     parloop::argDat(factors, 1, cellMap, Access::Read),
                     through(domain, DataID::HydState_CellsAll, cells, 0, Access::Read),
                     through(domain, DataID::HydState_CellsAll, cells, 1, Access::Read),
                     through(domain, DataID::BottomEl, cells, 0, Access::Read),
                     through(domain, DataID::BottomEl, cells, 1, Access::Read),
                     through(domain, DataID::IsWetted, cells, 0, Access::Read),
                     through(domain, DataID::IsWetted, cells, 1, Access::Read),
                     own(domain, DataID::FluxesHy, Access::ReadWrite));
  }
  std::vector<std::function<void()>> waiting;
  waiting.swap(domain.waitingForHydraulicFluxes);
  for (const std::function<void()>& loop : waiting) loop();
}

void afterHydraulicFluxes(KORVdomain& domain, void (*loop)(KORVdomain&)) {
  if (domain.hydraulicFluxesSettled == domain.stepCounter) {
    loop(domain);
    return;
  }
  domain.waitingForHydraulicFluxes.push_back([&domain, loop] { loop(domain); });
}

namespace {

void launchUpdate(KORVdomain& domain) {
  settleHydraulicFluxes(domain);
  const Real dt = static_cast<Real>(domain.timeStep);
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  int check = 1;
  const MapID edges = MapID::CellsAll_EdgesAll;
  const parloop::LoopName name = loopName(domain, KernelID::Update, "kernel_GLOBAL_Update");
  if (domain.hydraulicBalancesSummed == domain.stepCounter) {
    parloop::parLoop(parloop::LoopName("UpdateFromSums", "kernel_GLOBAL_UpdateFromSums"), domain.set(SetID::CellsAll),
                     parloop::body<kernel_GLOBAL_UpdateFromSums>,
                     parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
                     argGbl(&dt, 1, Access::Read),
                     own(domain, DataID::GeomArea_CellsAll, Access::Read),
                     parloop::argDat(domain.hydCellBalances(), Access::Read),
                     own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
                     own(domain, DataID::BottomEl, Access::Read),
                     own(domain, DataID::IsWetted, Access::Write),
                     argGbl(&check, 1, Access::Min));
  } else if (!morphologyStarted(domain)) {
    parloop::parLoop(name, domain.set(SetID::CellsAll), parloop::body<kernel_GLOBAL_HydraulicUpdate>,
                     parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
                     argGbl(&dt, 1, Access::Read),
                     own(domain, DataID::GeomArea_CellsAll, Access::Read),
                     allThrough(domain, DataID::GeomLeng, edges, Access::Read),
                     allThrough(domain, DataID::FluxesHy, edges, Access::Read),
                     own(domain, DataID::EdgeSign_CellsAll, Access::Read),
                     own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
                     own(domain, DataID::BottomEl, Access::Read),
                     own(domain, DataID::IsWetted, Access::Write),
                     argGbl(&check, 1, Access::Min));
  } else {
    const GroupFlags groups = usedGroups();
    parLoopOf(name, domain.set(SetID::CellsAll), parloop::body<kernel_GLOBAL_Update>,
              parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
              argGbl(&dt, 1, Access::Read),
              own(domain, DataID::GeomArea_CellsAll, Access::Read),
              allThrough(domain, DataID::GeomLeng, edges, Access::Read),
              allThrough(domain, DataID::FluxesHy, edges, Access::Read),
              allThroughGroups(domain, groups, bedloadFluxes, edges, Access::Read),
              own(domain, DataID::EdgeSign_CellsAll, Access::Read),
              ownIf(1, domain, DataID::AcLThick, Access::ReadWrite),
              ownIf(1, domain, DataID::SubLayEl, Access::ReadWrite),
              ownIf(1, domain, DataID::SubLayId, Access::ReadWrite),
              own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
              own(domain, DataID::BottomEl, Access::ReadWrite),
              ownLayerFractions(domain, groups, Access::ReadWrite),
              own(domain, DataID::IsWetted, Access::Write),
              argGbl(&check, 1, Access::Min));
  }
  kernels::enforceMassCheck(check, "ERROR in kernel_GLOBAL_Update... MASS not conserved");
}

// The update adds or subtracts each edge's flux by the cell's side of it.
void checkEdgeSigns(const KORVdomain& domain) {
  parloop::Dat* signs = domain.dat(DataID::EdgeSign_CellsAll);
  if (signs != nullptr) kernels::validateCellEdgeSigns(signs->hostAs<int>(), signs->set().size());
}

// The bed layer update indexes the two sublayers by the uppermost one that holds material.
void checkSublayerIds(const KORVdomain& domain) {
  parloop::Dat* ids = domain.dat(DataID::SubLayId);
  if (ids != nullptr) kernels::validateSublayerIds(ids->hostAs<int>(), ids->set().size());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::Update, launchUpdate);
KORV_REGISTER_LOAD_CHECK(model::KernelID::Update, checkEdgeSigns);
KORV_REGISTER_LOAD_CHECK(model::KernelID::Update, checkSublayerIds);

}  // namespace simulation::launch
