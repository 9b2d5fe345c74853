// KORVextern: the regions computed by programs outside the engine (KORV_EXTERN blocks). An
// external sub-domain has no physics of its own: its time is that of the data packets its
// program sends over TCP (through the run's network communicator), and its boundaries offer
// the received values to the couplings as hydraulic coupling interfaces.
//
//   ExternSubDomain.h    KORVextern: the sub-domain, its set-up from the KORV_EXTERN block and
//                        the wait for its program's data
//   BoundaryDischarge.h  the boundary of type "discharge": the received discharges as a series
//   ExternKind.h         registerExternKind: the KORV_EXTERN maker, the TCP communicator and
//                        the coupling of type "external"
//
// Namespace KorvExtern; library korv_extern.
#pragma once

#include "KORVextern/BoundaryDischarge.h"
#include "KORVextern/ExternKind.h"
#include "KORVextern/ExternSubDomain.h"
