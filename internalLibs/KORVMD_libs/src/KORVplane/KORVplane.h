// KORVplane: the numerical core of the 2D plane model of the multi-domain engine, on an
// unstructured mesh of triangles and quadrilaterals. The plane sub-domain builds these parts
// from its KORVPLANE_2D block and runs their passes as the engine's parallel loops.
//
// The headers sit in folders by concern: grid/ (the mesh reader, the cells, edges, grid, mesh
// checks and strings), bedload/ (the median-dual grid of the bed load), hydraulics/ (what
// crosses the edges and what acts on the cells, the step and its length), boundaries/ (the
// boundary root and the pore-pressure coupling), sources/ (the external sources), sediment/
// (the bed load and its input), suspension/ (the suspended load and pollutants), mdpm/ (the flow
// tubes of the "mdpm" suspension scheme), output/ (what the sub-domain writes and reads back) and
// subdomain/ (the sub-domain and its maker).
//
//   grid/KPInputSMS.h     InputTopo, InputSMS: the `.2dm` reader (its grammar), which builds
//                         a Grid; faults name the file and the line
//   grid/KPGrid.h         Grid: nodes, cells, edges, nodestrings, edge strings; the build
//                         steps, the mesh checks ("<mesh>_Grid.err"), the edge file (".edg")
//                         and the bed-level loops
//   grid/KPGridBase.h     GridBase: the lists both grids share
//   grid/KPNumbering.h    Numbering: the positions of the mesh file's node and cell numbers
//   grid/KPElement.h      Element: a cell's state, corners, edges, neighbours and geometry;
//                         grid/KPCellState.h its hydraulic state, grid/KPCellValues.h
//                         the grid's arrays of its area, bed, friction and water volume
//   grid/KPCells.h        Triangle, Quadrilateral
//   grid/KPEdge.h         Edge: cells, end nodes, length, normal, bed levels, wetted fraction
//   grid/KPStrings.h      EdgeString (with its upstream cells), ElementString, NodeString
//   bedload/KPGridV.h     GridV: the control volumes around the mesh nodes
//   bedload/KPElementV.h  ElementV, EdgeV, EdgeVString
//   hydraulics/KPFlux.h   Flux: the three values that cross an edge and the object that
//                         computes them
//   hydraulics/KPReconstruction.h  Reconstruction, FirstOrder: the two sides of an edge
//   hydraulics/KPRiemann.h  RiemSolver (fast path, wet/dry edges), HLL, HLLC, Exact;
//                         KPExactRiemann.h the exact star state and sampling they share
//   hydraulics/KPBoundaryFlux.h  BoundaryFlux, WallFlux: the fluxes of boundary edges
//   hydraulics/KPSource.h  Source, Bed, Friction (WallFriction), IntFrict: the cell sources
//   hydraulics/KPTurbulence.h  velocity gradients, DiffusiveFlux and its edge values
//   hydraulics/KPGate.h   Gate: the sluice-gate discharge law
//   hydraulics/KPExpCalc.h  ExpCalc: the edge, derived-value and depth-only passes of a step
//   hydraulics/KPEuler.h  Euler: the explicit update with friction, wet/dry rules, speed limit
//                         and the negative-depth repair
//   hydraulics/KPTimeStep.h  TimeStep (hydsynctime: CFL step, morphological cycle, suspension
//                         sub-steps)
//   hydraulics/KPInitialConditions.h  InitialDry, InitialIndex: the start state of a run
//   boundaries/KPBoundary.h  Boundary: the root of the boundaries, their strings and discharge
//   boundaries/KPPorePressureCoupling.h  BoundaryPorePressureCoupling and the lattice it reads
//   boundaries/KPBoundary1D.h  Boundary1D: a string read as a 1D section (KORVroot's Tables),
//                         the levels, areas, conveyances and weights of its edges
//   boundaries/KPHydrographBnd.h  HydrographBnd(Coupling): the inflow of a discharge, its level
//                         found by the guarded normal-flow search
//   boundaries/KPHQRelationBnd.h  HQRelationBnd(Coupling): outflow by an h-Q table or normal flow
//   boundaries/KPStructureBnd.h  GateBnd, WeirBnd and their coupled kinds
//   boundaries/KPZeroGradientBnd.h, KPZHydrographBnd.h  free outflow and a water level, and
//                         their coupled kinds
//   boundaries/KPDischargeFluxes.h, KPStructureFluxes.h, KPGhostStateFluxes.h  the edge
//                         fluxes of these boundaries
//   boundaries/KPOutflowCoupling.h  what the coupled outflows offer and receive
//   boundaries/KPInnerStructures.h  InnerGateBnd, InnerWeirBnd, InnerHQRelationBnd: structures
//                         across a cut in the mesh, pairing the edges of two strings;
//                         KPInnerStructureFluxes.h the fluxes of a pair
//   sources/KPExternalSource.h  ExternalSource, ExternalSourceHydr (and its coupled kind),
//                         Discharge: water added or withdrawn over cells
//   mdpm/KPFlowTubes.h    traceFlowTubes: the tubes through which a cell feeds a flux edge,
//                         their weights and geometry; edgeConcentration: the edge's state after
//                         the step; KPTubeProfile.h TubeProfile, the two-state profile of a
//                         tube over a step (front, swept areas, the step's split, the volume)
//   sediment/KPSedParameters.h  SedParameters of a plane sub-domain, with the bed load's switches
//   sediment/KPSedInput.h  SedInput: mixtures, soils interpolated onto the control volumes,
//                         active layers, fixed bed, critical Shields values per cell
//   sediment/KPSoilDescription.h  SoilDescription: a control volume's soil column and armour
//   sediment/KPCellSediment.h  CellSediment: a cell's formulas and nodal bed-load vectors
//   sediment/KPCellSedimentArrays.h  CellSedimentArrays: the region's arrays of the cells'
//                         bed-load vectors and class values, and the cells' slices of them
//   sediment/KPGrainSizes.h  the control volumes' d90 before the first step and the cells'
//                         corner d90 with the grain roughness of grain_size_friction
//   sediment/KPSedCalc.h  SedCalc: the bed-load step (nodal vectors, edge rates, erosion
//                         limits, bed update and active-layer sorting)
//   sediment/KPSedimentFlux.h  SedimentFlux and the inner, averaged, wall and dummy edge fluxes
//   sediment/KPSedimentBoundary.h  BalanceValuesInterface, SedimentBoundary
//   sediment/KPSedimentRimBoundaries.h  SedimentDischargeBnd, SedimentIODownBnd, SedimentIOUpBnd
//                         and their edge fluxes: the bed-load boundaries at the rim
//   sediment/KPTransportCapacityBnd.h  SedimentTransportCapacityBnd: inflow at the capacity of the
//                         hydrograph's water
//   sediment/KPSedimentInnerBoundaries.h  SedimentInnerWeirBnd, SedimentInnerOpenBnd: the deposit
//                         above a weir crest, or the capacity, crosses a cut between two strings
//   sediment/KPSedimentCouplings.h  SedimentDischargeBndCoupling, SedimentIODownBndCoupling,
//                         ExternalSourceSedCoupling: bed load taken from and offered to a partner
//   sediment/KPSedimentSource.h  SedimentSource, SedSourceSfk: the element source terms
//   sediment/KPExternalSourceSed.h  ExternalSourceSed (sediment discharge), ExternalSourceSedDredge,
//                         their element terms SedSourceSlk(Dredge) and ElementVString
//   sediment/KPThetaCriticalModifiers.h  the local-slope and vegetation critical-Shields modifiers
//   sediment/KPTransportLateral.h  TransportLateral, TransportLatIkeda, TransportLatCurvature: the
//                         downslope deviation and that in a bend
//   sediment/KPRadiusCurvature.h  RadiusCurvature (static, by the water surface, by the velocity
//                         vectors) and SedimentCurvatureEffect: the bend radius at a cell
//   sediment/KPTransportGravity.h  TransportGravity(Angles): slope failure above failure angles
//   sediment/KPApparentCohesion.h  ApparentCohesionAngles, ApparentCohesionThetaCritical: suction
//                         of partly saturated ground on failure slopes and critical values
//   sediment/KPVegetation.h  Vegetation: plants that grow on the cells in growth periods, set
//                         their friction and are uprooted by erosion; KPVegetationState.h a
//                         cell's plants (TmpVarElemVegetation); KPWaterTableSearch.h the water
//                         table of dry cells from the wet ones
//   sediment/KPBoundaryMovingBed.h  BoundaryMovingBed: node elevations from a time-series file
//   sediment/KPBedDistortion.h  BedDistortion: the random perturbation of the bed every interval
//   suspension/KPSuspensionState.h  ConsVarSusp, TmpVarElemSusp, SuspensionGuinot: the suspended
//                         volumes, concentrations and rates of a cell, the upper concentrations
//                         of an edge
//   suspension/KPAdvecDiffCalc.h  AdvecDiffCalc, PollutantCalc: the suspended load's set-up and
//                         step; suspension/KPSuspCalc.h SuspCalc, its exchange with the bed
//   suspension/KPAdvectionDiffusionFlux.h  AdvectionDiffusionFlux, AdvecDiffInternal,
//                         AdvecDiffUpwindFlux: what carries the suspension across an edge
//   suspension/KPSuspensionBoundaries.h  SuspensionBnd, SuspensionOut, ConcentrationHydrograph and
//                         the fluxes of boundary edges (wall, outflow, inlet)
//   suspension/KPExternalSourceSusp.h  ExternalSourceSusp, SourceSlkSusp: suspended material
//                         added over cells
//   suspension/KPExchangeRate.h  ExchangeRate, ERNormal, ERCalibrate: pickup and deposition rates
//   suspension/KPSourceSk.h  SourceSk, SourceSkUpwind: a cell's exchange with the bed per step;
//                         KPSourceSkGuinot.h SourceSkGuinot, that of the "mdpm" scheme
//   suspension/KPGuinot2.h  Guinot2, Guinot2Old: the edge flux of the "mdpm" scheme from the
//                         upstream cell's flow tubes; KPAdvectionEntity.h AdvectionEntity, one
//                         tube's parcel over a step
//   output/KPPlaneOutputs.h  PlaneOutputs: the outputs of a sub-domain as its step loop drives
//                         them (made from the OUTPUT block, written after each step, finalized)
//   output/KPOutput2.h    Output2: the parent of every output (schedule, shear stress, names)
//   output/KPOutputConsole.h  OutputConsole: time, step and boundary discharges on the console;
//                         output/KPBoundaryReading.h what the outputs read of a boundary
//   output/KPOutputCommon.h  OutputCommon: requested values with min, max and integrate
//   output/KPOutputSingleHistory.h  OutputSingleHistory: the "_th.dat" history files, or
//                         data packets to an external region
//   output/KPOutputSingleElements.h  OutputSingleElements: histories of cells;
//                         output/KPOutputElementData.h the cell quantities
//   output/KPOutputSingleNodes.h  OutputSingleNodes: histories of nodes;
//                         output/KPOutputNodeData.h the node quantities (z_node, deltaz, ...)
//   output/KPOutputAllBase.h  OutputAllBase: whole-domain values at every node or element (the
//                         cache, element to node averaging, the depth and wse rules)
//   output/KPOutputAllBaseFile.h  OutputAllBaseFile: the whole-domain files, each written by a
//                         thread of its own: OutputAllAscii (KPOutputAllAscii.h), OutputVTKfile
//                         (KPOutputVTKfile.h), OutputSMS2 (KPOutputSMS2.h), OutputShape
//                         (KPOutputShape.h)
//   output/KPOutputAllNetwork.h  OutputAllNetwork: whole-domain values as data packets
//   output/KPOutputAVS.h  OutputAVS: "_Movie_AVS.inp", the AVS UCD movie
//   output/KPOutputSedimentGrid.h  OutputSedimentGrid: the bed-load grid as a shapefile
//   output/KPLiveView.h   createLiveView: the live 3D view (output/KPOutputVTK2.h, where the
//                         viewer is built)
//   output/KPOutputSingleStringdef.h  OutputSingleStringdef: histories of cross strings;
//                         output/KPOutputStringdefData.h their quantities, wet states, areas
//   output/KPOutputSingleBoundary.h  OutputSingleBoundary: histories of the boundaries, in
//                         the order of output/KPBoundaryCollection.h (shared with the console)
//   output/KPOutputBalance.h  OutputBalance: "_balance.dat" (sediment balance, step, water volume)
//   output/KPBalanceValuesIntegration.h  BalanceValuesIntegration: the sediment balance over a run
//   output/KPOutputTecplot.h  OutputTecplot: Tecplot finite-element files, text or binary
//   output/KPRestartCGNS.h  RestartCGNS: "<region>_restart.cgns" where the settings ask for
//                         it, and its reading by a continued run; output/KPRestartState.h what
//                         both restart files keep (hydraulics, bed, suspended volumes, plants)
//   output/KPRestartHDF5.h  RestartHDF5: "<region>_restart.h5" (h5io/PlaneResultsLayout.h),
//                         linked into the run's results file, read back by a continued run;
//                         with bed load also the bed and soils of the nodes (KPRestartMorphology.cpp),
//                         with a suspended load its volumes per class (KPRestartSuspension.cpp),
//                         with vegetation its biomass and water table (KPRestartVegetation.cpp)
//   subdomain/KORVplane_2d.h  KORVplane_2d: the sub-domain, its set-up from the KORVPLANE_2D
//                         block and its step loop (on the calling thread), with the moving
//                         bed and the bed load of a MORPHOLOGY block (KORVplane_2dSediment.cpp)
//   subdomain/KPStrongCoupling.h  StrongCoupling: a step computed again from the region's
//                         saved state, its hydraulics on the bed halfway to its last result
//   subdomain/PlaneKind.h  registerPlaneKind: the Domain's maker of KORVPLANE_2D regions
//
// Cells, edges and edge strings are what the controllers see (KORVroot's PlaneMonitor*
// interfaces). Input faults are KorvException reports; in the step loop a pass keeps what it
// threw (a depth that is no number, a failed condition; the lowest chunk's) and the calculus or
// time step raises it after the loop (rethrowFailure).
// Namespace KorvPlane; library korv_plane; include these headers as
// "KORVplane/<folder>/<name>.h".
#pragma once

