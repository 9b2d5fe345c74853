// KORVrun: the multi-domain engine's run: the Domain that owns one run and drives its
// sub-domains through the multi-domain time loop, the makers of the sub-domain and coupling
// kinds, the model-file bridge from a runfile's JSON model to the command tree, and the run
// entry of the multi-domain simulation program.
//
//   runSimulation.h      runSimulation: settings, progress printers, one Domain's life
//   Domain.h             Domain: input, start sequence, checks, network set-up, time loop,
//                        services for the sub-domains
//   DomainKinds.h        the makers per region and coupling kind; registeredKinds()
//   ProgressCallbacks.h  progress (time, end) and finished ()
//   ModelBridge.h        readJsonInput: JSON model -> validated command tree
//
// The contracts of sub-domains and couplings are in KORVcoupling, the blocks in KORVparse.
// Library korv_run; include the headers as "KORVrun/<name>.h".
#pragma once

#include "KORVrun/Domain.h"
#include "KORVrun/DomainKinds.h"
#include "KORVrun/ModelBridge.h"
#include "KORVrun/ProgressCallbacks.h"
#include "KORVrun/runSimulation.h"
