// KORVsub: the subsurface model of the multi-domain engine. It solves the Richards equation of
// unsaturated and saturated groundwater flow for the effective saturation with a
// lattice-Boltzmann scheme (BGK) on a regular D3Q15 lattice, in the saturation ("theta") or the
// mixed formulation, with the soils' retention curves (KORVroot's RetentionCurve) placed by
// zones, six boundary kinds on the faces of the lattice, initial states, a restart file and the
// console lines, the cut outputs (text and SMS mesh files), and the boundaries that follow the
// bed and water depths of a 2D plane over the soil. Its per-step loops run in parallel over the
// lattice's x index, in chunks of planes (Korvella::forEachIndex; a small lattice runs them on the
// calling thread). The sub-domain KORVsub runs it in the multi-domain engine; the program
// registers the kind with registerSubsurfaceKind.
//
//   KSSubDomain.h      KORVsub: the KORVSUB region as a sub-domain (set-up, steps, outputs)
//   KSKind.h           registerSubsurfaceKind: the maker of KORVSUB regions
//   KSLatticeModel.h   LatticeModel: the model of one KORVSUB block, its start and its step
//   KSLattice.h        Lattice3D, Lattice3DQ15, LatticeNode: nodes, flags, zones, soils, the
//                      columns under a 2D mesh (KSLatticeMesh.cpp, with the plane's .2dm reader)
//   KSDirections.h     the D3Q15 velocity set; KSArrays.h: Array3D, Array4D
//   KSEquilibrium.h    the theta and mixed equilibria and diffusivities
//   KSFlowVariables.h  FlowVariables (with the Darcy flux), DistributionFunctions, Sources
//   KSStreaming.h      streaming and collision
//   KSInitial.h        the initial state of the INITIAL block
//   KSBoundary.h       the boundary set; KSBoundaryRegion.h its regions; KSBoundaryType.h the
//                      six kinds
//   KSDepthBoundary.h  BoundaryDepths2DMesh, DepthBoundaries: the boundaries fed by 2D depths
//   KSOutput.h         Output, the parent of the outputs, its factory, and OutputConsole
//   KSOutputData.h     OutputData: the output quantities and their values at a node
//   KSOutputCut.h      OutputCut, OutputASCII: cut planes, cut lines and seepage lines
//   KSOutputSMS.h      OutputSMS: a cut plane as a .2dm mesh with its dataset files
//   KSOutputTecplot.h  OutputTecplot: a cut plane or a seepage line as a Tecplot text file
//   KSRestart.h        the restart file and the Restart output
//
// Namespace KORVsub; library korv_sub.
#pragma once

#include "KORVsub/KSBoundary.h"
#include "KORVsub/KSDepthBoundary.h"
#include "KORVsub/KSFlowVariables.h"
#include "KORVsub/KSInitial.h"
#include "KORVsub/KSKind.h"
#include "KORVsub/KSLattice.h"
#include "KORVsub/KSLatticeModel.h"
#include "KORVsub/KSOutput.h"
#include "KORVsub/KSOutputCut.h"
#include "KORVsub/KSOutputData.h"
#include "KORVsub/KSOutputSMS.h"
#include "KORVsub/KSOutputTecplot.h"
#include "KORVsub/KSRestart.h"
#include "KORVsub/KSStreaming.h"
#include "KORVsub/KSSubDomain.h"