#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/boundaries/KPInnerStructureFluxes.h"
#include "KORVplane/boundaries/KPInnerStructures.h"
#include "KORVplane/boundaries/KPPorePressureCoupling.h"
#include "KORVplane/grid/KPCells.h"
#include "KORVplane/grid/KPEdge.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPGridBase.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/grid/KPNumbering.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPExactRiemann.h"
#include "KORVplane/hydraulics/KPExpCalc.h"
#include "KORVplane/hydraulics/KPFlux.h"
#include "KORVplane/hydraulics/KPGate.h"
#include "KORVplane/hydraulics/KPInitialConditions.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/mdpm/KPFlowTubes.h"
#include "KORVplane/mdpm/KPTubeProfile.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KORVplane/output/KPBoundaryCollection.h"
#include "KORVplane/output/KPBoundaryReading.h"
#include "KORVplane/output/KPLiveView.h"
#include "KORVplane/output/KPOutput2.h"
#include "KORVplane/output/KPOutputAVS.h"
#include "KORVplane/output/KPOutputAllAscii.h"
#include "KORVplane/output/KPOutputAllBase.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"
#include "KORVplane/output/KPOutputAllNetwork.h"
#include "KORVplane/output/KPOutputBalance.h"
#include "KORVplane/output/KPOutputCommon.h"
#include "KORVplane/output/KPOutputConsole.h"
#include "KORVplane/output/KPOutputElementData.h"
#include "KORVplane/output/KPOutputNodeData.h"
#include "KORVplane/output/KPOutputSMS2.h"
#include "KORVplane/output/KPOutputSedimentGrid.h"
#include "KORVplane/output/KPOutputShape.h"
#include "KORVplane/output/KPOutputSingleBoundary.h"
#include "KORVplane/output/KPOutputSingleElements.h"
#include "KORVplane/output/KPOutputSingleHistory.h"
#include "KORVplane/output/KPOutputSingleNodes.h"
#include "KORVplane/output/KPOutputSingleStringdef.h"
#include "KORVplane/output/KPOutputStringdefData.h"
#include "KORVplane/output/KPOutputTecplot.h"
#include "KORVplane/output/KPOutputTime.h"
#include "KORVplane/output/KPOutputVTKfile.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPBedDistortion.h"
#include "KORVplane/sediment/KPBoundaryMovingBed.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPCellSedimentArrays.h"
#include "KORVplane/sediment/KPGrainSizes.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedInput.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSedimentFlux.h"
#include "KORVplane/sediment/KPRadiusCurvature.h"
#include "KORVplane/sediment/KPSedimentCouplings.h"
#include "KORVplane/sediment/KPSedimentInnerBoundaries.h"
#include "KORVplane/sediment/KPSedimentRimBoundaries.h"
#include "KORVplane/sediment/KPSedimentSource.h"
#include "KORVplane/sediment/KPSoilDescription.h"
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"
#include "KORVplane/sediment/KPTransportCapacityBnd.h"
#include "KORVplane/sediment/KPTransportGravity.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/sediment/KPWaterTableSearch.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVplane/subdomain/KPStrongCoupling.h"
#include "KORVplane/subdomain/PlaneKind.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPAdvectionDiffusionFlux.h"
#include "KORVplane/suspension/KPAdvectionEntity.h"
#include "KORVplane/suspension/KPExchangeRate.h"
#include "KORVplane/suspension/KPExternalSourceSusp.h"
#include "KORVplane/suspension/KPGuinot2.h"
#include "KORVplane/suspension/KPSourceSk.h"
#include "KORVplane/suspension/KPSourceSkGuinot.h"
#include "KORVplane/suspension/KPSuspCalc.h"
#include "KORVplane/suspension/KPSuspensionBoundaries.h"
#include "KORVplane/suspension/KPSuspensionState.h"
