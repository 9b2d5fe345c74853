// Launch functions of the morphology's cell kernels: the initialisation of the cell features (1),
// the critical Shields parameter (13), the Shields parameters of the classes (14), the bed
// gradient (22), the local-slope correction of the critical value (36) and the bed-load
// transport capacity (37). Per-class data pass the fraction groups the class count uses.
//
// The load check of the bed-load capacity keeps the grain classes within what the loops index
// (1 to 10 classes, the fraction groups of exactly that count, positive class diameters) and
// refuses the approximate HLL flux solver for more than one class (kernels/LoadValidation.h).
#include "MorphologyArguments.h"
#include "LaunchRegistry.h"
#include "LoadChecks.h"
#include "Precision.h"

#include "FileFailures.h"

#include "kernels/LoadValidation.h"
#include "kernels/morphology/BedGradient.h"
#include "kernels/morphology/BedloadTransport.h"
#include "kernels/morphology/ShieldsStress.h"
#include "kernels/suspended/Settling.h"

namespace simulation::launch {

namespace {

// The flow curvature is computed every so often and read by every step in between: a re-run
// goes on with the one its results file kept.
void launchInitCellMorFeatures(KORVdomain& domain) {
  const int clearCurvature = domain.restoredFromResults(DataID::FlowCurv) ? 0 : 1;
  parloop::parLoop(loopName(domain, KernelID::InitCellMorFeatures, "kernel_MORPHOLOGY_InitializeCellFeatures"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_InitializeCellFeatures<Real>>,
                   argGbl(&clearCurvature, 1, Access::Read),
                   own(domain, DataID::FlowCurv, Access::ReadWrite),
                   own(domain, DataID::BedGrdnt, Access::Write));
}

void launchMorCalcCritShields(KORVdomain& domain) {
  const int vegetation = flagWhen(ParameterID::VegetationOn, 1);
  parLoopOf(loopName(domain, KernelID::MorCalcCritShields, "kernel_MORPHOLOGY_CalcCritShieldsStress"),
            domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_CalcCritShieldsStress<Real>>,
            ownGroups(domain, usedGroups(), activeLayerFractions, Access::Read),
            ownIf(vegetation, domain, DataID::VegState, Access::Read),
            own(domain, DataID::ThetaCrt, Access::Write));
}

void launchMorCalcShields(KORVdomain& domain) {
  parLoopOf(loopName(domain, KernelID::MorCalcShields, "kernel_MORPHOLOGY_CalcShieldsStress"),
            domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_CalcShieldsStress<Real>>,
            own(domain, DataID::HydState_CellsAll, Access::Read),
            own(domain, DataID::BottomEl, Access::Read),
            own(domain, DataID::ChezyCoe, Access::Read),
            ownGroups(domain, usedGroups(), shieldsParameters, Access::Write));
}

// The neighbour geometry is passed for the "secondary_mesh" gradient (type 1) only.
void launchCalcBedGradient(KORVdomain& domain) {
  const int secondaryMesh = flagWhen(ParameterID::BedGradientType, 1);
  const MapID edges = MapID::CellsAll_EdgesAll;
  const MapID neighbours = MapID::CellsAll_NbrCells;
  parloop::parLoop(loopName(domain, KernelID::CalcBedGradient, "kernel_MORPHOLOGY_CalcBedGradient"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_CalcBedGradient<Real>>,
                   allThroughIf(secondaryMesh, domain, DataID::Coordnts_CellsAll, neighbours, Access::Read),
                   ownIf(secondaryMesh, domain, DataID::NrTrueNb, Access::Read),
                   allThroughIf(secondaryMesh, domain, DataID::DistCent, edges, Access::Read),
                   allThroughIf(secondaryMesh, domain, DataID::UnitCent, edges, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   allThrough(domain, DataID::BottomEl, neighbours, Access::Read),
                   own(domain, DataID::GeomWght, Access::Read),
                   own(domain, DataID::BedGrdnt, Access::Write));
}

void launchLocalBedSlope(KORVdomain& domain) {
  parloop::parLoop(loopName(domain, KernelID::LocalBedSlope, "kernel_MORPHOLOGY_LocalBedSlope"),
                   domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_LocalBedSlope<Real>>,
                   own(domain, DataID::HydState_CellsAll, Access::Read),
                   own(domain, DataID::BottomEl, Access::Read),
                   own(domain, DataID::BedGrdnt, Access::Read),
                   own(domain, DataID::ThetaCrt, Access::ReadWrite));
}

// Suspended load and vegetation act on the bed load only with friction. The settling velocity
// is the suspended load's (kernels/suspended/Settling.h; the body does not read it). The water
// fluxes of the cells' edges are those of the step, settled by the internal fluxes (30).
void launchMorBedloadTransport(KORVdomain& domain) {
  const int friction = flagWhen(ParameterID::FrictionOn, 1);
  const int suspension =
      friction != 0 && domain.currentTime >= static_cast<double>(kernels::realParameter<Real>(ParameterID::SusloadStart))
          ? 1
          : 0;
  const int vegetation = friction != 0 ? flagWhen(ParameterID::VegetationOn, 1) : 0;
  const Real settlingVelocity = kernels::computeSettlingVelocity<Real>();
  const GroupFlags groups = usedGroups();
  const MapID edges = MapID::CellsAll_EdgesAll;
  parLoopOf(loopName(domain, KernelID::MorBedloadTransport, "kernel_MORPHOLOGY_CalcBedloadTransport"),
            domain.set(SetID::CellsAll), body<kernels::kernel_MORPHOLOGY_CalcBedloadTransport<Real>>,
            argGbl(&friction, 1, Access::Read),
            argGbl(&suspension, 1, Access::Read),
            argGbl(&vegetation, 1, Access::Read),
            argGbl(&settlingVelocity, 1, Access::Read),
            own(domain, DataID::HydState_CellsAll, Access::Read),
            own(domain, DataID::BottomEl, Access::Read),
            allThrough(domain, DataID::FluxesHy, edges, Access::Read),
            allThrough(domain, DataID::GeomLeng, edges, Access::Read),
            allThrough(domain, DataID::NormVect, edges, Access::Read),
            ownIf(friction, domain, DataID::ChezyCoe, Access::Read),
            own(domain, DataID::ThetaCrt, Access::Read),
            own(domain, DataID::BedGrdnt, Access::Read),
            own(domain, DataID::FlowCurv, Access::Read),
            ownGroups(domain, groups, shieldsParameters, Access::Read),
            ownGroups(domain, groups, activeLayerFractions, Access::Read),
            ownIf(vegetation, domain, DataID::StrRatio, Access::Read),
            ownGroups(domain, groups, transportCapacities, Access::Write),
            ownGroups(domain, groups, capacityDerivatives, Access::Write));
}

void checkGrainClasses(const KORVdomain&) {
  const int count = kernels::intParameter(ParameterID::NGrains);
  const GroupFlags groups = usedGroups();
  Real diameters[model::morphology::MaxGrainClasses] = {};
  kernels::copyGrainDiameters(count, diameters);
  kernels::validateGrainClasses(count, groups.data(), diameters, initializingFailed);
  kernels::validateBedloadSolver(kernels::intParameter(ParameterID::BedloadFluxType), count, initializingFailed);
}

}  // namespace

KORV_REGISTER_LAUNCH(model::KernelID::InitCellMorFeatures, launchInitCellMorFeatures);
KORV_REGISTER_LAUNCH(model::KernelID::MorCalcCritShields, launchMorCalcCritShields);
KORV_REGISTER_LAUNCH(model::KernelID::MorCalcShields, launchMorCalcShields);
KORV_REGISTER_LAUNCH(model::KernelID::CalcBedGradient, launchCalcBedGradient);
KORV_REGISTER_LAUNCH(model::KernelID::LocalBedSlope, launchLocalBedSlope);
KORV_REGISTER_LAUNCH(model::KernelID::MorBedloadTransport, launchMorBedloadTransport);
KORV_REGISTER_LOAD_CHECK(model::KernelID::MorBedloadTransport, checkGrainClasses);

}  // namespace simulation::launch
