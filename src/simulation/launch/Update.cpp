// Launch function of the explicit Euler update (kernel 44, Update), and the settling of the
// step's water fluxes that precedes it (HydraulicTimeStep.h): every cell takes the fluxes of its
// three edges over the step, is classified wet or dry, and a negative depth fails the mass check
// (the run stops when SafeMode is 1). Once the morphology has started (MorphStart), the bed-load
// fluxes move the bed, the active layer and the sublayers with their grain fractions as well
// (kernels/morphology/BedUpdate.h); before, none of those data is passed.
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

// enumerator: absent unless the run is in debug mode; morph: 1 once the morphology has started;
// the layer and group data are absent before; check: the thread's OP_MIN value.
PARLOOP_HOST_DEVICE void kernel_GLOBAL_Update(const int* enumerator, const Real* dt, const int* morph, const Real* geomArea,
                          const Real* const* geomLeng, const Real* const* fluxesHy, const Real* const* fluxesM1,
                          const Real* const* fluxesM2, const Real* const* fluxesM3, const Real* const* fluxesM4,
                          const int* edgeSign, Real* acLThick, Real* subLayEl, int* subLayId, Real* hydState,
                          Real* bottomEl, Real* active1, Real* active2, Real* active3, Real* active4,
                          Real* sublayer01, Real* sublayer02, Real* sublayer03, Real* sublayer04, Real* sublayer11,
                          Real* sublayer12, Real* sublayer13, Real* sublayer14, int* isWetted, int* check) {
  if (*morph == 0) {
    kernels::updateCellHydraulics(enumerator, *dt, geomArea, geomLeng, fluxesHy, edgeSign, hydState, bottomEl,
                                  isWetted, check);
    return;
  }
  const Real* const* const fluxesM[4] = {fluxesM1, fluxesM2, fluxesM3, fluxesM4};
  const kernels::BedLayerGroups<Real> groups{{active1, active2, active3, active4},
                                             {sublayer01, sublayer02, sublayer03, sublayer04},
                                             {sublayer11, sublayer12, sublayer13, sublayer14}};
  kernels::updateCellMorphology(enumerator, *dt, geomArea, geomLeng, fluxesHy, fluxesM, edgeSign, acLThick, subLayEl,
                                subLayId, hydState, bottomEl, groups, isWetted, check);
}

}  // namespace

// The outflow limit is a loop of its own, timed under its own name.
void settleHydraulicFluxes(KORVdomain& domain) {
  if (domain.hydraulicFluxesSettled == domain.stepCounter) return;
  domain.hydraulicFluxesSettled = domain.stepCounter;
  closeTimeStepGathering(domain);
  const Real dt = static_cast<Real>(domain.timeStep);
  const MapID edges = MapID::CellsAll_EdgesAll;
  parloop::parLoop(parloop::LoopName("HydOutflowLimit", "kernel_HYDRAULICS_LimitOutflow"), domain.set(SetID::CellsAll),
                   body<kernels::kernel_HYDRAULICS_LimitOutflow<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   own(domain, DataID::GeomArea_CellsAll, Access::Read),
                   allThrough(domain, DataID::GeomLeng, edges, Access::Read),
                   own(domain, DataID::EdgeSign_CellsAll, Access::Read),
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::IsWetted, Access::Read),
                   allThrough(domain, DataID::FluxesHy, edges, Access::ReadWrite));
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
  const int morph = morphologyStarted(domain) ? 1 : 0;
  const GroupFlags groups = morph != 0 ? usedGroups() : GroupFlags{};
  int check = 1;
  const MapID edges = MapID::CellsAll_EdgesAll;
  parLoopOf(loopName(domain, KernelID::Update, "kernel_GLOBAL_Update"), domain.set(SetID::CellsAll),
            parloop::body<kernel_GLOBAL_Update>,
            parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), Access::Read),
            argGbl(&dt, 1, Access::Read),
            argGbl(&morph, 1, Access::Read),
            own(domain, DataID::GeomArea_CellsAll, Access::Read),
            allThrough(domain, DataID::GeomLeng, edges, Access::Read),
            allThrough(domain, DataID::FluxesHy, edges, Access::Read),
            allThroughGroups(domain, groups, bedloadFluxes, edges, Access::Read),
            own(domain, DataID::EdgeSign_CellsAll, Access::Read),
            ownIf(morph, domain, DataID::AcLThick, Access::ReadWrite),
            ownIf(morph, domain, DataID::SubLayEl, Access::ReadWrite),
            ownIf(morph, domain, DataID::SubLayId, Access::ReadWrite),
            own(domain, DataID::HydState_CellsAll, Access::ReadWrite),
            own(domain, DataID::BottomEl, Access::ReadWrite),
            ownLayerFractions(domain, groups, Access::ReadWrite),
            own(domain, DataID::IsWetted, Access::Write),
            argGbl(&check, 1, Access::Min));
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
