// IRbndrSub: a BOUNDARY block of a KORVSUB region (optional, repeatable): one boundary of the
// lattice, a rectangle on one face of its box (from_to1 and from_to2, the coordinate ranges
// along the face's two axes) with one of six lattice kinds, or a coupling boundary
// ("coupling_korvplane") that takes the water depths of a 2D sub-domain. Its validation turns
// type and face into the codes the model reads (kindCode(), faceLetter()) and wants a series
// file for the kinds that apply values and ranges of two values running upwards.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRbndrSub : public InputBlock {
public:
  // The kind codes of `type`, in the order the model numbers them.
  enum Kind {
    BounceBack = 0,
    Saturation = 1,
    Pressure = 2,
    Hydrostatic = 3,
    Seepage = 4,
    ZeroGradient = 5,
    CouplingKorvplane = 6
  };

  explicit IRbndrSub(InputBlock* logicalParent);
  IRbndrSub(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type;
  std::string face;
  int kind_code;     // set by validate
  char face_letter;  // 'n', 'e', 'w', 's', 'b' or 'f'; set by validate
  std::string file;
  Korvella::SerieTable series;
  double depth_min;
  std::vector<int> material_index;
  std::vector<double> from_to1;
  std::vector<double> from_to2;
  std::string name;
  double z_reduction = 0.0;

private:
  void resetMembers();
  // The errors of the two coordinate ranges.
  int validateRanges();
};

}  // namespace KORVparse
