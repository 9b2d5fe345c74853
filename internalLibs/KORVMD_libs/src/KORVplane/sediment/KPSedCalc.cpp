// SedCalc's set-up: working storage, scheme check, bed forms, upwind factors, transport
// formulas with their critical-Shields modifiers, and the flux objects of the inner edges.
#include "KORVplane/sediment/KPSedCalc.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRbedloadDirection.h"
#include "KORVparse/plane/IRbedloadFormula2d.h"
#include "KORVparse/plane/IRbedparameter2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRmorphsrc2d.h"
#include "KORVparse/plane/IRparam2d.h"
#include "KORVparse/plane/IRvegFeedback2d.h"
#include "KORVparse/plane/IRvegetation2d.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPBalanceValuesIntegration.h"
#include "KORVplane/sediment/KPApparentCohesion.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/sediment/KPExternalSourceSed.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sediment/KPSedimentFlux.h"
#include "KORVplane/sediment/KPThetaCriticalModifiers.h"
#include "KORVplane/sediment/KPTransportLateral.h"
#include "KorvException.h"

#include <cmath>

namespace KorvPlane {

namespace {

// Level 3 carries the progress messages; input errors below are reported at level 1.
void inform(const std::string& text) { Korvella::getMessageReporter().report(3, text); }

}  // namespace

// Builds the calculus in a fixed order, as later steps read what earlier ones attach to the cells
// and edges. Mass balance, working storage and external sources are set up in any case; without a
// bed-load formula the constructor stops there, and no boundaries, bed forms, formula or fluxes
// are created.
SedCalc::SedCalc(double minWaterDepth, Grid& grid, GridV& gridV, const KORVparse::IRkorvplane& input,
                 const SedParameters& parameters, bool frictionFromGrain, const SedimentBoundaryServices& services)
    : sedParameters_(parameters), minWaterDepth_(minWaterDepth), grid_(grid), gridV_(gridV),
      frictionFromGrain_(frictionFromGrain) {
  const Korvella::Settings& settings = Korvella::getSettings();
  // The Shields parameter is tau / ((s - 1) rho g d); this is the part that does not depend on the
  // grain, so it is computed once. Example: 1.65, 1000 and 9.81 give 1 / 16186.5, about 6.18e-5.
  shieldsFactor_ = 1.0 / (parameters.getS_Minus_1() * settings.density * settings.gravity);
  // The set-up steps below dereference getSediment() without a test, so a cell lacking it has to
  // stop the construction here.
  for (std::size_t c = 0; c < grid.getNumElements(); ++c)
    KORV_ASSERT(grid.getElement(c).getSediment() != nullptr, "KORVplane/KPSedCalc",
                "the sediment input precedes the bed-load calculus");
  inform("Bedload: Create the sediment mass balance object");
  balanceIntegration_ = std::make_unique<BalanceValuesIntegration>(parameters, grid, gridV);
  inform("Bedload: Initialize the conserved and temporary variables");
  initWorkingStorage();
  const KORVparse::IRmorph2d* morphology = input.morph_ptr;
  // Ahead of the bed-load check, so that sources also work in a region without a transport
  // formula.
  if (morphology != nullptr && morphology->src_ptr != nullptr && !morphology->src_ptr->extsrc_ptrV.empty()) {
    inform("Bedload: Initialization of external sediment sources");
    createExternalSources(input, services);
  }
  // The init methods below follow morph_ptr, bedload_ptr and formula_ptr unchecked and rely on
  // this test.
  if (morphology == nullptr || morphology->bedload_ptr == nullptr || morphology->bedload_ptr->formula_ptr == nullptr) {
    inform("SedCalc: no bedload defined, therefore not calculating any sediment transport");
    return;
  }
  inform("Bedload: Initialization of bed load transport and parameters");
  createEdgeVStrings(input);
  initBedLoadTransport(input, services);
  inform(input.veg_ptr != nullptr ? "Bedload: Initialization of transport formula with VEGETATION"
                                  : "Bedload: Initialization of transport formula");
  initTransportFormulas(input);
  initLateralTransport(*morphology);
  // The d90 has to follow the bed when the friction is taken from it or when at least one cell has
  // dynamic bed forms. This can be decided only after initBedLoadTransport has given the cells
  // their bed forms.
  updateD90_ = frictionFromGrain_;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const CellSediment& cell = *grid.getElement(c).getSediment();
    updateD90_ = updateD90_ || (cell.bedForms_ != nullptr && cell.bedForms_->isDynamic());
  }
  createBedLoadFluxes(*morphology);
}

