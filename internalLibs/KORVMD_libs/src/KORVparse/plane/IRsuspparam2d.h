// IRsuspparam2d: the PARAMETER block of a 2D SUSPENDED_LOAD block (mandatory, single): the
// settings of suspended transport: the advection scheme, the diffusion model, whether the
// suspension exchanges sediment with the bed (sediment_exchange "on"; "off" carries a
// pollutant) and, with exchange, its approach ("concentrations" or "shear_stresses") and
// calibration, the settling velocities (a formula or the values of settling_velocities, one per
// grain class), the first number_susp_fractions grain classes carried in suspension with a
// pick-up factor each, the interplay with bed load and the local slope correction. The 2D
// suspended-load model reads the members.
#pragma once

#include "KORVparse/tree/InputBlock.h"

#include <optional>
#include <string>
#include <vector>

namespace KORVparse {

class IRsuspparam2d : public InputBlock {
public:
  explicit IRsuspparam2d(InputBlock* logicalParent);
  IRsuspparam2d(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  std::string getExample() const override;
  // The inherited checks; without errors, then the suspended fractions, the pick-up factors and
  // the settling velocities against the grain classes of BEDMATERIAL.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  int number_susp_fractions;
  std::string scheme;
  double diffusion_factor;  // -1.0: not given
  std::string diffusion;
  std::string sediment_exchange;
  std::string exchange_type;
  std::string sink_velocity_type;
  std::vector<double> settling_velocities;  // [mm/s], one per grain class
  std::string concentration_type;
  std::string deposition_conc_type;  // no tag sets it
  std::string transport_type_factor;
  double factor_m;
  double factor_n;
  double tk;
  std::vector<double> pickup_factors;
  std::string use_transport_type_factor;
  double factor_depth_reference_height;
  std::string limit_pickup_to_bedload;
  double diffusion_factor_dynamic;
  std::string theta_critical_from_bedload;
  double adaption_length_factor;
  std::string local_slope_correction;
  double corey_shape_factor;
  std::string shear_stress_deposition_conc;
  double ref_conc_factor;

private:
  void resetMembers();
  // The number of diameters of the region's GRAIN_CLASS; none without one.
  std::optional<std::size_t> grainClasses() const;
};

}  // namespace KORVparse
