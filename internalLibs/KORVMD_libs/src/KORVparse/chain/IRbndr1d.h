// IRbndr1d: a BOUNDARY block of a river chain's HYDRAULICS (mandatory, repeatable): one
// boundary condition at one end of the chain, of the kind that `type` names (hydrograph, weir,
// gate, rating curve, water level, wall, zero gradient, or a coupled form). The river-chain
// model walks bndr_ptrV of HYDRAULICS, keys each boundary by getSideCode() ("NO" upstream,
// "NU" downstream; the fluxes of one end are summed) and reads the public members; a file
// member still holding its start value ("unspecified_file.txt", "unspecified_widthfile.txt",
// "unspecified_levelfile.txt") means that no series was given, and the *_serie tables hold the
// rows of the given series files. Controllers and couplings refer to a boundary by `name`.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include "KORVcore/StandardSerie.h"

#include <string>

namespace KORVparse {

class IRhydr1d;

class IRcalc1d;

class IRbndr1d : public InputBlock {
public:
  explicit IRbndr1d(InputBlock* logicalParent);
  IRbndr1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  // The inherited checks; on a block without tag errors, then the tags each type needs, the
  // weir level that a controller may give, and the series file against the region: a
  // hydrograph that ends within a tenth of the run (a warning: times in hours?), a rating
  // curve whose rows are out of order (levels not rising, discharge falling with the level) or
  // whose levels all lie below the bed of its cross section (errors), or that starts below
  // that bed (a warning).
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // "NO" for the upstream end, "NU" for the downstream end; otherwise the warning "Boundary
  // could not be identified!" and "x".
  std::string getSideCode() const;

  IRhydr1d* parent_ = nullptr;  // the actual HYDRAULICS block; null in the definition
  std::string name;
  std::string area;  // the `string` tag: "upstream" or "downstream"
  std::string type;
  std::string calculation_type;
  std::string file;
  std::string width_file;
  std::string weir_level_file;
  std::string gate_level_file;
  Korvella::SerieTable file_serie;
  Korvella::SerieTable width_serie;
  Korvella::SerieTable weir_level_serie;
  Korvella::SerieTable gate_level_serie;
  double precision;
  int number_of_iterations;
  double slope;  // per mille
  double width;
  double weir_level;
  double weir_bottom_level;
  double embankement_slope;
  double weir_my;
  double gate_level;
  double contraction_factor;
  double zhyd_relaxation_tau;
  double max_momentum_flux;
  double num_piers;
  double c_pier;
  double c_abutments;
  double zweir_fac_a;
  double zweir_fac_b;
  double gate_bottom_level;

  // "boundary 'outlet' (hqrelation, downstream)", as messages name it.
  std::string described() const;

private:
  void resetMembers();
  int checkSeriesAgainstRegion(const IRcalc1d& chain);
  // The time series of the boundary against the region (IRbndr1dChecks.cpp, top/TimeSeriesChecks.h):
  // the hydrograph's or water level's file, the width and the weir and gate levels over time.
  int checkTimeSeriesOf(const IRcalc1d& chain);
  // A gate whose level lies below its bottom level (an error) and a weir or gate far wider than
  // the cross section at its end (a warning).
  int checkStructureAgainstSection(const IRcalc1d& chain);
  // Warns of a weir whose crest lies above every cross section of the chain.
  void checkWeirCrest(const IRcalc1d& chain, bool constantLevel);
};

// The kind of a boundary without the "coupling_" of its coupled variant, which stands where the
// plain kind stands.
std::string plainBoundaryKind(const std::string& type);
// A weir, a gate and a zero gradient take the water out of the chain from the element upstream of
// their edge: the run cannot build them at the upstream end, which has none.
bool needsTheDownstreamEnd(const std::string& type);

}  // namespace KORVparse
