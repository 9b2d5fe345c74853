// KORVchain: the hydraulic core of the 1D river chain: cross sections and their hydraulic
// tables, soil descriptions, the KRG geometry reader, the grid of elements and edges, the
// Riemann solvers, the explicit calculus with its source terms and Courant time step, the
// initial conditions, the boundary fluxes at both ends, the inner structures and the files a
// run writes. The 1D sub-domain builds them from its KORVCHAIN_1D block and runs one explicit
// pass as KCCalculus.h describes.
//
// The headers sit in folders by concern: grid/ (cross sections, tables, soils, the geometry
// readers, elements, edges, grid), hydraulics/ (fluxes, sources, time step, calculus, initial
// states, boundaries, inner structures, lateral sources), sediment/ (bed load and its sources),
// suspension/ (suspended load and pollutants) and outputs/ (the files a run writes).
//
//   KCCrossSection.h       CrossSectionSlice, CrossSection, Tables (Korvella::Tables instance)
//   KCSoilDescription.h    the bed material of a part of a cross section
//   KCInputTopo.h          InputTopo (cross sections by name, friction law, characteristics
//                          file) and InputTopoKRG (the KRG geometry file)
//   KCElement.h, KCEdge.h  Element, Edge and their state (Korvella::Element/Edge instances)
//   KCGrid.h               Grid: the chain, its lookups and table preparation
//   KCFlux.h               Flux, BoundaryFlux; HLL, Upwind, RoeExplicit, RoeImplicit
//   KCSource.h             Bed (water-level slope), friction, the wall's source
//   KCTimeStep.h           TimeStep, TimeStepExpl (Courant), TimeStepImpl
//   KCStepRules.h          what the step and the boundaries' step rules carry to the next
//                          step, kept in the restarts
//   KCHydraulicCycle.h     on which passes a chain with bed load recomputes its hydraulics
//                          (hydro_step), kept in the restarts
//   KCWaterBetweenSteps.h  how its water moves on the passes between: the boundaries' and
//                          sources' water enters, the inner fluxes follow the water
//   KCCalculus.h           Calculus, HydCalc, ExpCalc; the inert ImpCalc shells
//   KCInitialConditions.h  InitialDry, InitialFile, InitialDown (backwater)
//   KCBoundary.h           Hydrograph, ZHydrograph, HQRelation, Weir, Gate, InOut, Wall,
//                          MultiBoundary; the series list they read from
//   KCInnerStructure.h     inner weirs and gates on inner edges (InnerWeirBnd, InnerGateBnd)
//   KCLateralSource.h      LateralSource, the parent of the lateral sources; LateralSourceTime
//                          (qlateral), whose first one per element the bed-load function reads
//   KCAdvectionDiffusion.h the suspended-load schemes (upwind, QUICK, QUICKEST, MDPM,
//                          Holly-Preissmann) and end conditions, per grain class
//   KCInitialConcentrations.h, KCSuspensionInput.h  the suspended-load input
//   KCSuspensionSource.h   its lateral sources (series or coupled)
//   KCAdvecDiffCalc.h      AdvecDiffCalc and the pollutant calculus
//   KCSuspCalc.h           SuspCalc: suspended load exchanging with the bed
//   KCExchangeRate.h       bed-suspension exchange rates (ERNormal, ERCalibrate)
//   KCOutput.h             Output: the root of the files a run writes, its due rules
//   KCHydraulicOutputs.h   OutputFlo (_out.dat), WaterVolume, Restart (_restart_<t>.dat)
//   KCMonitoringPoint.h    monitoring points and their writer ("MP" files)
//   KCMatlabOutputs.h      MatlabThomas (Mat.dat), MatlabFlux (MatFlux.dat)
//   KCFunout.h             Funout: the cross-section table file ("_tables.dat")
//   KCSedimentOutputs.h    SedVolume, OutputSedClasses (Sed.txt), TransportDiagramm
//   KCSuspensionOutputs.h  OutputSusp (Susp.txt), SuspensionVolume
//   KCSedRestart.h         SedRestart (_sedrestart.dat) and its reader
//   KCTopoRestart.h        TopoRestartKRG (_topo_restart.krg)
//   KCTecplotOutputs.h     Tecplot files: profile, cross section and fluxes as text (_tec.dat,
//                          tecFlux.dat), profile and cross section as binary (.plt, TecIO)
//   KCCountedLines.h       CountedLines: a source's file of lines on its own clock, continued
//                          by the count of its lines
//
// Namespace KorvChain; library korv_chain; include these headers as
// "KORVchain/<folder>/<name>.h".
// Messages go through the engine's reporter; a failed internal condition is fatal.
#pragma once

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVchain/grid/KCEdge.h"
#include "KORVchain/grid/KCElement.h"
#include "KORVchain/grid/KCGrid.h"
#include "KORVchain/grid/KCInputTopo.h"
#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVchain/hydraulics/KCBoundary.h"
#include "KORVchain/hydraulics/KCCalculus.h"
#include "KORVchain/hydraulics/KCFlux.h"
#include "KORVchain/hydraulics/KCHydraulicCycle.h"
#include "KORVchain/hydraulics/KCInitialConditions.h"
#include "KORVchain/hydraulics/KCInnerStructure.h"
#include "KORVchain/hydraulics/KCLateralSource.h"
#include "KORVchain/hydraulics/KCSource.h"
#include "KORVchain/hydraulics/KCStepRules.h"
#include "KORVchain/hydraulics/KCTimeStep.h"
#include "KORVchain/hydraulics/KCWaterBetweenSteps.h"
#include "KORVchain/outputs/KCContinuedBed.h"
#include "KORVchain/outputs/KCCountedLines.h"
#include "KORVchain/outputs/KCFunout.h"
#include "KORVchain/outputs/KCHydraulicOutputs.h"
#include "KORVchain/outputs/KCMatlabOutputs.h"
#include "KORVchain/outputs/KCMonitoringPoint.h"
#include "KORVchain/outputs/KCOutputSchedule.h"
#include "KORVchain/outputs/KCSedRestart.h"
#include "KORVchain/outputs/KCSedimentOutputs.h"
#include "KORVchain/outputs/KCSuspensionOutputs.h"
#include "KORVchain/outputs/KCTecplotOutputs.h"
#include "KORVchain/outputs/KCTopoRestart.h"
#include "KORVchain/suspension/KCAdvecDiffCalc.h"
#include "KORVchain/suspension/KCAdvectionDiffusion.h"
#include "KORVchain/suspension/KCExchangeRate.h"
#include "KORVchain/suspension/KCInitialConcentrations.h"
#include "KORVchain/suspension/KCSuspCalc.h"
#include "KORVchain/suspension/KCSuspensionInput.h"
#include "KORVchain/suspension/KCSuspensionSource.h"
