// Launch functions of the fixed-bed correction of the bed-load fluxes (39, MorFixBedCorrection)
// and of the gravitational fluxes (49, MorGravTrspFixBed): one routine on the given flux groups.
// Its passes run the loops of kernels/morphology/FixedBed.h, named after the catalogue kernels
// 40 (Init), 39 (Correction), 41 (Apply) and 42 (FindMax), while some fixed-bed cell would end
// more than FixBedAccuracy below its fixed bed and fewer than FixBedMaxIter passes have run.
// With FixBedMaxIter 1 the one pass looks for no remaining overdraft; an overdraft left after the
// last pass is no error.
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "Precision.h"

#include "kernels/morphology/FixedBed.h"

namespace simulation::launch {

namespace {

void correctFluxesAtFixedBed(KORVdomain& domain, const GroupData& fluxes) {
  const Real dt = static_cast<Real>(domain.timeStep);
  const GroupFlags groups = usedGroups();
  const Real accuracy = kernels::realParameter<Real>(ParameterID::FixBedAccuracy);
  const int maxIterations = kernels::intParameter(ParameterID::FixBedMaxIter);
  const int debug = kernels::G_Debug != 0 ? 1 : 0;
  const MapID cell = MapID::CellsFix_CellsAll;
  const MapID edges = MapID::CellsFix_EdgesAll;
  parloop::Set* fixedCells = domain.set(SetID::CellsFix);
  parloop::Set* allEdges = domain.set(SetID::EdgesAll);

  kernels::runFixedBedPasses(accuracy, maxIterations, [&](bool findMax, Real& largest) {
    parloop::parLoop(loopName(domain, KernelID::MorFixBedCorrectionInit, "kernel_MORPHOLOGY_FixedBedCorrectionInit"),
                     allEdges, body<kernels::kernel_MORPHOLOGY_FixedBedCorrectionInit<Real>>,
                     own(domain, DataID::FluxMFct, Access::Write));
    parLoopOf(loopName(domain, KernelID::MorFixBedCorrection, "kernel_MORPHOLOGY_FixedBedCorrection"), fixedCells,
              body<kernels::kernel_MORPHOLOGY_FixedBedCorrection<Real>>,
              parloop::argOptDat(debug, domain.enumerator(SetID::CellsAll), 0, debug != 0 ? domain.map(cell) : nullptr,
                                 Access::Read),
              argGbl(&dt, 1, Access::Read),
              through(domain, DataID::GeomArea_CellsAll, cell, 0, Access::Read),
              through(domain, DataID::BottomEl, cell, 0, Access::Read),
              own(domain, DataID::FixBedEl, Access::Read),
              through(domain, DataID::EdgeSign_CellsAll, cell, 0, Access::Read),
              allThrough(domain, DataID::GeomLeng, edges, Access::Read),
              own(domain, DataID::NewBedEl, Access::Write),
              allThroughGroups(domain, groups, fluxes, edges, Access::Read),
              allThrough(domain, DataID::FluxMFct, edges, Access::ReadWrite));
    parLoopOf(loopName(domain, KernelID::MorFixBedCorrectionApply, "kernel_MORPHOLOGY_FixedBedCorrectionApply"),
              allEdges, body<kernels::kernel_MORPHOLOGY_FixedBedCorrectionApply<Real>>,
              own(domain, DataID::FluxMFct, Access::Read),
              ownGroups(domain, groups, fluxes, Access::ReadWrite));
    if (!findMax) return;
    parloop::parLoop(loopName(domain, KernelID::MorFixBedCorrectionMax, "kernel_MORPHOLOGY_FixedBedCorrectionFindMax"),
                     fixedCells, body<kernels::kernel_MORPHOLOGY_FixedBedCorrectionFindMax<Real>>,
                     own(domain, DataID::FixBedEl, Access::Read),
                     own(domain, DataID::NewBedEl, Access::Read),
                     argGbl(&largest, 1, Access::Max));
  });
}

void launchMorFixBedCorrection(KORVdomain& domain) { correctFluxesAtFixedBed(domain, bedloadFluxes); }

void launchMorGravTrspFixBed(KORVdomain& domain) { correctFluxesAtFixedBed(domain, gravitationalFluxes); }

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::MorFixBedCorrection, launchMorFixBedCorrection);
KORV_REGISTER_LAUNCH(model::KernelID::MorGravTrspFixBed, launchMorGravTrspFixBed);

}  // namespace simulation::launch
