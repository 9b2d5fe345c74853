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
//   TransportTypeFactor.h      the suspended share of a class (van Rijn, Bagnold)
//   LocalSlopeTauCorr.h        local-slope factors of the critical Shields value
//   RetentionCurve.h           Brooks-Corey and van Genuchten soil-water retention curves,
//                              also of a RETENTION_MODEL block
//   Tables.h                   hydraulic tables of a 1D cross section (template on the slice
//                              type) over an IndexLocatorTree (include/KORVroot/)
//   FalsePosition.h            the guarded false-position search of a section's normal-flow
//                              level (include/KORVroot/)
//   TransportCapacity.h        bed-load capacity interface, critical-value modifiers and the
//                              factory of the 13 formulas (Transport*.h, one file each)
//
// And the controllers, which steer boundary values during a multi-domain run:
//
//   Controller.h               Controller: one per CONTROLLER block; update step and output
//   BoundaryControlledSerie.h  the series a manipulated boundary reads from its controller
//   ControlStrategy.h          the strategy interface and its factory; ControlStrategyPID.h
//   ControllerTarget.h         targets over time, over a discharge, or over both
//   ControllerModelInterfaces.h  what the controllers see of the 1D and 2D models
//   ControllerMonitors.h       the 1D and 2D value monitors (ControllerValueMonitor of KORVcore)
//
// The grain mixtures and critical Shields values they use are in KORVcore. Library korv_root;
// include these headers as "KORVroot/<name>.h".
#pragma once

#include "KORVroot/BedFormsReductionFactor.h"
#include "KORVroot/BedloadContrVol.h"
#include "KORVroot/BoundaryControlledSerie.h"
#include "KORVroot/ControlStrategy.h"
#include "KORVroot/ControlStrategyPID.h"
#include "KORVroot/Controller.h"
#include "KORVroot/ControllerModelInterfaces.h"
#include "KORVroot/ControllerMonitors.h"
#include "KORVroot/ControllerTarget.h"
#include "KORVroot/FalsePosition.h"
#include "KORVroot/LocalSlopeTauCorr.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/RetentionCurve.h"
#include "KORVroot/SedParameters.h"
#include "KORVroot/SedimentModelInterfaces.h"
#include "KORVroot/Tables.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportCapacity.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KORVroot/WeirCalc.h"
