// IRsuspextsrc1d: an EXTERNAL_SOURCE block of the SOURCE block of a 1D SUSPENDED_LOAD (optional,
// repeatable): one lateral source or sink of suspended sediment (or pollutant) at one cross
// section, a series with its mixture ("sediment_discharge") or material from a coupling
// ("coupling_sediment_discharge"). Tags left out keep their start values ("NoFile.txt",
// "undefinedMixture").
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRsuspextsrc1d : public InputBlock {
public:
  explicit IRsuspextsrc1d(InputBlock* logicalParent);
  IRsuspextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string crossSection;
  std::string file;
  std::string mixture;
  Korvella::SerieTable series;
  std::string name;

private:
  void resetMembers();
};

}  // namespace KORVparse