// Defined here, where the includes above make the types held by the unique_ptr members complete,
// as their deletion requires.
SedCalc::~SedCalc() = default;

// Gives each control volume and edge one entry per grain class, so that later code can index by
// class without resizing. assign sets size and values together, so old contents do not survive.
// keptShare_ starts at 1, the neutral value of a factor, and the others at 0.
void SedCalc::initWorkingStorage() {
  const std::size_t n = sedParameters_.getNumGrainClasses();
  for (std::size_t e = 0; e < gridV_.getNumElements(); ++e) {
    TmpVarElemV& values = gridV_.getElement(e).tmpVar_;
    values.netClassFlux_.assign(n, 0.0);
    values.keptShare_.assign(n, 1.0);
    values.averagedX_.assign(n, 0.0);
    values.averagedY_.assign(n, 0.0);
  }
  for (std::size_t e = 0; e < gridV_.getNumEdges(); ++e) {
    TmpVarEdgeV& values = gridV_.getEdge(e).tmpVar_;
    values.classQ_.assign(n, 0.0);
    values.bedloadQ_ = 0.0;
  }
}

void SedCalc::initBedLoadTransport(const KORVparse::IRkorvplane& input, const SedimentBoundaryServices& services) {
  // Without a hydraulics or parameter block the scheme counts as explicit. A given name is
  // compared in upper case, so "exp" passes as well.
  const KORVparse::IRparam2d* parameter = input.hydr_ptr != nullptr ? input.hydr_ptr->param_ptr : nullptr;
  const std::string scheme = parameter != nullptr ? KORVtools::toUpperCase(parameter->simulation_scheme_) : "EXP";
  if (scheme != "EXP")
    Korvella::getMessageReporter().report(
        1, "The computation scheme for the sediment transport must be explicit.\nPlease correct the input data in "
           "the command file.");
  inform("Bedload: Definition of boundary conditions for bedload transport");
  createBoundaries(input, services);
  inform("Bedload: Initialization of bed forms");
  initBedForms(*input.morph_ptr);
  inform("Bedload: Initialization of upwind factors");
  initUpwindFactors(*input.morph_ptr);
}

