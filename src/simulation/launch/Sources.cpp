// Launch function of the hydraulic sources (kernel 65, HydSource): rain and sinks change the
// water level of their cells by the rate of their source data record over the step, and a depth
// driven below zero fails the liquid-mass check (the run stops when SafeMode is 1).
#include "LaunchArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "kernels/LoadValidation.h"
#include "kernels/MassCheck.h"
#include "kernels/hydraulics/Source.h"

namespace simulation::launch {

namespace {

void launchHydSource(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  int check = 1;
  const MapID cell = MapID::ClHydSrc_CellsAll;
  parloop::parLoop(loopName(domain, KernelID::HydSource, "kernel_HYDRAULICS_Source"), domain.set(SetID::ClHydSrc),
                   parloop::body<kernels::kernel_HYDRAULICS_Source<Real>>,
                   argGbl(&dt, 1, Access::Read),
                   through(domain, DataID::NumValue_CellData, MapID::ClHydSrc_CellData, 0, Access::Read),
                   own(domain, DataID::SinkType_ClHydSrc, Access::Read),
                   through(domain, DataID::BottomEl, cell, 0, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::ReadWrite),
                   through(domain, DataID::IsWetted, cell, 0, Access::Write),
                   argGbl(&check, 1, Access::Min));
  kernels::checkLiquidMass(check);
}

void checkSinkTypes(const KORVdomain& domain) {
  parloop::Dat* types = domain.dat(DataID::SinkType_ClHydSrc);
  if (types != nullptr) kernels::validateSinkTypes(types->hostAs<int>(), types->set().size());
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::HydSource, launchHydSource);
KORV_REGISTER_LOAD_CHECK(model::KernelID::HydSource, checkSinkTypes);

}  // namespace simulation::launch
