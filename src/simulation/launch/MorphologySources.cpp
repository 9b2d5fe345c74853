// Launch functions of the kernels that change the bed of chosen cells directly: the
// morphological source (66, MorSource) over ClMorSrc with the records that the cell data-series
// kernels prepared in the step, and the mass movement (52, MassMovUpdate) over ClMassMv. Each
// checks its cells after the loop (kernels/MassCheck.h): a source cell below its fixed bed, or a
// mass-movement cell whose bed ends above its water surface, stops the run when SafeMode is 1.
// The loops are in kernels/morphology/DirectBedChanges.h.
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/MassCheck.h"
#include "kernels/morphology/DirectBedChanges.h"

namespace simulation::launch {

namespace {

void launchMorSource(KORVdomain& domain) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const GroupFlags groups = usedGroups();
  const MapID cell = MapID::ClMorSrc_CellsAll;
  int check = 1;
  parLoopOf(loopName(domain, KernelID::MorSource, "kernel_MORPHOLOGY_Source"), domain.set(SetID::ClMorSrc),
            body<kernels::kernel_MORPHOLOGY_Source<Real>>,
            argGbl(&dt, 1, Access::Read),
            through(domain, DataID::NumValue_CellData, MapID::ClMorSrc_CellData, 0, Access::Read),
            own(domain, DataID::SinkType_ClMorSrc, Access::Read),
            through(domain, DataID::FixBedEl, MapID::ClMorSrc_CellsFix, 0, Access::Read),
            through(domain, DataID::BottomEl, cell, 0, Access::ReadWrite),
            through(domain, DataID::HydState_CellsAll, cell, 0, Access::ReadWrite),
            through(domain, DataID::AcLThick, cell, 0, Access::ReadWrite),
            through(domain, DataID::SubLayEl, cell, 0, Access::ReadWrite),
            through(domain, DataID::SubLayId, cell, 0, Access::ReadWrite),
            layerFractionsThrough(domain, groups, cell, 0, Access::ReadWrite),
            argGbl(&check, 1, Access::Min));
  kernels::enforceMassCheck(check, "ERROR in kernel_MORPHOLOGY_Source... SEDIMENT MASS not conserved");
}

void launchMassMovUpdate(KORVdomain& domain) {
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  const MapID cell = MapID::ClMassMv_CellsAll;
  int check = 1;
  parloop::parLoop(loopName(domain, KernelID::MassMovUpdate, "kernel_MASSMOVEMENT_Update"),
                   domain.set(SetID::ClMassMv), body<kernels::kernel_MASSMOVEMENT_Update<Real>>,
                   parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), 0,
                                      debug != 0 ? domain.map(cell) : nullptr, Access::Read),
                   own(domain, DataID::FixBedSF, Access::Read),
                   through(domain, DataID::HydState_CellsAll, cell, 0, Access::ReadWrite),
                   through(domain, DataID::BottomEl, cell, 0, Access::ReadWrite),
                   through(domain, DataID::IsWetted, cell, 0, Access::Write),
                   argGbl(&check, 1, Access::Min));
  kernels::enforceMassCheck(check, "ERROR in kernel_MASSMOVEMENT_Update... MASS not conserved");
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::MorSource, launchMorSource);
KORV_REGISTER_LAUNCH(model::KernelID::MassMovUpdate, launchMassMovUpdate);

}  // namespace simulation::launch
