// BedCycles: what the movable bed of a river chain carries from one sediment step to the next
// besides its soils, kept in the chain's restarts (Korvella::KeptState), so that a bed
// continued in the middle of a cycle goes on as the uninterrupted run: the sediment steps since
// the last gravitational transport, and of every lateral bed-load source its integrated volume,
// clock and last output time, with a dredge's spell (whether it dredges, the tolerance it stops
// at).
//
// Kept series: one row (0, the steps since the last gravitational transport), none without
// gravitational transport; then per lateral source its state (SourceSlk::keptState) as rows
// (k, value k). A run whose bed starts anew (MORPHOLOGY INITIAL other than "continue") takes
// nothing up; a restart whose series do not fit the region's sources is an error naming it.
#pragma once

#include "KORVcoupling/KeptSeries.h"

#include <string>

namespace KorvChain {

class SedInput;
class TransportGravity;

class BedCycles : public Korvella::KeptState {
public:
  // gravity: none without gravitational transport.
  BedCycles(const SedInput& sources, TransportGravity* gravity, bool bedContinues)
      : sources_(sources), gravity_(gravity), bedContinues_(bedContinues) {}

  Korvella::KeptSeries keptSeries() const override;
  void takeUpSeries(const Korvella::KeptSeries& series, const std::string& source) override;

private:
  const SedInput& sources_;
  TransportGravity* gravity_;
  bool bedContinues_;
};

}  // namespace KorvChain
