// physics: the point formulas of river hydraulics and sediment transport, written once for every
// model and every backend.
//
// Each formula is a small function template on the real type, marked PARLOOP_HOST_DEVICE, with
// its parameters as arguments: the 2D high-performance kernels call it in double and single
// precision on the host and on a device; the engine's model classes (KORVroot, KORVcore) hold a
// formula's parameters and call it for the 1D river chain and the 2D plane model. Nothing here
// reads settings, tables or globals, allocates, reports or throws; a degenerate argument gives a
// finite neutral value where a header says so.
//
//   Numerics.h     the precision's thresholds, the guarded inverse, Rate (value and derivative)
//   Shields.h      Shields parameter, D*, critical Shields curves (van Rijn, Yalin and da Silva),
//                  local-slope factors (van Rijn along and across the flow, Chen, Smart and Jaeggi)
//   Hiding.h       hiding and exposure (Egiazaroff, Hunziker, Wu, Wilcock and Crowe) and the
//                  mixture statistics they read (geometric mean diameter, sand fraction)
//   Bedload.h      bed-load transport rates: Meyer-Peter and Mueller, Ashida and Michiue, Engelund
//                  and Hansen, Smart and Jaeggi, Wilcock and Crowe, Parker, Wu, Rickenmann, van Rijn
//   Suspension.h   settling velocities (van Rijn, Wu and Wang, Zhang), near-bed concentration
//                  (van Rijn, Zyserman and Fredsoe), suspended part of the transport, adaptation,
//                  reference height, erosion and deposition by shear stresses
//   Friction.h     conveyance factors of the friction laws, grain roughness, bed-form factor
//   BedloadDirection.h  the turning of the bed load in a bend and the secondary flow's factor
//   Weir.h         the Poleni weir, its automatic coefficient and submergence factor
//   Gate.h         the sluice gate (Torricelli), its coefficient in free and in drowned outflow
//   Vegetation.h   logistic growth of a biomass, carrying capacity over the groundwater (Marani)
//   TwoStateProfile.h  the front of the two-state advection profile and what crosses an edge
//   Riemann.h      the outer wave speeds of the shallow-water problem at an edge, the HLL flux
//
// Every formula is pinned by the reference table of physics/tests in both precisions, on the host
// and on the emulated device.
#pragma once

#include "physics/Bedload.h"
#include "physics/BedloadDirection.h"
#include "physics/Friction.h"
#include "physics/Gate.h"
#include "physics/Hiding.h"
#include "physics/Numerics.h"
#include "physics/Riemann.h"
#include "physics/Shields.h"
#include "physics/Suspension.h"
#include "physics/TwoStateProfile.h"
#include "physics/Vegetation.h"
#include "physics/Weir.h"
