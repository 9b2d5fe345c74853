/*
 * Keeps the program's single set of makers, created empty at the first call.
 */
#include "KORVrun/DomainKinds.h"

#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/NetworkCommunicator.h"
#include "KORVcoupling/SubDomain.h"

namespace Korvella {

DomainKinds& registeredKinds() {
  static DomainKinds kinds;
  return kinds;
}

}  // namespace Korvella
