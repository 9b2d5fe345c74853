// The kernel relations beyond sets, data and maps: the parameters each kernel reads, the arrays
// it takes only when the model has them, the arrays that are re-run state once the kernel is in
// a model, and its variables (none).
#include "catalogue/Relations.h"

namespace model {

// The parameters of a model are the union of the rows of its kernels. TimeStepCalculation brings
// CFLnumber, DTmax and Gravity, and HydFlood adds FrictionOn and FluidDensity, which makes five;
// HydWallBFluxes then adds nothing, as Gravity is already there. If a kernel reads a parameter
// that its row omits, the model has it just when another kernel happens to list it, so a kernel
// that starts to read a further parameter needs its row extended.
const std::map<KernelID, std::vector<ParameterID>>& Kernel2Parameters() {
  using K = KernelID;
  using P = ParameterID;
  // Extend the existing row of a kernel instead of adding a second one: std::map keeps one entry
  // per key and drops a repeated key without an error. InvGravity, SedRelDensity, InvBedPorosity
  // and YalinFactor are filled by computeDerivedParameters, which has to run before a kernel reads
  // them. A row may name such a parameter without its inputs: MorCalcCritShields lists
  // YalinFactor, but neither Gravity nor the two densities that enter it through SedRelDensity.
  static const std::map<KernelID, std::vector<ParameterID>> table = {
      {K::InitCellHydFeatures, {P::MinWaterDepth}},
      {K::InitCellVegFeatures, {P::VegUprootingFact, P::VegBurialFactor, P::VegHeightFact,
                                P::VegHeightExp, P::VegStrickler, P::VegThetaCritical}},
      {K::InitCellSclFeatures, {P::TracerStart, P::SusloadStart, P::TurbulStart, P::MinWaterDepth,
                                P::NumTurbul, P::NumTracers}},
      {K::InitFrictionFeatures, {P::MinWaterDepth, P::FrictionType, P::InvGravity}},
      {K::InitHydFlood, {P::FrictionOn, P::FluidDensity}},
      {K::TrcDiffTensors, {P::FrictionOn, P::TurbulClosure, P::NumTracers, P::TracerDiffusion,
                           P::TracerRelaxPar, P::TracerDensity, P::TracerBgdDiff,
                           P::TracerTrbDiff}},
      {K::TrbDiffTensors, {P::FrictionOn, P::TurbulClosure, P::NumTurbul, P::TurbulDiffusion,
                           P::TurbulFrictionSrc, P::TurbulParameters, P::TurbulRelaxPar,
                           P::TurbulStart}},
      {K::SusDiffTensors, {P::FrictionOn, P::TurbulClosure, P::SusloadClosures, P::SusloadDiffusion,
                           P::SusloadRelaxPar, P::SusloadBgdDiff, P::SusloadTrbDiff}},
      {K::TimeStepCalculation, {P::CFLnumber, P::DTmax, P::Gravity}},
      {K::TmpTimeStepCalculation, {P::TmpDiffusionType, P::CFLnumber, P::DTmax, P::Gravity,
                                   P::Epsilon}},
      {K::ScalarStepCalculation, {P::CFLnumber, P::DTmax, P::Gravity, P::SusloadStart,
                                  P::TurbulStart, P::TracerStart}},
      {K::MorCalcCritShields, {P::FluidViscosity, P::YalinFactor, P::ThetaCriticalType,
                               P::VegetationOn}},
      {K::MorCalcShields, {P::Gravity, P::SedimentDensity, P::SedRelDensity}},
      {K::NodeStringHydStateCalc, {P::MinWaterDepth, P::FluidDensity}},
      {K::NodeStringMorStateCalc, {P::MinWaterDepth, P::FluidDensity, P::MorphStart,
                                   P::FrictionOn}},
      {K::EdgeDataModification, {P::Gravity, P::MinWaterDepth}},
      {K::CellDataModification, {P::Gravity, P::MinWaterDepth}},
      {K::CalCCurvature, {P::MinWaterDepth}},
      {K::CalcBedGradient, {P::MinWaterDepth, P::BedGradientType}},
      {K::HydBoundaryFluxes, {P::FrictionType, P::FrictionOn, P::Gravity, P::InvGravity,
                              P::MinWaterDepth}},
      {K::MorBoundaryFluxes, {P::BedPorosity, P::FrictionOn, P::InvBedPorosity, P::FluidDensity,
                              P::Gravity, P::InvGravity, P::SedRelDensity, P::BedloadType,
                              P::BedloadFactor, P::BedloadCoeff, P::BedloadExpon, P::NGrains}},
      {K::TmpBoundaryFluxes, {P::MinWaterDepth, P::Epsilon}},
      {K::HydWallBFluxes, {P::Gravity}},
      {K::TmpWallBFluxes, {P::Epsilon}},
      {K::SclWallBFluxes, {P::SusloadStart, P::TurbulStart, P::TracerStart}},
      {K::HydInternalFluxes, {P::Gravity, P::InvGravity, P::MinWaterDepth}},
      {K::SclInternalFluxes, {P::MinWaterDepth, P::SusloadStart, P::TurbulStart, P::TracerStart}},
      {K::ReyInternalFluxes, {P::MinWaterDepth, P::TurbulStart}},
      {K::TrcBoundaryFluxes, {P::NumTracers}},
      {K::TrbBoundaryFluxes, {P::NumTurbul}},
      {K::LocalBedSlope, {P::ThetaCriticalType, P::ThetaCritical, P::ReposeAngle,
                          P::IncipientMotType, P::VegetationOn}},
      {K::MorBedloadTransport, {P::BedPorosity, P::InvBedPorosity, P::FrictionOn, P::Gravity,
                                P::InvGravity, P::FluidDensity, P::SedimentDensity,
                                P::SedRelDensity, P::BedloadType, P::BedloadFactor, P::BedloadCoeff,
                                P::BedloadExpon, P::BedloadCurvature, P::BedloadLatSlopeFact,
                                P::BedloadLatSlopeExp, P::BedloadInts, P::ThetaCritical,
                                P::MinThetaCritical, P::ThetaCriticalType, P::ActiveFractions,
                                P::NGrains, P::ActiveLayerType, P::ActiveLayerThickness,
                                P::ActiveLayerFactor, P::MaxSublayerThickness, P::MeanGrainSize,
                                P::LeftGrainSize, P::RightGrainSize}},
      {K::MorInternalFluxes, {P::FrictionOn, P::BedPorosity, P::InvBedPorosity, P::Gravity,
                              P::BedloadFluxType, P::BedloadUpwindFactor, P::BedloadInts}},
      {K::MorFixBedCorrection, {P::MinWaterDepth, P::FixBedAccuracy, P::FixBedMaxIter, P::NGrains}},
      {K::MorFixBedCorrectionMax, {P::MinWaterDepth, P::FixBedAccuracy, P::FixBedMaxIter}},
      {K::TmpInternalFluxes, {P::TmpDiffusionType, P::Epsilon}},
      {K::Update, {P::Gravity, P::MinWaterDepth, P::MorphStart, P::SafeMode}},
      {K::TsunamiBC, {P::MinWaterDepth}},
      {K::TemperatureUpdate, {P::Gravity, P::MinWaterDepth, P::TemperatureStart, P::SafeMode,
                              P::Epsilon}},
      {K::ScalarUpdate, {P::MinWaterDepth, P::SusloadStart, P::TurbulStart, P::TracerStart}},
      {K::MorGravTrspCalc, {P::MinWaterDepth, P::CritcalAngleDry, P::CritcalAngleWet,
                            P::GravTrspDzMin, P::GravTrspDzDtMax, P::GravTrspUpdateTime}},
      {K::MorGravTrspFixBed, {P::MinWaterDepth, P::MorphStart, P::FixBedAccuracy,
                              P::FixBedMaxIter}},
      {K::MorGravTrspUpdate, {P::Gravity, P::MinWaterDepth, P::MorphStart, P::SafeMode,
                              P::GravTrspUpdateTime}},
      {K::TrbProDiss, {P::TurbulClosure, P::Gravity, P::InvGravity, P::TurbulParameters}},
      {K::SusDepSusp, {P::FluidDensity, P::FluidViscosity, P::Gravity, P::InvGravity, P::FixBedOn,
                       P::FricSuspOn, P::SusloadClosures, P::SusloadSediParams,
                       P::SusloadSetVParams, P::SusloadDepoParams, P::SusloadSuspParams}},
      {K::SusFixBedCorrection, {P::MinWaterDepth, P::FixBedOn}},
      {K::VegFeedbacks, {P::VegStrickler, P::VegThetaCritical}},
      {K::HydFriction, {P::FrictionType, P::Gravity, P::InvGravity, P::VegStrickler,
                        P::VegetationOn}},
      {K::HydLimitVel, {P::MaxVelocity}},
      {K::HydFlood, {P::FrictionOn, P::FluidDensity}},
      {K::TmpDiffusionRelax, {P::Gravity, P::MinWaterDepth, P::MolecularDiffu, P::LongDiffCoeff,
                              P::TransDiffCoeff, P::TmpDiffusionType}},
      {K::TmpSource, {P::Gravity, P::MinWaterDepth, P::FluidSpecHeat, P::BedThermalCoeff,
                      P::FrictionHeatFact, P::InvBedThermalL, P::FluidDensity,
                      P::TemperatureSrcDT}},
      {K::TrcSource, {P::Gravity, P::MinWaterDepth, P::FluidDensity}},
      {K::TrbSource, {P::Gravity, P::FluidDensity, P::FluidViscosity, P::MinWaterDepth}},
      {K::SusSource, {P::Gravity, P::FluidDensity, P::FluidViscosity, P::MinWaterDepth}},
      {K::LagrangianLocate, {P::LagrangianStart, P::LagParameters, P::QtreeDefinition,
                             P::QtreeDimensions}},
      {K::LagrangianTransport, {P::FluidDensity, P::FluidViscosity, P::TurbulStart,
                                P::LagrangianStart, P::LagParameters, P::LagParticlePars,
                                P::QtreeDefinition}},
      {K::LagrangianTimestep, {P::LagrangianStart, P::LagParameters}},
      {K::LagrangianSynchronize, {P::LagrangianStart, P::LagParameters, P::QtreeDefinition,
                                  P::QtreeDimensions}},
      {K::LagrangianSorting, {P::LagrangianStart, P::LagParameters, P::MinWaterDepth}},
      {K::LagrangianShifting, {P::LagrangianStart, P::LagParameters, P::MinWaterDepth}},
      {K::LagBoundaryFluxes, {P::LagrangianStart, P::LagParameters, P::MinWaterDepth}},
      {K::LagBoundaryFluxCount, {P::LagrangianStart, P::LagParameters, P::MinWaterDepth}},
  };
  // Some kernels have no row, among them MassMovUpdate and MorMixedSedGroup1, which do appear in
  // the re-run table below. Look a kernel up with find and treat a miss as an empty list; at would
  // throw std::out_of_range.
  return table;
}

// Optional arrays do not bring themselves into a model; the simulation registers an empty
// array under each of them when no kernel of the model needs it. The kernel keeps this order.
const std::map<KernelID, std::vector<DataID>>& Kernel2OptionalData() {
  using K = KernelID;
  using D = DataID;
  // Because the kernel keeps the order, the position of an array within a row carries meaning and
  // differs from row to row. Counted from 0, FluxesTr is entry 5 for SclInternalFluxes but entry 6
  // for ScalarUpdate, where FluxesRe comes before it. Inserting or swapping entries therefore has
  // to go together with a change in the kernel. Being listed here does not make an array
  // available: in a model where HydBoundaryFluxes is present and no kernel needs ChezyCoe, the
  // kernel finds an empty array under that identifier, and its row stays the same length.
  static const std::map<KernelID, std::vector<DataID>> table = {
      {K::InitCellSclFeatures, {D::SusState, D::TrbState, D::TrcState}},
      {K::TmpTimeStepCalculation, {D::TempDiff}},
      {K::ScalarStepCalculation, {D::SuTensor, D::TbTensor, D::TrTensor}},
      {K::NodeStringMorStateCalc, {D::ChezyCoe, D::ThetaCrt}},
      {K::CalcBedGradient, {D::Coordnts_CellsAll, D::NrTrueNb, D::UnitCent, D::DistCent}},
      {K::HydBoundaryFluxes, {D::ChezyCoe}},
      {K::MorBoundaryFluxes, {D::ChezyCoe}},
      {K::SclWallBFluxes, {D::FluxesSu, D::FluxesTb, D::FluxesRe, D::FluxesTr}},
      {K::SclInternalFluxes, {D::SusState, D::TrbState, D::TrcState, D::FluxesSu, D::FluxesTb,
                              D::FluxesTr}},
      {K::MorBedloadTransport, {D::ChezyCoe, D::StrRatio}},
      {K::MorFixBedCorrectionInit, {D::FluxMFct}},
      {K::MorFixBedCorrectionApply, {D::FluxMFct}},
      {K::TmpInternalFluxes, {D::NormVect, D::TempDiff, D::TmpDeriv}},
      {K::TemperatureUpdate, {D::FluxesTP, D::TmpState}},
      {K::ScalarUpdate, {D::SusState, D::TrbState, D::TrcState, D::FluxesSu, D::FluxesTb,
                         D::FluxesRe, D::FluxesTr}},
  };
  // The written order survives just inside the vectors. Walking the map itself visits the kernels
  // in the order of their KernelID values, whatever the order of the rows above.
  return table;
}

// Written at every output time and restored on a re-run: the evolving state of the model, the
// random states of the particles (per slot) and of their inflow edges, the temperature's
// gradient variables and diffusion tensors (computed at the end of a step, read in the next),
// the vegetation's references (fixed from the bed before the flood, read by every step's
// feedback), the Chezy factors of the friction (computed from the depths before a step's
// sources and bed changes, read by the next step's boundaries and bed load), the flow
// curvature (computed every so often, read by the steps in between) and the flood-tracking
// record (arrival times and extremes since the start, which the tracked output shows at its end)
// included. An entry flags
// an array only when some kernel of the model brings it in through Kernel2Data.
const std::map<KernelID, std::vector<DataID>>& Kernel2RerunData() {
  using K = KernelID;
  using D = DataID;
  // An array that evolves but is missing here would not be restored, and a re-run would go on from
  // a different state than the one that was written. The kernel named is the one whose presence
  // triggers the flag, which need not be one that requires the array. SclInternalFluxes names
  // TrbState here but takes it as optional above, so in a model where no kernel needs TrbState the
  // entry flags nothing. In the GrFrSL names the first digit is the sublayer and the second the
  // grain group: GrFrSL12 is sublayer 1, group 2.
  static const std::map<KernelID, std::vector<DataID>> table = {
      {K::InitFrictionFeatures, {D::ChezyCoe, D::ChezySus}},
      {K::HydFlood, {D::FloodVar}},
      {K::CalCCurvature, {D::FlowCurv}},
      {K::InitCellVegFeatures, {D::VegState, D::BotRefEl, D::UprootEl, D::BurialEl, D::RootDpEl, D::BioADens,
                                D::BioBDens, D::StrGrain}},
      {K::TrcDiffTensors, {D::TrcState}},
      {K::SusDiffTensors, {D::SusState}},
      {K::HydInternalFluxes, {D::HydState_CellsAll}},
      {K::SclInternalFluxes, {D::TrbState}},
      {K::MorBedloadTransport, {D::AcLThick, D::SubLayEl, D::SubLayId}},
      {K::MorInternalFluxes, {D::BottomEl}},
      {K::TmpInternalFluxes, {D::TmpState, D::TmpDeriv, D::TempDiff}},
      {K::ScalarUpdate, {D::ReyState}},
      {K::MassMovUpdate, {D::BottomEl}},
      {K::MorMixedSedGroup1, {D::GrFrAcL1, D::GrFrSL01, D::GrFrSL11}},
      {K::MorMixedSedGroup2, {D::GrFrAcL2, D::GrFrSL02, D::GrFrSL12}},
      {K::MorMixedSedGroup3, {D::GrFrAcL3, D::GrFrSL03, D::GrFrSL13}},
      {K::MorMixedSedGroup4, {D::GrFrAcL4, D::GrFrSL04, D::GrFrSL14}},
      {K::SusDepSusp, {D::BottomEl}},
      {K::LagrangianLocate, {D::LagTest, D::LagIds}},
      {K::LagrangianTransport, {D::LagAge, D::LagPosi, D::LagVelo, D::LagAttr}},
      {K::LagBoundaryFluxes, {D::LagBType}},
  };
  // An array may stand under several kernels, and one of them in the model is enough: BottomEl is
  // listed for MorInternalFluxes, MassMovUpdate and SusDepSusp, since each can be chosen without
  // the others. Code that collects the arrays of a model has to expect such repeats.
  return table;
}

// Gives the variables the same form as the other kernel relations, so a caller can loop over it in
// the same way and simply finds nothing. A lookup with find misses for every kernel, and at
// throws.
const std::map<KernelID, std::vector<VariableID>>& Kernel2Variables() {
  // Default construction leaves the map empty, and as it is const no caller can add a row later; a
  // kernel with variables would need an initialiser list here.
  static const std::map<KernelID, std::vector<VariableID>> table;
  return table;
}

}  // namespace model
