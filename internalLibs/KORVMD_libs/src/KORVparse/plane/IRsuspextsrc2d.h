// IRsuspextsrc2d: an EXTERNAL_SOURCE block of the SOURCE block of a 2D SUSPENDED_LOAD block
// (optional, repeatable): suspended material added to the fluid of the cells of element_ids,
// the total over time from file_serie ("suspended_discharge", the only type), split into grain
// classes by `mixture`. Negative values (outtake) are ignored.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRsuspextsrc2d : public InputBlock {
public:
  explicit IRsuspextsrc2d(InputBlock* logicalParent);
  IRsuspextsrc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string file;
  std::string mixture;
  Korvella::SerieTable file_serie;
  std::vector<int> element_ids;
  std::string name;

private:
  void resetMembers();
};

}  // namespace KORVparse