// Points every cell at a bed-form object that bedForms_ owns. With "no_bedforms" or an unknown
// type the cells' pointers are left as they are, which is why the constructor tests them for null
// before asking isDynamic().
void SedCalc::initBedForms(const KORVparse::IRmorph2d& morphology) {
  const KORVparse::IRbedloadFormula2d& formula = *morphology.bedload_ptr->formula_ptr;
  const std::string& type = formula.bedforms_type;
  if (type == "no_bedforms") return;
  if (type != "mpm_bedforms" && type != "user_defined_bedforms" && type != "slope_dependent_bedforms") {
    Korvella::getMessageReporter().report(1, "The bedforms type '" + type + "' is unknown.");
    return;
  }
  // The objects keep nothing of a cell: one per kind and factor, the cells point at theirs.
  // Slope-dependent: [0] on flat cells, [1] on steep ones; user-defined: [i] of the i-th material
  // index, the last for cells without a list.
  const std::size_t kinds = type == "mpm_bedforms"               ? 1
                            : type == "slope_dependent_bedforms" ? 2
                                                                  : formula.bedforms_index.size() + 1;
  // Example: user-defined indices {3, 7} give three slots, [0] for material 3, [1] for 7 and [2]
  // for a material that is not found. The size is fixed before the cells are visited, and slots
  // without a cell stay empty.
  bedForms_.resize(kinds);
  // Creates the object of slot k for the first cell that needs it and hands the same one to the
  // rest. The cells hold plain pointers, so bedForms_ must keep its objects for as long as the
  // cells use them.
  const auto shared = [&](std::size_t k, auto make) {
    if (!bedForms_[k]) bedForms_[k] = make();
    return bedForms_[k].get();
  };
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    const Korvella::BedFormsReductionFactor*& bedForms = cell.getSediment()->bedForms_;
    if (type == "mpm_bedforms") {
      bedForms = shared(0, [] { return std::make_unique<Korvella::BedFormsReductionFactorMPM>(); });
    } else if (type == "slope_dependent_bedforms") {
      // Judged by the bed slope at set-up. Slopes of 0.03 and 0.04 give 0.05, which is flat under
      // a limit of 0.06; a slope equal to the limit counts as steep and gets the factor 1.
      const bool flat = std::hypot(cell.getBedSlopeX(), cell.getBedSlopeY()) < formula.slope_limit_bedforms;
      bedForms = shared(flat ? 0 : 1, [&] {
        return std::make_unique<Korvella::BedFormsReductionFactorSlopeDependent>(
            flat ? formula.slope_dependent_bedforms_factor : 1.0, formula.slope_limit_bedforms);
      });
    } else {
      // Starts at the last slot with the neutral factor 1, which is what a cell gets when no index
      // list is given.
      std::size_t i = formula.bedforms_index.size();
      double factor = 1.0;
      if (!formula.bedforms_index.empty()) {
        // Linear search, so the first entry wins when an index is listed twice. If nothing
        // matches, i ends at the list's size, which is again the last slot.
        i = 0;
        while (i < formula.bedforms_index.size() && formula.bedforms_index[i] != cell.materialIndex_) ++i;
        // Also guards against a factor list shorter than the index list: such a cell is reported
        // and keeps the factor 1.
        if (i < formula.bedforms_index.size() && i < formula.bedforms_factor.size())
          factor = formula.bedforms_factor[i];
        else
          Korvella::getMessageReporter().report(
              1, "No bedform factor could be found for element nr: '" + std::to_string(cell.getExternIdx()));
      }
      // Sharing by slot is sound because the factor depends on i alone: two cells with the same i
      // have found the same factor.
      bedForms = shared(i, [&] { return std::make_unique<Korvella::BedFormsReductionFactorConst>(factor); });
    }
  }
}

// Cells whose material is not listed keep the upwindFactor_ they have. Pairs are read up to the
// end of the shorter list, and for an index listed twice the later entry wins.
void SedCalc::initUpwindFactors(const KORVparse::IRmorph2d& morphology) {
  const KORVparse::IRbedparameter2d* parameter = morphology.bedload_ptr->parameter_ptr;
  if (parameter == nullptr) return;
  for (std::size_t i = 0; i < parameter->upwind_index.size() && i < parameter->upwind.size(); ++i) {
    const double upwind = parameter->upwind[i];
    for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
      Element& cell = grid_.getElement(c);
      if (cell.materialIndex_ != parameter->upwind_index[i]) continue;
      // The range is open at 0 and closed at 1. The check runs per matching cell, so an entry
      // whose material no cell uses is not checked.
      KORV_ASSERT((upwind > 0) && (upwind <= 1.0), "KORVplane/KPSedCalc",
                  "Invalid value for upwind factor: " + KORVtools::toString(upwind));
      cell.getSediment()->upwindFactor_ = upwind;
    }
  }
}

