// IRinnerboundary1d: an INNER_BOUNDARY block of a river chain's HYDRAULICS (optional,
// repeatable): a weir or a gate on the edge between two neighbouring cross sections, which
// acts in both directions, from the higher to the lower water level. It is named by
// cross_section_name_1_. The river-chain model reads the public members: the crest or gate
// level from a controller of (region, cross_section_name_1_), else from the level series when
// the level file still differs from "unspecified_levelfile.txt", else the constant level; the
// width (and the gate size) likewise against "unspecified_widthfile.txt" ("unspecified_file");
// for a gate the law chosen by gate_type_ and a weir for uncontrolled flow.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRhydr1d;

class IRinnerboundary1d : public InputBlock {
public:
  explicit IRinnerboundary1d(InputBlock* logicalParent);
  IRinnerboundary1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a block without tag errors, then the width and (with a GEOMETRY
  // block) the cross sections: both in the order and neighbours, the reference location in
  // the order; then its time series (top/TimeSeriesChecks.h), a gate level below the sill and a
  // width far beyond its cross sections' (chain/StructureChecks.h).
  int validate() override;

  // "inner boundary (gate) between 'CS20' and 'CS21'", as messages name it.
  std::string described() const;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRhydr1d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition
  std::string type_;
  std::string cross_section_name_1_;
  std::string cross_section_name_2_;
  std::string ehead_reference_location_;
  std::string calculation_type_;
  std::string gate_type_;
  std::string weir_level_file_;
  std::string gate_level_file_;
  std::string width_file_;
  std::string gate_size_file_;
  Korvella::SerieTable weir_level_serie_;
  Korvella::SerieTable width_serie_;
  Korvella::SerieTable gate_level_serie_;
  Korvella::SerieTable gate_size_serie_;
  double weir_my_;
  double gate_my_;
  double contraction_factor_;
  double width_;
  double weir_level_;
  double weir_bottom_level_;
  double gate_level_;
  double gate_size_;
  double gate_bottom_level_;
  double num_piers_;
  double c_pier_;
  double c_abutments_;
  double zweir_fac_a_;
  double zweir_fac_b_;
  double margin_;
  double a1_;
  double a2_;
  double b1_;
  double b2_;
  double embankement_slope_;

private:
  void resetMembers();
  int checkAgainstItsSections();
  // The error of two cross sections at these places of the order that are no neighbours, naming
  // those between them and the neighbour meant most likely.
  std::string notNeighboursText(const std::vector<std::string>& order, int first, int second) const;
};

}  // namespace KORVparse
