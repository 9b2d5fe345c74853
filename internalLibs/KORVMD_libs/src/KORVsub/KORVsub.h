// KORVsub: the subsurface model of the multi-domain engine. It solves the Richards equation of
// unsaturated and saturated groundwater flow for the effective saturation with a
// lattice-Boltzmann scheme (BGK) on a regular D3Q15 lattice, in the saturation ("theta") or the
// mixed formulation, with the soils' retention curves (KORVroot's RetentionCurve) placed by
// zones, six boundary kinds on the faces of the lattice, initial states, a restart file and the
// console lines. Its per-step loops run in parallel over the lattice's x index.
//
//   KSLatticeModel.h   LatticeModel: the model of one KORVSUB block, its start and its step
//   KSLattice.h        Lattice3D, Lattice3DQ15, LatticeNode: nodes, flags, zones, soils
//   KSDirections.h     the D3Q15 velocity set; KSArrays.h: Array3D, Array4D
//   KSEquilibrium.h    the theta and mixed equilibria and diffusivities
//   KSFlowVariables.h  FlowVariables (with the Darcy flux), DistributionFunctions, Sources
//   KSStreaming.h      streaming and collision
//   KSInitial.h        the initial state of the INITIAL block
//   KSBoundary.h       the boundary set; KSBoundaryRegion.h its regions; KSBoundaryType.h the
//                      six kinds
//   KSOutput.h         Output, the parent of the outputs, and OutputConsole
//   KSRestart.h        the restart file and the Restart output
//
// Namespace KORVsub; library korv_sub.
#pragma once

#include "KORVsub/KSBoundary.h"
#include "KORVsub/KSFlowVariables.h"
#include "KORVsub/KSInitial.h"
#include "KORVsub/KSLattice.h"
#include "KORVsub/KSLatticeModel.h"
#include "KORVsub/KSOutput.h"
#include "KORVsub/KSRestart.h"
#include "KORVsub/KSStreaming.h"