// Creates the critical-Shields modifiers, then the formula, and links them: formula to modifiers,
// cells to formula. All links are plain pointers, so formula_ and thetaCriticalModifiers_ have to
// live as long as the cells use them.
void SedCalc::initTransportFormulas(const KORVparse::IRkorvplane& input) {
  const KORVparse::IRbedloadFormula2d& formula = *input.morph_ptr->bedload_ptr->formula_ptr;
  thetaCriticalModifiers_.clear();
  // Apparent cohesion first (its block is needed over a subsurface region), then the local
  // slope, then the plants.
  const KORVparse::IRapparentCohesion* cohesion = input.morph_ptr->apparentcohesion_ptr;
  // The first cell speaks for the whole region; a grid without cells counts as having no
  // subsurface flow.
  const bool subsurface = grid_.getNumElements() > 0 && grid_.getElement(0).isSubSurfaceFlow();
  if (subsurface)
    thetaCriticalModifiers_.push_back(std::make_unique<ApparentCohesionThetaCritical>(sedParameters_, cohesion));
  // Any other name, including an empty one, adds no slope modifier and is not reported here.
  const std::string& correction = formula.local_slope_correction;
  if (correction == "local_slope_vanrijn" || correction == "local_slope_chen")
    thetaCriticalModifiers_.push_back(std::make_unique<LocalSlopeThetaCritical>(
        sedParameters_, grid_.getNumElements(), correction, cohesion, subsurface));
  // A value of exactly 0 switches the effect of the plants off, even when the feedback block is
  // present.
  if (input.veg_ptr != nullptr && input.veg_ptr->vegFeedback_prt != nullptr &&
      input.veg_ptr->vegFeedback_prt->theta_critic_veg_ != 0.0)
    thetaCriticalModifiers_.push_back(std::make_unique<VegetationThetaCritical>());
  // One formula for the region: what it takes from a cell's mixture is handed back to the
  // caller (PlaneMixtureValues), so the cells and the threads share it.
  formula_ = Korvella::TransportCapacity::create(formula.bedload_formula, sedParameters_);
  if (formula_ == nullptr) return;  // the unknown name is reported
  // Added in the order of the list, so the order of the blocks above is the order in which the
  // formula receives them.
  for (const auto& modifier : thetaCriticalModifiers_) formula_->addModifier(modifier.get());
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c)
    grid_.getElement(c).getSediment()->formula_ = formula_.get();
}

// Gives the cells their deviations block by block, matched by material index. The slope and the
// curvature deviation are separate members, so a cell may have both from different blocks; of two
// blocks of the same type, the later one replaces the earlier.
void SedCalc::initLateralTransport(const KORVparse::IRmorph2d& morphology) {
  for (const KORVparse::IRbedloadDirection* direction : morphology.bedload_ptr->lat_bedload_ptrV) {
    const std::string& type = direction->lateral_transport_type;
    const bool dynamicFactor = direction->curvature_transport_factor_type == "dynamic";
    const bool significance = direction->min_abs_radius_use != "min_value";
    const TransportLateral* lateral = nullptr;
    for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
      Element& cell = grid_.getElement(c);
      CellSediment& sediment = *cell.getSediment();
      // j also picks the static radius, so lateral_index and radius_static have to run in
      // parallel; at() throws if the radii are fewer.
      for (std::size_t j = 0; j < direction->lateral_index.size(); ++j) {
        if (direction->lateral_index[j] != cell.materialIndex_) continue;
        if (type == "lateral_bed_slope") {
          // One deviation of the block for its cells.
          if (lateral == nullptr) {
            // Created at the first matching cell, so a block that matches none leaves nothing
            // behind. The object belongs to lateralSlopes_, and the cells only point at it.
            lateralSlopes_.push_back(std::make_unique<TransportLatIkeda>(direction->lateral_transport_factor,
                                                                         direction->lateral_transport_exponent));
            lateral = lateralSlopes_.back().get();
          }
          sediment.lateralSlope_ = lateral;
          // One flag for the whole calculus: the last slope block that matches a cell decides it.
          rotateLateral_ = direction->scale_lateral_transport == "yes";
        } else if (type == "curvature_effect_static") {
          // The radius object is tied to its cell, so unlike the slope deviation it cannot be
          // shared and each cell owns its own.
          sediment.curvature_ = std::make_unique<TransportLatCurvature>(
              direction->curvature_transport_factor,
              std::make_unique<RadiusCurvature>(cell, direction->radius_static.at(j), direction->min_abs_radius),
              dynamicFactor, direction->dynamic_prefactor);
        } else if (type == "curvature_effect_dynamic") {
          // The message covers an earlier static curvature as well as a dynamic one, since both
          // are held in curvature_.
          if (sediment.curvature_)
            Korvella::getMessageReporter().report(
                1, "Element with index " + std::to_string(cell.materialIndex_) +
                       " is used multiple times for lateral bedload. Please fix the DIRECTION blocks in your input file.");
          const std::string& by = direction->radius_calculation_type;
          std::unique_ptr<RadiusCurvature> radius;
          if (by == "water_surface_elevation") {
            // One updater serves all blocks of this kind, so the interval, and the minimum used in
            // its edge pass, come from the first block. A later block's minimum still applies in
            // its own cells' radius objects.
            if (!curvatureEffectWSE_)
              curvatureEffectWSE_ = std::make_unique<SedimentCurvatureEffectWSE>(
                  grid_, direction->min_abs_radius, significance, direction->update_timestep_radius);
            radius = std::make_unique<RadiusCurvatureDynamicWSE>(cell, direction->initial_radius,
                                                                 direction->min_abs_radius, significance);
          } else if (by == "velocity_vectors") {
            if (!curvatureEffectVEL_)
              curvatureEffectVEL_ = std::make_unique<SedimentCurvatureEffectVEL>(
                  grid_, direction->min_abs_radius, significance, direction->update_timestep_radius);
            radius = std::make_unique<RadiusCurvatureDynamicVEL>(cell, direction->initial_radius,
                                                                 direction->min_abs_radius, significance);
          } else {
            Korvella::getMessageReporter().report(
                1, "In order to take the curvature effect into account for the dynamic caluculation of the radius, you "
                   "have to select between 'water_surface_elevation' or 'velocity_vectors'.");
            // Leaves the cell's curvature_ untouched, so no deviation is created without a radius.
            continue;
          }
          sediment.curvature_ = std::make_unique<TransportLatCurvature>(
              direction->curvature_transport_factor, std::move(radius), dynamicFactor, direction->dynamic_prefactor);
        }
      }
    }
  }
  // Has to wait until all blocks are done: a neighbour may get its curvature from a later block,
  // and an earlier check would count this cell as an edge cell.
  markCurvatureInterior();
}

