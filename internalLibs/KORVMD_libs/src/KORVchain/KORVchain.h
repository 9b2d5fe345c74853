// KORVchain: the hydraulic core of the 1D river chain: cross sections and their hydraulic
// tables, soil descriptions, the KRG geometry reader, the grid of elements and edges, the
// Riemann solvers, the explicit calculus with its source terms and Courant time step, the
// initial conditions, the boundary fluxes at both ends, the inner structures and the files a
// run writes. The 1D sub-domain builds them from its KORVCHAIN_1D block and runs one explicit
// pass as KCCalculus.h describes.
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
//   KCReceivedSediment.h   the series and mixture a coupled sediment inflow receives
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
//
// Namespace KorvChain; library korv_chain; include these headers as "KORVchain/<name>.h".
// Messages go through the engine's reporter; a failed internal condition is fatal.
#pragma once

#include "KORVchain/KCAdvecDiffCalc.h"
#include "KORVchain/KCAdvectionDiffusion.h"
#include "KORVchain/KCBoundary.h"
#include "KORVchain/KCCalculus.h"
#include "KORVchain/KCCrossSection.h"
#include "KORVchain/KCEdge.h"
#include "KORVchain/KCElement.h"
#include "KORVchain/KCExchangeRate.h"
#include "KORVchain/KCFlux.h"
#include "KORVchain/KCFunout.h"
#include "KORVchain/KCGrid.h"
#include "KORVchain/KCInitialConcentrations.h"
#include "KORVchain/KCHydraulicOutputs.h"
#include "KORVchain/KCInitialConditions.h"
#include "KORVchain/KCInnerStructure.h"
#include "KORVchain/KCInputTopo.h"
#include "KORVchain/KCLateralSource.h"
#include "KORVchain/KCMatlabOutputs.h"
#include "KORVchain/KCMonitoringPoint.h"
#include "KORVchain/KCReceivedSediment.h"
#include "KORVchain/KCSedRestart.h"
#include "KORVchain/KCSedimentOutputs.h"
#include "KORVchain/KCSoilDescription.h"
#include "KORVchain/KCSource.h"
#include "KORVchain/KCSuspensionInput.h"
#include "KORVchain/KCSuspensionOutputs.h"
#include "KORVchain/KCSuspCalc.h"
#include "KORVchain/KCSuspensionSource.h"
#include "KORVchain/KCTimeStep.h"
#include "KORVchain/KCTopoRestart.h"
