// Launch function of the explicit Euler update (kernel 44, Update): every cell takes the
// fluxes of its three edges over the step, is classified wet or dry, and a negative depth
// fails the mass check (the run stops when SafeMode is 1).
//
// This build advances the water only. The bed, active layer and sublayers that the update moves
// once morphology has started are not built here, so a model that starts morphology is refused
// when it is loaded instead of running without its bed evolution.
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "KorvException.h"
#include "kernels/LoadValidation.h"
#include "kernels/MassCheck.h"
#include "kernels/hydraulics/ExplicitUpdate.h"

#include <algorithm>
#include <sstream>

namespace simulation::launch {

namespace {

// enumerator: absent unless the run is in debug mode; check: the thread's OP_MIN value.
void kernel_GLOBAL_Update(const int* enumerator, const Real* dt, const Real* geomArea,
                          const Real* const* geomLeng, const Real* const* fluxesHy, const int* edgeSign,
                          Real* hydState, const Real* bottomEl, int* isWetted, int* check) {
  kernels::updateCellHydraulics(enumerator, *dt, geomArea, geomLeng, fluxesHy, edgeSign, hydState, bottomEl,
                                isWetted, check);
}

void launchUpdate(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  int check = 1;
  const MapID edges = MapID::CellsAll_EdgesAll;
  parloop::parLoop(loopName(domain, KernelID::Update, "kernel_GLOBAL_Update"), domain.set(SetID::CellsAll),
                   parloop::body<kernel_GLOBAL_Update>,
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
  kernels::enforceMassCheck(check, "ERROR in kernel_GLOBAL_Update... MASS not conserved");
}

// A start of 1e12 s or later means that the model's morphology never starts.
void refuseMorphology(const KORVdomain& domain) {
  const std::vector<model::AggregateID> aggregates = domain.getModel().getAggregateIds();
  if (std::find(aggregates.begin(), aggregates.end(), model::AggregateID::morphology_aggr) == aggregates.end()) return;
  const Real start = kernels::realParameter<Real>(model::ParameterID::MorphStart);
  if (start >= static_cast<Real>(1e12)) return;
  std::ostringstream message;
  message << "The model computes morphology from t = " << start
          << " s (MorphStart), but this simulation program updates the water only: its explicit update"
             " (kernel 44, Update) does not move the bed, so morphological models cannot run with it.";
  korv::fail(message.str());
}

// The update adds or subtracts each edge's flux by the cell's side of it.
void checkEdgeSigns(const KORVdomain& domain) {
  parloop::Dat* signs = domain.dat(DataID::EdgeSign_CellsAll);
  if (signs != nullptr) kernels::validateCellEdgeSigns(signs->hostAs<int>(), signs->set().size());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::Update, launchUpdate);
KORV_REGISTER_LOAD_CHECK(model::KernelID::Update, refuseMorphology);
KORV_REGISTER_LOAD_CHECK(model::KernelID::Update, checkEdgeSigns);

}  // namespace simulation::launch
