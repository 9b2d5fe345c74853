// IRbndr2d: a BOUNDARY block of a 2D HYDRAULICS block (optional, repeatable): one hydraulic
// boundary condition along a STRINGDEF string (every type but "pore_pressures_coupling" names
// one in string_name). Rim edges that no block covers are walls. The 2D sub-domain walks
// bndr_ptrV of HYDRAULICS in order and builds one boundary per block from the members: the
// series_ rows of file_ (time and value; h and Q for the h-Q types), my_ (negative: the
// automatic coefficient), slope_ (a fraction; -100.0 or below: not given), the h-Q table
// settings of a hydrograph, the weighting, water-level and conveyance choices, the flags of the
// water-level boundaries and the dynamic slope. file_ still "UnspecifiedBoundaryFile" and name_
// still "unspecified_name" mean that they were not given; the coupled types register their
// interface under name_.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRhydr2d;

class IRbndr2d : public InputBlock {
public:
  explicit IRbndr2d(InputBlock* logicalParent);
  IRbndr2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the string, the tags each type needs, the name
  // of a coupled type and the coefficient of a coupled weir or gate; then the series file
  // against the region (checkSeriesAgainstRegion).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  IRhydr2d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition
  std::string type_;
  std::string string_name_;
  std::string file_;
  Korvella::SerieTable series_;
  double my_;
  double slope_;
  double max_interval_;
  int number_of_iterations_;
  double precision_;
  double precision_factor_ = 0.1;  // a negative precision_ is this times the minimum depth
  std::string wse_calc_method_;
  std::string weighting_type_;
  std::string conveyance_type_;
  std::string name_;
  bool wall_flux_;
  bool inflow_possible_;
  bool zero_velocity_;
  bool dynamic_slope_;
  double dynamic_slope_xref_;

  // "boundary 'outlet' (hqrelation, string 'downstream')", "boundary on the string
  // 'downstream' (hqrelation)" without a name.
  std::string described() const;

private:
  void resetMembers();
  // The series file against its region (IRbndr2dChecks.cpp): a time series against the run
  // (text/SeriesSpan.h), an h-Q table in order and against the bed along its string
  // (text/RatingCurve.h), a weir crest against the mesh's nodes; the number of errors.
  int checkSeriesAgainstRegion();
};

}  // namespace KORVparse
