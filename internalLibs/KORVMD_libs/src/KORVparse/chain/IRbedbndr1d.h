// IRbedbndr1d: a BOUNDARY block of a 1D BEDLOAD block (mandatory, repeatable; BEDLOAD wants one
// per end of the chain): how bed load enters or leaves at the end `string` names, by `type`.
// Tags left out keep their start values ("NoBoundaryFile.txt", "NoMixtureDefined", ...), from
// which the sediment input tells that they were not given.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRbedload1d;

class IRbedbndr1d : public InputBlock {
public:
  explicit IRbedbndr1d(InputBlock* logicalParent);
  // The actual block; its parent must be a IRbedload1d.
  IRbedbndr1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
  // The inherited checks; then a factor above largestCapacityFactor on a feed of the transport
  // capacity (transport_capacity, IOUp) is warned about: the bed at the inlet rises by what the
  // flow cannot carry on, until it overtops the dykes and the run stops there.
  int validate() override;

  static constexpr double largestCapacityFactor = 10.0;

  std::string type;
  std::string string;  // "upstream" or "downstream"
  std::string file;    // from `file` or `multiFile`, the last one given
  Korvella::SerieTable series;
  std::string mixture;
  double factor;
  std::string name;
  IRbedload1d* parent_ = nullptr;  // null in the definition

private:
  void resetMembers();
};

}  // namespace KORVparse
