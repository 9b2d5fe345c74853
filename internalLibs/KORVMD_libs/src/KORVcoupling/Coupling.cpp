/*
 * Passes the calls of the run on to whichever of the three quantity entities exist, and holds the
 * mutual waiting rule shared by the two-way kinds.
 */
#include "KORVcoupling/Coupling.h"

#include "KorvException.h"

namespace Korvella {

void Coupling::switchOffCheck() {
  KORV_ASSERT(twoWayCoupling_, "KORVcoupling/Coupling", "twoWayCoupling_");
}

bool Coupling::mayAllAdvance(const std::vector<SubDomain*>& regions, double time, double dt,
                             AskedSubDomains& asked) {
  for (SubDomain* region : regions)
    if (region != nullptr && !region->canAdvance(time, dt, asked)) return false;
  return true;
}

void Coupling::exchangeData(int level) {
  for (CouplingEntity* entity :
       {hydraulicEntity_.get(), bedloadEntity_.get(), suspendedLoadEntity_.get()})
    if (entity != nullptr) entity->exchange(level);
}

void Coupling::beginSeries() {
  for (CouplingEntity* entity : {hydraulicEntity_.get(), bedloadEntity_.get(), suspendedLoadEntity_.get()})
    if (entity != nullptr) entity->beginSeries();
}

void Coupling::finalize() {
  // Walks the addresses of the owning pointers, because reset has to clear the members themselves.
  // Afterwards the entity getters return null, and a second call finds nothing to do.
  for (std::unique_ptr<CouplingEntity>* entity :
       {&hydraulicEntity_, &bedloadEntity_, &suspendedLoadEntity_}) {
    if (*entity == nullptr) continue;
    (*entity)->writeSeries();
    entity->reset();
  }
}

}  // namespace Korvella
