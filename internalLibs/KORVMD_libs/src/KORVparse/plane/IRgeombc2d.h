// IRgeombc2d: the MOVABLE_BED block of a 2D GEOMETRY block (optional, single): nodes of the
// hydraulic mesh whose bed elevation follows a time series (vertical movement only), as an
// enforced erosion or aggradation. All data come from the one file: its first row is 0 and the
// ids of the moved nodes, every further row a time and the bed elevations of those nodes, read
// into file_serie.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRgeom2d;

class IRgeombc2d : public InputBlock {
public:
  explicit IRgeombc2d(InputBlock* logicalParent);
  // The actual block; its parent must be an IRgeom2d.
  IRgeombc2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string file;
  IRgeom2d* parent_ = nullptr;  // the actual GEOMETRY block; null in the definition
  Korvella::SerieTable file_serie;
};

}  // namespace KORVparse
