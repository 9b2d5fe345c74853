// The factories of a plane sub-domain: its edge strings' boundaries by BOUNDARY type and its
// external sources by EXTERNAL_SOURCE type, with their series and coupling interfaces.
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVparse/plane/IRextsrc2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRsrc2d.h"
#include "KORVplane/boundaries/KPPorePressureCoupling.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVroot/BoundaryControlledSerie.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

#include <set>

namespace KorvPlane {

namespace {

constexpr double extractionFraction = 2.0 / 3.0;

void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

// The boundary kinds of the command file that this build has no class for yet; their blocks
// stop the set-up by name.
const std::set<std::string> absentBoundaryKinds = {
    "hydrograph", "coupling_hydrograph", "hqrelation",  "coupling_hqrelation", "zero_gradient",
    "coupling_zero_gradient", "weir",    "coupling_weir", "gate", "coupling_gate", "zhydrograph",
    "coupling_zhydrograph"};

}  // namespace

void KORVplane_2d::setupBoundaries(KORVparse::IRkorvplane& block) {
  for (const KORVparse::IRbndr2d* definition : block.hydr_ptr->bndr_ptrV)
    if (auto boundary = makeBoundary(*definition)) boundaries_.push_back(std::move(boundary));
  for (const KORVparse::IRinnerboundary2d* definition : block.hydr_ptr->innerbndr_ptrV) {
    const std::string& type = definition->type_;
    if (type == "weir" || type == "gate" || type == "hqrelation")
      korv::fail("KORVplane: the inner boundary type '" + type + "' of the region '" + getSubDomainName() +
                 "' is not available in this build.");
    error("The inner boundary type '" + type + "' is unknown.");
  }
}

std::unique_ptr<Boundary> KORVplane_2d::makeBoundary(const KORVparse::IRbndr2d& block) {
  const std::string& type = block.type_;
  // Rim edges are walls already.
  if (type == "wall") return nullptr;
  if (type == "pore_pressures_coupling") {
    auto coupling = std::make_unique<BoundaryPorePressureCoupling>(minWaterDepth_, riemannSolver_.get(), *grid_,
                                                                   sedParameters_.get());
    registerCouplingInterfaceHydr(block.name_, coupling.get());
    return coupling;
  }
  if (absentBoundaryKinds.count(type) > 0)
    korv::fail("KORVplane: the boundary type '" + type + "' of the region '" + getSubDomainName() +
               "' is not available in this build.");
  error("The boundary type '" + type + "' is unknown.");
  return nullptr;
}

void KORVplane_2d::setupExternalSources(KORVparse::IRkorvplane& block) {
  if (block.hydr_ptr->src_ptr == nullptr) return;
  for (const KORVparse::IRextsrc2d* definition : block.hydr_ptr->src_ptr->extsrc_ptrV)
    if (auto source = makeExternalSource(*definition)) externalSources_.push_back(std::move(source));
}

std::unique_ptr<ExternalSource> KORVplane_2d::makeExternalSource(const KORVparse::IRextsrc2d& block) {
  const bool noFile = block.file_ == "UnspecifiedSourceFile";
  if (block.type_ == "coupling_source_discharge") {
    if (!noFile)
      Korvella::getMessageReporter().report(2, "A 'source_file' has been specified for EXTERNAL SOURCE in HYDRAULICS. "
                                               "No 'source_file' is needed for coupling.");
    auto source = std::make_unique<ExternalSourceHydrCoupling>(*grid_, block.element_ids_, minWaterDepth_, *steppedSeries_);
    registerCouplingInterfaceHydr(block.getSourceName(), source.get());
    return source;
  }
  if (block.type_ != "source_discharge") {
    error("Unknown external source type.\nThis should not happen. Please contact the developers.");
    return nullptr;
  }
  Korvella::BoundarySerie* serie = nullptr;
  if (Korvella::Domain* domain = getDomain())
    if (Korvella::BoundarySerie* controlled = domain->getManipulationSerie(getSubDomainName(), block.getSourceName()))
      serie = steppedSeries_->borrow(controlled);
  if (serie == nullptr) {
    if (noFile) {
      error("No 'source_file' has been specified for EXTERNAL SOURCE in HYDRAULICS. You have to specify a source file "
            "with information about time and discharge for every external source.");
      return nullptr;
    }
    serie = addSteppedSerie(block.source_series_);
  }
  std::vector<int> elements;
  if (!block.index_.empty()) {
    for (std::size_t c = 0; c < grid_->getNumElements(); ++c)
      for (int index : block.index_)
        if (grid_->getElement(c).materialIndex_ == index) elements.push_back(grid_->getElement(c).getExternIdx());
  } else if (!block.element_ids_.empty()) {
    elements = block.element_ids_;
  } else {
    error("No 'element_ids' or 'index' has been specified for EXTERNAL SOURCE in HYDRAULICS.");
    return nullptr;
  }
  return std::make_unique<ExternalSourceHydr>(*grid_, elements, minWaterDepth_, serie, extractionFraction);
}

}  // namespace KorvPlane
