// ExternalSubDomain: what the Domain needs of a sub-domain that an external program computes
// (kind 3): before the first global step, it waits until the external program has delivered
// the values of the start time; the external couplings warn once per such sub-domain about a
// value beyond what its receiving boundary carries.
#pragma once

#include "KORVcoupling/SubDomain.h"

namespace Korvella {

class ExternalSubDomain : public SubDomain {
public:
  explicit ExternalSubDomain(Domain* owner) : SubDomain(owner, externalType) { clearOwnTimeStep(); }

  // True once data for the time has arrived (at once when the sub-domain is ahead of it or has
  // no boundaries); else it receives one message and answers whether that completed the data.
  virtual bool receiveExternalData(double time) = 0;

  // True the first time it is asked, false after: a peer that keeps sending values beyond what
  // their boundaries carry is warned about once.
  bool firstImplausibleValue() {
    const bool first = !warnedImplausible_;
    warnedImplausible_ = true;
    return first;
  }

private:
  bool warnedImplausible_ = false;
};

}  // namespace Korvella
