// KORVcoupling: how the sub-domains of a multi-domain run meet the Domain and each other.
//
//   SubDomain.h            the parent class of the 1D, 2D, subsurface and external sub-domains:
//                          time, step, level, advancing; registries of coupling interfaces
//   CouplingInterface.h    the points at which a boundary or source offers and takes values
//   CouplingSeries.h       the offered discharges and received levels of coupled boundaries
//   KeptSeries.h           what a continued run takes up of them, as the restart files keep it
//   SedimentCouplingSeries.h
//                          the received and offered loads of coupled sediment inflows and
//                          outflows of the river chain and the plane
//   Coupling.h             the root of the coupling kinds, their per-quantity entities, and
//                          ExternalCoupling, which the Domain drives itself
//   ExternalSubDomain.h    a sub-domain computed by an external program
//   NetworkCommunicator.h  the TCP exchange with external programs and its settings
//   DataPacket.h           one message of that exchange: attributes and values
//   CoupledChain.h         what the couplings read of a river chain: its ends, its cross
//                          sections with their dykes, lateral inflows into its elements
//   CoupledPlane.h         what the lateral coupling reads of a 2D plane: nodes, sides, the
//                          water of a cell, sources in cells
//
// The coupling kinds between regions the Domain steps, made through registerCouplingKinds
// (CouplingKinds.h):
//
//   RegionCoupling.h       their parent: the block's name in messages, the regions, the
//                          coupling level, the one-way and the mutual advance rules
//   InterfaceEntity.h      the parent of their entities: finding, checking, configuring and
//                          printing the interfaces
//   CouplingSequential.h, CouplingJunction.h, CouplingBifurcation.h  passing discharges,
//                          levels, bed load and suspended load between regions
//   ChainJointCoupling.h, CouplingRiemann.h, CouplingConfluenceWSE.h  joining river chain
//                          ends directly
//   GrainClassMapping.h    a load passed onto other grain classes
//
// The lateral coupling of COUPLING_LATERAL blocks, a river overtopping its dykes into a plane:
//
//   CouplingLateral.h      the regions, the connections and the set-up's files
//   CouplingLateralHydr.h  the water over the weirs of the connections
//   LateralConnections.h   connections read or found, and their preparation
//   LateralSearch.h        the automatic search and its connection file
//   LateralReports.h       the text table and the shapefile of the prepared connections
//
// The exchange with external programs:
//
//   CouplingExternal.h     the coupling of type "external" (Domain-driven), with its hydraulic
//                          and its subsurface entity (SubsurfaceInterfaces.h)
//   TcpCommunicator.h      the NetworkCommunicator on TCP sockets, its waits bounded by
//                          NetworkLimits.h; MessageFramer.h, PacketQueues.h its parts
//
// The classes here are the contracts and the kinds above; the sub-domain kinds (KorvChain,
// KorvPlane, KORVsub, KorvExtern) implement the contracts and register their makers with the
// Domain (KORVrun). Library korv_coupling; include the headers as "KORVcoupling/<name>.h".
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/CoupledPlane.h"
#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/CouplingBifurcation.h"
#include "KORVcoupling/CouplingConfluenceWSE.h"
#include "KORVcoupling/CouplingExternal.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/CouplingJunction.h"
#include "KORVcoupling/CouplingKinds.h"
#include "KORVcoupling/CouplingLateral.h"
#include "KORVcoupling/CouplingLateralHydr.h"
#include "KORVcoupling/CouplingRiemann.h"
#include "KORVcoupling/CouplingSequential.h"
#include "KORVcoupling/CouplingSeries.h"
#include "KORVcoupling/DataPacket.h"
#include "KORVcoupling/ExternalSubDomain.h"
#include "KORVcoupling/GrainClassMapping.h"
#include "KORVcoupling/LateralConnections.h"
#include "KORVcoupling/LateralReports.h"
#include "KORVcoupling/LateralSearch.h"
#include "KORVcoupling/MessageFramer.h"
#include "KORVcoupling/NetworkLimits.h"
#include "KORVcoupling/PacketQueues.h"
#include "KORVcoupling/SedimentCouplingSeries.h"
#include "KORVcoupling/SubsurfaceInterfaces.h"
#include "KORVcoupling/TcpCommunicator.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVcoupling/SubDomain.h"
