/*
 * Sets up and runs suspended transport with sediment exchange between water and bed. The
 * constructor picks the physical laws from the input and then gives every cell its own exchange
 * term that works with them. Each step computes the edge fluxes, lets the cells exchange with the
 * bed and updates the cells; the mdpm scheme also prepares its edges beforehand and closes them
 * afterwards. The exchange reaches the bed through the suspension rates of the bed-load elements,
 * which are zeroed and refilled in every step.
 */
#include "KORVplane/suspension/KPSuspCalc.h"

#include "KORVcore/MessageReporter.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVparse/plane/IRsuspparam2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"
#include "KORVplane/suspension/KPExchangeRate.h"
#include "KORVplane/suspension/KPSourceSk.h"
#include "KORVplane/suspension/KPSourceSkGuinot.h"
#include "KORVroot/SuspendedLoad.h"
#include "KORVroot/TransportTypeFactor.h"
#include "KorvException.h"

#include <algorithm>

namespace KorvPlane {

namespace {

void inform(const std::string& text) { Korvella::getMessageReporter().report(3, text); }
void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

}  // namespace

SuspCalc::SuspCalc(double minWaterDepth, Grid& grid, GridV& gridV, SedCalc& sedCalc, const SedParameters& parameters,
                   const TimeStep& timeStep, const KORVparse::IRkorvplane& input,
                   const SedimentBoundaryServices& services)
    : AdvecDiffCalc(minWaterDepth, grid, gridV, sedCalc, parameters, timeStep, input, services) {
  sedimentExchange_ = true;
  // The laws come first because the exchange terms are handed plain pointers to them.
  createLaws(input);
  createExchangeTerms(input);
  inform("KPSuspCalc: Init Pickup and Deposition");
  for (std::size_t e = 0; e < gridV_.getNumElements(); ++e) {
    TmpVarElemV& values = gridV_.getElement(e).tmpVar_;
    // The rates get their size here once. Later steps only overwrite and index them, with one
    // entry per suspended class.
    values.suspensionRates_.assign(numberOfSuspendedFractions_, 0.0);
    values.suspensionTotal_ = 0.0;
  }
}

SuspCalc::~SuspCalc() = default;

// Reads each law from its input keyword, and an unknown keyword is reported as an error. The
// theta-critical modifiers collected at the end are optional, and their list may stay empty.
void SuspCalc::createLaws(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRsuspparam2d& parameter = *input.morph_ptr->susp_load_ptr->susp_param_ptr;
  inform("KPSuspCalc: Init Settling Velocity");
  const std::string& sink = parameter.sink_velocity_type;
  if (sink == "vanrijn")
    settlingVelocity_ = std::make_unique<Korvella::SVVanRijn>(sedParameters_);
  else if (sink == "wuwang")
    settlingVelocity_ = std::make_unique<Korvella::SVWuWang>(sedParameters_, parameter.corey_shape_factor);
  else if (sink == "zhang")
    settlingVelocity_ = std::make_unique<Korvella::SVZhang>(sedParameters_);
  else if (sink == "user_defined_settling_velocities")
    settlingVelocity_ = std::make_unique<Korvella::SVUser>(sedParameters_);
  else
    error("'" + sink + "' is not a supported sink velocity formula to be used for suspension with sediment exchange.");

  inform("KPSuspCalc: Init Near Bed Concentration");
  const std::string& concentration = parameter.concentration_type;
  if (concentration == "vanrijn")
    nearBedConcentration_ = std::make_unique<Korvella::NBCVanRijn>();
  else if (concentration == "zyserman")
    nearBedConcentration_ = std::make_unique<Korvella::NBCZyserman>();
  else
    error("'" + concentration +
          "' is not a supported near bed concentration formula to be used for suspension with sediment exchange. "
          "supported formulas are 'vanrijn' and 'zysermann'. ");

  inform("KPSuspCalc: Init Adaption Coefficient");
  // The adaptation coefficient has no keyword; this one law serves every run.
  adaptationCoefficient_ = std::make_unique<Korvella::ACLin>();

  inform("KPSuspCalc: Init TransportTypeFactor");
  const std::string& share = parameter.transport_type_factor;
  if (share == "vanrijn")
    transportTypeFactor_ = std::make_unique<Korvella::TransportTypeFactorVanRijn>();
  else if (share == "bagnold")
    transportTypeFactor_ = std::make_unique<Korvella::TransportTypeFactorBagnold>(parameter.adaption_length_factor);
  else
    error("'" + share + "' is not a supported near transport type factor approach to be used.");

  inform("KPSuspCalc: Init Exchange Rate");
  const KORVparse::IRmorph2d& morphology = *input.morph_ptr;
  // The first cell speaks for the whole grid, and an empty grid counts as having no subsurface
  // flow.
  const bool subsurface = grid_.getNumElements() > 0 && grid_.getElement(0).isSubSurfaceFlow();
  if (subsurface)
    thetaCriticalModifiers_.push_back(
        std::make_unique<ApparentCohesionThetaCritical>(sedParameters_, morphology.apparentcohesion_ptr));
  const std::string& slope = parameter.local_slope_correction;
  // Any other keyword adds no slope correction. With subsurface flow both modifiers are in force,
  // the apparent cohesion being added first.
  if (slope == "local_slope_vanrijn" || slope == "local_slope_chen")
    thetaCriticalModifiers_.push_back(std::make_unique<LocalSlopeThetaCritical>(
        sedParameters_, grid_.getNumElements(), slope, morphology.apparentcohesion_ptr, subsurface));
}

void SuspCalc::createExchangeTerms(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRsuspparam2d& parameter = *input.morph_ptr->susp_load_ptr->susp_param_ptr;
  // The laws remain the property of this object and are shared by the exchange rates of all cells,
  // which therefore must not outlive it.
  const ExchangeLaws laws{settlingVelocity_.get(), adaptationCoefficient_.get(), nearBedConcentration_.get(),
                          transportTypeFactor_.get()};
  const bool thetaFromBedload = parameter.theta_critical_from_bedload == "yes";
  const bool limitPickup = parameter.limit_pickup_to_bedload == "on";
  const std::string& type = parameter.exchange_type;
  // Checked ahead of the loop, so a wrong keyword gives one message instead of one per cell, and
  // no cell receives a term.
  if (type != "concentrations" && type != "shear_stresses") {
    error("'" + type + "' is not a supported exchange type approach to be used.");
    return;
  }
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    // Every cell needs its own exchange rate, since it holds values of the cell and class in work,
    // such as the shear velocity, and cells may be computed at the same time.
    std::unique_ptr<ExchangeRate> rate;
    if (type == "concentrations")
      rate = std::make_unique<ERNormal>(sedParameters_, laws, parameter.factor_depth_reference_height, thetaFromBedload);
    else
      rate = std::make_unique<ERCalibrate>(parameter.tk, parameter.factor_m, parameter.factor_n, sedParameters_, laws,
                                           parameter.factor_depth_reference_height, thetaFromBedload, cell,
                                           parameter.shear_stress_deposition_conc == "reference",
                                           parameter.ref_conc_factor);
    // One modifier object serves all cells and is passed by reference; thetaCriticalModifiers_
    // keeps it alive.
    for (const auto& modifier : thetaCriticalModifiers_) rate->addModifier(*modifier);
    // The choice has to match the edge scheme: Guinot2Old::computeFlux registers its parcels only
    // with a SourceSkGuinot.
    if (mdpm_)
      cell.getSuspensionValues()->sourceSk_ = std::make_unique<SourceSkGuinot>(sedParameters_, std::move(rate), limitPickup);
    else
      cell.getSuspensionValues()->sourceSk_ = std::make_unique<SourceSkUpwind>(sedParameters_, std::move(rate), limitPickup);
  }
}

