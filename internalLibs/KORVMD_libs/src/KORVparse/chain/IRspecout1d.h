// IRspecout1d: a SPECIAL_OUTPUT block inside the OUTPUT block of a KORVCHAIN_1D region
// (optional, repeatable): one extra output of the region, its kind chosen by `type`. The
// river-chain model dispatches on getOutputKind() and reads the members that kind uses:
// outputTimeStep_; crossSections_ and the twelve value lists (items "time", "max", "min" and,
// for Q, Qb, TC, GT and c, "sum") with externName_ and outputSingleFile_ for a monitor;
// variable_, showGridlines_ and writeJpegImageTime_ for the live view; geometry_ and
// geometryBin_ of a monitor name the Tecplot cross-section files of its cross sections.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

// The kind of a special output; the values are the one-byte codes of the kinds.
enum class SpecialOutputKind : char {
  Monitor = 'b',
  Mixtures = 'c',
  DeltaVWater = 'd',
  DeltaVSed = 'e',
  TransportDiagram = 'f',
  DeltaVSuspension = 'g',
  LiveView = 'h',
  Matlab = 'j',
  Table = 'k',
  MatlabFlux = 'm',
  TecplotAll = 't',
  TecplotAllBinary = 'u',
  TecplotFlux = 'v',
  Unknown = 'x'
};

class IRspecout1d : public InputBlock {
public:
  explicit IRspecout1d(InputBlock* logicalParent);
  IRspecout1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;
  // A monitor's cross_sections must be cross sections of the chain's order: the run stops at
  // its start on one that is not.
  int validate() override;

  // The kind of the upper-cased type_; a word that names no kind is reported as an error
  // (level 1) and gives Unknown.
  SpecialOutputKind getOutputKind() const;

  std::vector<std::string> crossSections_;
  std::vector<std::string> valuesA_;
  std::vector<std::string> valuesQ_;
  std::vector<std::string> valuesQb_;
  std::vector<std::string> valuesTC_;
  std::vector<std::string> valuesGT_;
  std::vector<std::string> valuesWse_;
  std::vector<std::string> valuesV_;
  std::vector<std::string> valuesC_;
  std::vector<std::string> valuesEnergyLine_;
  std::vector<std::string> valuesB_;
  std::vector<std::string> valuesF_;
  std::vector<std::string> valuesH_;
  std::vector<std::string> geometry_;     // items "time", "max", "min": text Tecplot files
  std::vector<std::string> geometryBin_;  // the same as binary Tecplot files
  std::string type_;
  double outputTimeStep_;
  std::string variable_;
  bool showGridlines_;
  double writeJpegImageTime_;
  std::string externName_;
  bool outputSingleFile_;

private:
  void resetMembers();
};

}  // namespace KORVparse
