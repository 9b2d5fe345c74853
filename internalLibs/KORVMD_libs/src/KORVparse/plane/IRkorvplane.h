// IRkorvplane: one KORVPLANE_2D block inside DOMAIN (optional, repeatable): a 2D region, a
// plane on an unstructured mesh that becomes one 2D sub-domain named by its region_name. Its
// model stands in the GEOMETRY, HYDRAULICS, TIMESTEP and OUTPUT blocks (mandatory), MORPHOLOGY
// and VEGETATION; it keeps a link to its DOMAIN for the checks of its sub-blocks.
#pragma once

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVparse/plane/IRvegetation2d.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <optional>

namespace KORVparse {

class IRdomain;

class IRkorvplane : public LinkedBlock {
public:
  explicit IRkorvplane(InputBlock* logicalParent);
  IRkorvplane(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getLongDescription() const override;
  std::string getExample() const override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // The DOMAIN that contains this block (the logical one for the logical block).
  IRdomain* getParent() const { return domain_ptr; }
  // The time the region starts at: 0, or the restart time its hydraulics continue from once the
  // INITIAL block has settled it (none before).
  std::optional<double> startTime() const;

  IRdomain* domain_ptr = nullptr;
  std::string regionName;
  IRgeom2d* geom_ptr = nullptr;
  IRhydr2d* hydr_ptr = nullptr;
  IRmorph2d* morph_ptr = nullptr;
  IRtimestep2d* timestep_ptr = nullptr;
  IRoutput2d* out_ptr = nullptr;
  IRvegetation2d* veg_ptr = nullptr;

private:
  void linkSubBlocks();
};

}  // namespace KORVparse
