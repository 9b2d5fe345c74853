// IRcalc1d: one KORVCHAIN_1D block inside DOMAIN (optional, repeatable): a 1D region, a river
// chain of cross sections that becomes one 1D sub-domain named by its region_name. Its model
// stands in the GEOMETRY, HYDRAULICS, TIMESTEP and OUTPUT blocks (mandatory) and MORPHOLOGY.
#pragma once

#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRmorph1d.h"
#include "KORVparse/chain/IRoutput1d.h"
#include "KORVparse/chain/IRtimestep1d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <optional>

namespace KORVparse {

class IRcalc1d : public LinkedBlock {
public:
  explicit IRcalc1d(InputBlock* logicalParent);
  IRcalc1d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The time the region starts at: 0, unless its hydraulics continue from a restart file,
  // whose time only the run reads (none then).
  std::optional<double> startTime() const;

  std::string regionName;
  IRmorph1d* morph_ptr = nullptr;
  IRgeom1d* geom_ptr = nullptr;
  IRhydr1d* hydr_ptr = nullptr;
  IRtimestep1d* timestep_ptr = nullptr;
  IRoutput1d* out_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
