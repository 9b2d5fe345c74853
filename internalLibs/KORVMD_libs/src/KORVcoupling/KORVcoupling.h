// KORVcoupling: how the sub-domains of a multi-domain run meet the Domain and each other.
//
//   SubDomain.h            the parent class of the 1D, 2D, subsurface and external sub-domains:
//                          time, step, level, advancing; registries of coupling interfaces
//   CouplingInterface.h    the points at which a boundary or source offers and takes values
//   Coupling.h             the root of the coupling kinds, their per-quantity entities, and
//                          ExternalCoupling, which the Domain drives itself
//   ExternalSubDomain.h    a sub-domain computed by an external program
//   NetworkCommunicator.h  the TCP exchange with external programs and its settings
//   DataPacket.h           one message of that exchange: attributes and values
//
// The classes here are the contracts; the kinds (KorvChain, KorvPlane, KORVsub, KorvExtern and
// the couplings) implement them and register their makers with the Domain (KORVrun). Library
// korv_coupling; include the headers as "KORVcoupling/<name>.h".
#pragma once

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/DataPacket.h"
#include "KORVcoupling/ExternalSubDomain.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVcoupling/SubDomain.h"