// Finds the cells lying inside the curvature area. An edge without a neighbour does not clear the
// flag, because updateRadii asks isBoundary_ separately. The result depends only on which cells
// have a radius object, so it is settled here once and not at each update.
void SedCalc::markCurvatureInterior() {
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    RadiusCurvature* radius = radiusOf(cell);
    if (radius == nullptr) continue;
    bool interior = true;
    for (std::size_t e = 0; e < cell.getNumEdges(); ++e) {
      const Element* neighbour = cell.getNeighbour(e);
      if (neighbour != nullptr && radiusOf(*neighbour) == nullptr) interior = false;
    }
    radius->interior_ = interior;
  }
}

// Links every edge that has an element on its right to the shared flux object, which innerFlux_
// owns; the edges hold plain pointers to it.
void SedCalc::createBedLoadFluxes(const KORVparse::IRmorph2d& morphology) {
  const KORVparse::IRbedparameter2d* parameter = morphology.bedload_ptr->parameter_ptr;
  // One flux for every inner edge of the region: it keeps nothing of an edge.
  for (std::size_t e = 0; e < gridV_.getNumEdges(); ++e) {
    EdgeV& edge = gridV_.getEdge(e);
    // An edge with no right element is not an inner one and keeps the flux it has.
    if (edge.elemRgt_ == nullptr) continue;
    if (!innerFlux_) {
      // Asked only at the first inner edge, so a region without inner edges needs no parameter
      // block.
      KORV_ASSERT(parameter != nullptr, "KORVplane/KPSedCalc", "morphology.bedload_ptr->parameter_ptr != nullptr");
      // The comparison is exact: any spelling other than "on" selects the plain flux.
      // averagedFlux_ is set along with the object and must stay in step with its type.
      if (parameter->use_cell_averaged_bedload_flux == "on") {
        innerFlux_ = std::make_unique<BedLoadFluxAveraged>(sedParameters_);
        averagedFlux_ = 1.0;
      } else {
        innerFlux_ = std::make_unique<BedLoadFlux>(sedParameters_);
        averagedFlux_ = 0.0;
      }
    }
    edge.setFlux(innerFlux_.get());
  }
}

// To be called once the parallel loops are over, so that a failure kept in failure_ surfaces in
// the caller and not inside a loop.
void SedCalc::finish() { failure_.rethrow(); }

}  // namespace KorvPlane
