// KORVchain1d: the river chain as a sub-domain of the multi-domain engine. KORVchain_1d builds
// the river of one KORVCHAIN_1D block from the hydraulic core (KORVchain) and runs it in the
// Domain's time loop; registerChainKind gives the Domain its maker.
//
//   KORVchain_1d.h   the sub-domain, its set-up and step loop; ElementMonitor (controllers)
//   KCBoundaryCoupling.h, KCLateralSourceCoupling.h  the coupled boundaries and the coupled
//                    lateral inflow, side weir and off-channel storage: coupling interfaces
//                    registered under their block's name
//   KCChainEnd.h     the end elements as the couplings that join chain ends see them
//   KCLateralSourceLevel.h  LateralSourceLevel (off-channel storage over the bank)
//   KCLateralSourceWeir.h, KCLateralSourceBottomOpening.h  side weir, opening in the bed
//                     (both LateralOutflow, KCLateralOutflow.h); their sink files (KCSinkFile.h)
//   ChainKind.h      registerChainKind(DomainKinds&)
//
// Namespace KorvChain; library korv_chain1d.
#pragma once

#include "KORVchain1d/ChainKind.h"
#include "KORVchain1d/KCBoundaryCoupling.h"
#include "KORVchain1d/KCChainEnd.h"
#include "KORVchain1d/KCLateralSourceBottomOpening.h"
#include "KORVchain1d/KCLateralSourceCoupling.h"
#include "KORVchain1d/KCLateralSourceLevel.h"
#include "KORVchain1d/KCLateralSourceWeir.h"
#include "KORVchain1d/KORVchain_1d.h"
