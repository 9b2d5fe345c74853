// KORVroot: the library of physical formulas that the 1D and 2D models (and the couplings and
// the subsurface model) call. The models reach it through small interfaces and it reaches the
// models only through them (SedimentModelInterfaces.h); every formula object is immutable after
// construction (control volumes and the capacities' per-element preparation excepted), so
// OpenMP loops may call one object from several threads.
//
//   SedimentModelInterfaces.h  HydraulicData; what the formulas read of a 1D element, cross
//                              section and soil description, and of a 2D element
//   SedParameters.h            the sediment constants of a sub-domain (a plain record)
//   BedloadContrVol.h          bed-load control volumes (constant, d90, Borah) and soil layers
//   WeirCalc.h                 Poleni weir discharge with automatic coefficient and submergence
//   ResistanceCalc.h           flow-resistance laws (Strickler, Manning, roughness heights)
//   BedFormsReductionFactor.h  bed-form reduction of the Shields value (constant, MPM, slope)
//   SuspendedLoad.h            settling velocities, near-bed concentrations, adaptation
//   LocalSlopeTauCorr.h        local-slope factors of the critical Shields value
//   RetentionCurve.h           Brooks-Corey and van Genuchten soil-water retention curves
//   TransportCapacity.h        bed-load capacity interface, critical-value modifiers and the
//                              factory of the 13 formulas (Transport*.h, one file each)
//
// The grain mixtures and critical Shields values they use are in KORVcore. Library korv_root;
// include these headers as "KORVroot/<name>.h".
#pragma once

#include "KORVroot/BedFormsReductionFactor.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KORVroot/WeirCalc.h"
