#include "KORVcoupling/Coupling.h"

#include "KORVcore/Assertions.h"

namespace Korvella {

void Coupling::switchOffCheck() { KORVMD_ASSERT(twoWayCoupling_, "twoWayCoupling_"); }

void Coupling::exchangeData(int level) {
  for (CouplingEntity* entity :
       {hydraulicEntity_.get(), bedloadEntity_.get(), suspendedLoadEntity_.get()})
    if (entity != nullptr) entity->exchange(level);
}

void Coupling::finalize() {
  for (std::unique_ptr<CouplingEntity>* entity :
       {&hydraulicEntity_, &bedloadEntity_, &suspendedLoadEntity_}) {
    if (*entity == nullptr) continue;
    (*entity)->writeSeries();
    entity->reset();
  }
}

}  // namespace Korvella
