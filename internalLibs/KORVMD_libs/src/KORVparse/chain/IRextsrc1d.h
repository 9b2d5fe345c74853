// IRextsrc1d: an EXTERNAL_SOURCE block inside SOURCE of a river chain's HYDRAULICS (optional,
// repeatable): one lateral source or sink of the kind `type` names, acting at one cross
// section (qlateral, side weir, bottom opening) or over the bank between two (off_channel),
// driven by its own data or by a coupling ("coupling_" kinds). Validation resolves the cross
// sections to their positions (counted from 1) in the region's cross_section_order: csIndex_
// for one cross section, csIndexOff_ for the two of an off-channel source; the river-chain
// model places the source by them and reads the other public members. Controllers and
// couplings refer to a source by `name`.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRgeom1d;
class IRsrc1d;

class IRextsrc1d : public InputBlock {
public:
  explicit IRextsrc1d(InputBlock* logicalParent);
  IRextsrc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a block without tag errors, then the cross sections in the
  // region's order and the series of a qlateral source.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  std::string type_;
  std::string side_;
  std::vector<std::string> cross_sections_;
  std::vector<int> csIndexOff_;
  int csIndex_;
  Korvella::SerieTable series_;
  std::string name_;
  double weir_crest_height_;
  double weir_crest_length_;
  double poleni_;
  std::string momentum_sink_;
  double momentum_factor_;
  double opening_width_;
  double contraction_coeff_;
  double correction_coeff_;
  IRsrc1d* parent_ = nullptr;  // the actual SOURCE block; null in the definition
  std::string file_;
  std::string cross_section_;

private:
  void resetMembers();
  // The region's GEOMETRY block; null without one.
  const IRgeom1d* geometry() const;
  int checkSingleCrossSection(const IRgeom1d& geometry);
  int checkOffChannelCrossSections(const IRgeom1d& geometry);
};

}  // namespace KORVparse
