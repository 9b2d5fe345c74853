// SedParameters read from the MORPHOLOGY blocks of a region (and, in 2D, its FRICTION block).
// The setters are called in the order in which the derived values depend on each other:
// densities and porosity, the FORMULA values, the grain classes, then the per-class lists.
#include "KORVroot/SedParameters.h"

#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVroot/RetentionCurve.h"

#include "KORVcore/KorvTools.h"
#include "KorvException.h"

#include <algorithm>

namespace Korvella {

namespace {

// An object with static lifetime, so that diametersOf can return a reference to it without leaving
// the reference dangling.
const std::vector<double> noDiameters;

// A template because the 1D and 2D bed materials are separate types that share only the member
// names used here. A missing material or a missing grain-class block gives the empty list, and so
// no grain classes.
template <typename BedMaterial>
const std::vector<double>& diametersOf(const BedMaterial* material) {
  return material != nullptr && material->grncls_ptr != nullptr ? material->grncls_ptr->diameters
                                                                : noDiameters;
}

// The FORMULA values that the 1D and 2D blocks share; each block names them its own way.
struct FormulaValues {
  // The constructors fill this record by position, so the order of the fields is part of its
  // contract. Swapping two of the doubles would still compile and would silently exchange their
  // values.
  double d90;
  double d30;
  double bedloadFactor;
  double bedloadExponent;
  double hidingExponent;
  double powerLawA;
  double powerLawB;
  double alpha;
  // A reference to the block's own string. The record is a temporary that lives for the call of
  // readFormula only, so it must not be stored.
  const std::string& hidingReference;
};

// The d90, d30 and hiding reference go through setters because other values or a check hang on
// them; the rest are plain fields. A block with an unrecognised hiding text therefore reports its
// error from here.
void readFormula(SedParameters& p, const FormulaValues& formula) {
  p.setD90D30(formula.d90, formula.d30);
  p.bedloadFactor = formula.bedloadFactor;
  p.bedloadExponent = formula.bedloadExponent;
  p.hidingExponent = formula.hidingExponent;
  p.powerLawA = formula.powerLawA;
  p.powerLawB = formula.powerLawB;
  p.alpha = formula.alpha;
  p.setHidingReference(formula.hidingReference);
}

}  // namespace

SedParameters::SedParameters(const KORVparse::IRcalc1d& chain) {
  const KORVparse::IRmorph1d* morphology = chain.morph_ptr;
  // Leaves the field defaults in place, such as a density of 2650 and a porosity of 0.
  if (morphology == nullptr) return;
  const KORVparse::IRmorphparam1d* parameters = morphology->morphparam_ptr;
  KORV_ASSERT(parameters != nullptr, "KORVroot/SedParametersInput",
              "korvchain->morph_ptr->morphparam_ptr != nullptr");
  setSedimentDensity(parameters->density);
  // The block holds percent: 37 becomes 0.37, which leaves a solid share of 0.63.
  setPorosity(parameters->porosity / 100.0);
  minThetaCritic = parameters->minThetaCritic;
  if (const KORVparse::IRbedload1d* bedload = morphology->bedload_ptr) {
    const KORVparse::IRbedloadFormula1d* formula = bedload->formula_ptr;
    KORV_ASSERT(formula != nullptr, "KORVroot/SedParametersInput",
                "korvchain->morph_ptr->bedload_ptr->formula_ptr != nullptr");
    // In 1D the angle belongs to the bed-load formula, so without a BEDLOAD block it stays 0. The
    // 2D constructor takes it from the PARAMETER block instead, with or without bed load.
    setAngleOfRepose(formula->angleOfRepose);
    readFormula(*this, {formula->d90, formula->d30, formula->bedloadFactor,
                        formula->bedloadExponent, formula->hidingExponent, formula->powerLawA,
                        formula->powerLawB, formula->alpha, formula->thetaCriticalHiding});
    localSlope = formula->localSlope == "on";
    useEnergySlope = formula->useEnergySlope == "on";
    createNewLayers = KORVtools::toUpperCase(parameters->createNewLayers) == "ON";
    // The thickness stays 0 while layer creation is off, whatever the block says.
    if (createNewLayers) maxLayerThickness = parameters->maxLayerThickness;
  }
  // Must come before the suspended load, which sizes its pickup list by the number of classes and
  // has its lists checked against that number.
  setGrainClasses(diametersOf(morphology->bedmat_ptr));
  if (const KORVparse::IRsuspload1d* suspended = morphology->susp_load_ptr) {
    const KORVparse::IRsuspparam1d* suspension = suspended->susp_param_ptr;
    KORV_ASSERT(suspension != nullptr, "KORVroot/SedParametersInput",
                "korvchain->morph_ptr->susp_load_ptr->susp_param_ptr != nullptr");
    // The single 1D factor is repeated for each class: 1.5 with three classes gives 1.5, 1.5, 1.5.
    // The list thus has the length the setter asks for.
    setPickupFactors(std::vector<double>(getNumGrainClasses(), suspension->pickupFactor));
    // For any other settling type the user list stays empty, and createSettlingVelocity refuses
    // the user-defined type if there are more classes than values.
    if (suspension->sinkVelocityType == "user_defined_settling_velocities")
      setUserSettlingVelocities(suspension->settlingVelocities);
  }
}

SedParameters::SedParameters(const KORVparse::IRkorvplane& plane) {
  const KORVparse::IRmorph2d* morphology = plane.morph_ptr;
  KORV_ASSERT(morphology != nullptr, "KORVroot/SedParametersInput",
              "korvplane->morph_ptr != nullptr");
  const KORVparse::IRmorphparam2d* parameters = morphology->morphparam_ptr;
  KORV_ASSERT(parameters != nullptr, "KORVroot/SedParametersInput",
              "korvplane->morph_ptr->morphparam_ptr != nullptr");
  setSedimentDensity(parameters->density);
  setPorosity(parameters->porosity / 100.0);
  minThetaCritic = parameters->min_theta_critic;
  setAngleOfRepose(parameters->local_slope_angle_repose);
  if (const KORVparse::IRbedload2d* bedload = morphology->bedload_ptr) {
    const KORVparse::IRbedloadFormula2d* formula = bedload->formula_ptr;
    KORV_ASSERT(formula != nullptr, "KORVroot/SedParametersInput",
                "korvplane->morph_ptr->bedload_ptr->formula_ptr != nullptr");
    readFormula(*this, {formula->d90, formula->d30, formula->bedload_factor,
                        formula->bedload_exponent, formula->hiding_exponent, formula->power_law_a,
                        formula->power_law_b, formula->alpha, formula->theta_critical_hiding});
    // Either correction switches the flag on; which of the two was chosen is not kept in this
    // record.
    localSlope = formula->local_slope_correction == "local_slope_vanrijn" ||
                 formula->local_slope_correction == "local_slope_chen";
    createNewLayers = parameters->create_new_layers == "on";
    if (createNewLayers) {
      maxLayerThickness = parameters->max_layer_thickness;
      newLayerFactor = parameters->new_layer_factor;
    }
  }
  // Both the hydraulics and the friction block may be absent; the fixed-bed d90 then stays 0.
  const KORVparse::IRfriction2d* friction =
      plane.hydr_ptr != nullptr ? plane.hydr_ptr->friction_ptr : nullptr;
  if (friction != nullptr && friction->grain_size_friction_ == "yes")
    fixedBedD90 = friction->fixed_bed_d90_;
  setGrainClasses(diametersOf(morphology->bedmat_ptr));
  if (const KORVparse::IRsuspload2d* suspended = morphology->susp_load_ptr) {
    const KORVparse::IRsuspparam2d* suspension = suspended->susp_param_ptr;
    KORV_ASSERT(suspension != nullptr, "KORVroot/SedParametersInput",
                "korvplane->morph_ptr->susp_load_ptr->susp_param_ptr != nullptr");
    // One per grain class: the suspended classes' factors, 1 for the classes that stay in the bed.
    std::vector<double> pickup(getNumGrainClasses(), 1.0);
    // A negative count is raised to 0 before the cast, because -1 turned into an unsigned size
    // would become a huge number and lift this limit from the loop.
    const std::size_t suspendedClasses = static_cast<std::size_t>(std::max(suspension->number_susp_fractions, 0));
    // Factor i goes to class i, so the suspended classes are taken to be the first ones in the
    // list. The loop stops at the shortest of three limits: with four classes, two suspended and
    // three factors given, the first two entries are replaced and the last two stay 1.
    for (std::size_t i = 0; i < pickup.size() && i < suspendedClasses && i < suspension->pickup_factors.size(); ++i)
      pickup[i] = suspension->pickup_factors[i];
    setPickupFactors(pickup);
    if (suspension->sink_velocity_type == "user_defined_settling_velocities")
      setUserSettlingVelocities(suspension->settling_velocities);
  }
  const KORVparse::IRbedmat2d* material = morphology->bedmat_ptr;
  // Without a RETENTION_MODEL block no curve is set and getRetentionCurve returns null, so readers
  // must test for it.
  if (material != nullptr && material->retentionmodel_ptr != nullptr)
    setRetentionCurve(createRetentionCurve(*material->retentionmodel_ptr));
}

}  // namespace Korvella