// The order matters. The fluxes create the parcels that the mdpm exchange terms work on, and the
// exchange must be known before the cells are updated. The mdpm edges are finished last, when the
// exchange has already changed the parcels' states.
void SuspCalc::runStep() {
  if (diffusionOn_) computeDerivatives();
  if (mdpm_) prepareMdpmEdges();
  computeEdgeFluxes();
  computeExchangeTerms();
  updateElements();
  if (!mdpm_) return;
  finishMdpmEdges();
  saveOldValues();
}

void SuspCalc::computeExchangeTerms() {
  // Cleared for all bed elements before any cell is computed, because the exchanges are added with
  // +=. An element whose cells have all fallen dry thus ends at 0 rather than at its last wet
  // value.
  Korvella::forEachIndex(0, static_cast<int>(gridV_.getNumElements()), cellsPerChunk, [&](int j) {
    TmpVarElemV& values = gridV_.getElement(static_cast<std::size_t>(j)).tmpVar_;
    std::fill(values.suspensionRates_.begin(), values.suspensionRates_.end(), 0.0);
    values.suspensionTotal_ = 0.0;
  });
  const double dt = getSuspensionTimeStep();
  forEachCell([&](Element& cell) {
    TmpVarElemSusp& record = *cell.getSuspensionValues();
    // A dry cell exchanges nothing in this step: no rate of its last wet step stays.
    std::fill(record.Sks_.begin(), record.Sks_.end(), 0.0);
    std::fill(record.pickup_grain_.begin(), record.pickup_grain_.end(), 0.0);
    std::fill(record.depo_grain_.begin(), record.depo_grain_.end(), 0.0);
    record.totalSks_ = record.totalPickup_ = record.totalDeposition_ = 0.0;
    // Cells at or below the minimum depth keep the zeros just written and book nothing on the bed.
    if (cell.consVar_.h_ > minWaterDepth_) computeElementExchange(dt, cell);
  });
  // Only after the loop, because elements at shared corners receive amounts from several cells.
  SourceSk::giveExchangesToTheBed(grid_);
  finish();
}

void SuspCalc::computeElementExchange(double dt, Element& cell) {
  TmpVarElemSusp& record = *cell.getSuspensionValues();
  KORV_ASSERT(record.sourceSk_ != nullptr, "KORVplane/suspension/KPSuspCalc", "the cell has its exchange term");
  SourceSk& term = *record.sourceSk_;
  // Set once per cell, since it does not depend on the grain class, and ahead of the loop because
  // the rates build on it. A speed of 1.5 with a friction coefficient of 15 gives 0.1.
  term.getExchangeRate().setShearVelocity(cell.startState().speed() / cell.getFrictionCoefficient());
  for (std::size_t k = 0; k < numberOfSuspendedFractions_; ++k) {
    // Has to precede the sums below, as calTerms is where pickup_grain_ and depo_grain_ can be
    // filled for the class. A positive value means the water gains material.
    record.Sks_[k] = term.calTerms(k, cell, dt);
    record.totalSks_ += record.Sks_[k];
    record.totalPickup_ += record.pickup_grain_[k];
    record.totalDeposition_ += record.depo_grain_[k];
  }
}

}  // namespace KorvPlane
