// The factories of a plane sub-domain: its edge strings' boundaries by BOUNDARY type (the
// structures inside the mesh by INNER_BOUNDARY type in KORVplane_2dStructures.cpp) and its
// external sources by EXTERNAL_SOURCE type, with their series and coupling interfaces; and what
// the lateral coupling reads of the mesh, with the coupled cell sources it adds.
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVparse/plane/IRbndr2d.h"
#include "KORVparse/plane/IRextsrc2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRsrc2d.h"
#include "KORVplane/boundaries/KPHQRelationBnd.h"
#include "KORVplane/boundaries/KPHydrographBnd.h"
#include "KORVplane/boundaries/KPPorePressureCoupling.h"
#include "KORVplane/boundaries/KPStructureBnd.h"
#include "KORVplane/boundaries/KPZHydrographBnd.h"
#include "KORVplane/boundaries/KPZeroGradientBnd.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVroot/BoundaryControlledSerie.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

namespace KorvPlane {

namespace {

// This bound goes to the sources made from EXTERNAL_SOURCE blocks, coupled or not; the one-cell
// sources that addCoupledCellSource makes get the smaller fraction below.
constexpr double extractionFraction = 2.0 / 3.0;
// A lateral coupling caps what it takes from a cell at half its water already; its source
// keeps that bound where a step would take more.
constexpr double lateralExtractionFraction = 0.5;

void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

void warn(const std::string& text) { Korvella::getMessageReporter().report(2, text); }

// A file name that still equals the parser's default counts as no file at all, so the types below
// test this instead of looking for the file itself.
bool hasFile(const KORVparse::IRbndr2d& block) { return block.file_ != Korvella::defaults::plane2d::boundaryFile; }

// A coupled boundary is made, then its interface registered under the block's name.
template <class Kind>
std::unique_ptr<Boundary> registered(Korvella::SubDomain& owner, const KORVparse::IRbndr2d& block,
                                     std::unique_ptr<Kind> boundary) {
  // The owner gets a raw pointer while the type Kind is still known, because only the concrete
  // coupled class converts to the coupling interface; the caller sees a plain Boundary. The object
  // stays at the same address when its unique_ptr is moved on into boundaries_, so the registered
  // pointer holds as long as the boundary stays in that list.
  owner.registerCouplingInterfaceHydr(block.name_, boundary.get());
  return boundary;
}

}  // namespace

// Makes the open boundaries in the order of the input and then the structures inside the mesh, all
// into the one list boundaries_. The shared slope and bedMoves_ have to be set before the first
// call of makeBoundary, which hands both to the hydrographs and h-Q boundaries. The Riemann
// solver, the friction law and the edge strings must exist by now too.
void KORVplane_2d::setupBoundaries(KORVparse::IRkorvplane& block) {
  // The slope of the last hydrograph, which a dynamic slope moves and the h-Q outflows read.
  sharedSlope_ = std::make_unique<SharedSlope>();
  // Each hydrograph overwrites the slope of the one before: with slopes 0.001 and 0.002 in this
  // order, 0.002 remains. A coupling_hydrograph does not count here, since the type is compared
  // whole.
  for (const KORVparse::IRbndr2d* definition : block.hydr_ptr->bndr_ptrV)
    if (definition->type_ == "hydrograph") sharedSlope_->slope = definition->slope_;
  // The sections of the boundaries follow a bed that moves.
  bedMoves_ = block.morph_ptr != nullptr || block.geom_ptr->geombc_ptr != nullptr;
  for (const KORVparse::IRbndr2d* definition : block.hydr_ptr->bndr_ptrV) {
    // A boundary's constructor knows little of the input around it, so its failure is raised again
    // with the type, the string and the region that the user needs to find the block.
    try {
      // A null pointer means that there is nothing to add, as for a wall, whose edges keep the
      // flux that setupFluxes gave them.
      if (auto boundary = makeBoundary(*definition)) boundaries_.push_back(std::move(boundary));
    } catch (const KorvException& failure) {
      korv::fail("KORVplane: the BOUNDARY of type '" + definition->type_ + "' on the string '" +
                 definition->string_name_ + "' of the region '" + getSubDomainName() + "' cannot be set up:\n" +
                 failure.report());
    }
  }
  // These follow the open boundaries in the list, so everything that walks boundaries_, the
  // outputs included, meets them last.
  for (const KORVparse::IRinnerboundary2d* definition : block.hydr_ptr->innerbndr_ptrV)
    if (auto structure = makeInnerStructure(*definition)) boundaries_.push_back(std::move(structure));
}

// Asks the domain for a series that a controller drives under this region's name and the given
// name. Null, for a region without a domain or a name without a controller, tells the caller to
// fall back on its file. A series that is found is borrowed by steppedSeries_ and not handed over
// with ownership, as add does it.
Korvella::BoundarySerie* KORVplane_2d::controlledSerie(const std::string& name) {
  Korvella::Domain* domain = getDomain();
  if (domain == nullptr) return nullptr;
  Korvella::BoundarySerie* controlled = domain->getManipulationSerie(getSubDomainName(), name);
  return controlled == nullptr ? nullptr : steppedSeries_->borrow(controlled);
}

// A controller's series of the boundary, else the series of the block's file.
Korvella::BoundarySerie* KORVplane_2d::boundarySerie(const KORVparse::IRbndr2d& block) {
  // The controller wins even where the block names a file, whose rows are then not turned into a
  // series.
  if (Korvella::BoundarySerie* controlled = controlledSerie(block.string_name_)) return controlled;
  return addSteppedSerie(block.series_, block.described(), block.file_);
}

// Picks the class by the exact, case-sensitive type. The boundaries get raw pointers or references
// to the solver, the grid, the friction law, the shared slope and the series, all held by this
// sub-domain, which must therefore keep them as long as the boundaries live. The coupled types go
// through registered as well, so that the coupling finds them by the name of their block.
std::unique_ptr<Boundary> KORVplane_2d::makeBoundary(const KORVparse::IRbndr2d& block) {
  const std::string& type = block.type_;
  const double hMin = minWaterDepth_;
  RiemSolver* solver = riemannSolver_.get();
  const Grid& grid = *grid_;
  // Rim edges are walls already.
  if (type == "wall") return nullptr;
  if (type == "hydrograph") {
    if (!hasFile(block))
      error("No boundary_file specified for hydraulic boundary condition of type hydrograph. A hydrograph file is "
            "compulsory even if constant discharge is needed. Provide an existing name for a boundary_file.");
    return std::make_unique<HydrographBnd>(hMin, solver, grid, block, bedMoves_, friction_.get(), sharedSlope_.get(),
                                           boundarySerie(block));
  }
  if (type == "coupling_hydrograph") {
    if (hasFile(block))
      warn("A boundary file is specified for a coupling hydraulic boundary condition of type hydrograph. But no "
           "boundary file can be used because the input is taken from the coupled subdomain.");
    // The look-up uses the same key, the string's name, as boundarySerie does. The coupled weir
    // and gate below do accept a controller's series; only the coupled hydrograph refuses one.
    if (controlledSerie(block.string_name_) != nullptr)
      korv::fail("There is an attempt to apply a controller to the upstream hydrograph (" + getSubDomainName() + ", " +
                 block.string_name_ + ") which is coupled to another domain. As this does not make sense, I refuse "
                 "to continue.");
    // The coupled kinds get the whole collection of stepped series and not just a single series
    // chosen here.
    return registered(*this, block,
                      std::make_unique<HydrographBndCoupling>(hMin, solver, grid, block, bedMoves_, friction_.get(),
                                                              sharedSlope_.get(), *steppedSeries_));
  }
  // Both kinds share the table's set-up and part only at the end. Without a file the table stays
  // null, and the boundary is still given the friction law and the shared slope. The table is not
  // made by addSteppedSerie, because that one marks its series for evaluation at the time of each
  // step.
  if (type == "hqrelation" || type == "coupling_hqrelation") {
    // The h-Q table is read at the boundary's level, never at the time.
    Korvella::BoundarySerie* table =
        hasFile(block) ? steppedSeries_->add(std::make_unique<Korvella::BoundarySerie>(
                             block.series_, false, 0.0, block.described() + ", series file '" + block.file_ + "'"))
                       : nullptr;
    // The raw pointer is still good here: steppedSeries_ took the ownership in add and returned
    // the pointer to the same object.
    if (table != nullptr) table->setRatingCurve();
    if (type == "hqrelation")
      return std::make_unique<HQRelationBnd>(hMin, solver, grid, block, bedMoves_, friction_.get(), sharedSlope_.get(),
                                             table);
    return registered(*this, block,
                      std::make_unique<HQRelationBndCoupling>(hMin, solver, grid, block, bedMoves_, friction_.get(),
                                                              sharedSlope_.get(), table, *steppedSeries_));
  }
  if (type == "zero_gradient") return std::make_unique<ZeroGradientBnd>(hMin, solver, grid, block);
  if (type == "coupling_zero_gradient")
    return registered(*this, block, std::make_unique<ZeroGradientBndCoupling>(hMin, solver, grid, block, *steppedSeries_));
  // Weir and gate, coupled or not, take their series through boundarySerie, so a controller on the
  // string replaces the series of the file.
  if (type == "weir") return std::make_unique<WeirBnd>(hMin, solver, grid, block, boundarySerie(block));
  if (type == "coupling_weir")
    return registered(*this, block,
                      std::make_unique<WeirBndCoupling>(hMin, solver, grid, block, boundarySerie(block), *steppedSeries_));
  if (type == "gate") return std::make_unique<GateBnd>(hMin, solver, grid, block, boundarySerie(block));
  if (type == "coupling_gate")
    return registered(*this, block,
                      std::make_unique<GateBndCoupling>(hMin, solver, grid, block, boundarySerie(block), *steppedSeries_));
  if (type == "zhydrograph") {
    if (!hasFile(block))
      error("No boundary_file specified for hydraulic boundary condition of type 'zhydrograph'. A boundary file is "
            "compulsory even if constant water level is desired. Provide an existing name for a boundary file.");
    // The series is set after the construction and comes straight from the block's rows; unlike
    // for the weir and the gate, no controller is asked for.
    auto boundary = std::make_unique<ZHydrographBnd>(hMin, solver, grid, block);
    boundary->setSerie(addSteppedSerie(block.series_, block.described(), block.file_));
    return boundary;
  }
  // Its file serves a one-way coupling; a two-way coupling refuses it when it is configured.
  if (type == "coupling_zhydrograph")
    return registered(*this, block,
                      std::make_unique<ZHydrographBndCoupling>(hMin, solver, grid, block, timeStep_->endTime_,
                                                               *steppedSeries_));
  // This kind takes the sediment parameters, which setupScheme makes only when there is a
  // MORPHOLOGY block; without one the pointer handed over is null.
  if (type == "pore_pressures_coupling")
    return registered(*this, block,
                      std::make_unique<BoundaryPorePressureCoupling>(hMin, solver, *grid_, sedParameters_.get()));
  error("The boundary type '" + type + "' is unknown.");
  return nullptr;
}

// Runs before the edge strings and the boundaries are made, which it can because a source needs
// only the cells, the minimum depth and the series.
void KORVplane_2d::setupExternalSources(KORVparse::IRkorvplane& block) {
  if (block.hydr_ptr->src_ptr == nullptr) return;
  for (const KORVparse::IRextsrc2d* definition : block.hydr_ptr->src_ptr->extsrc_ptrV)
    if (auto source = makeExternalSource(*definition)) externalSources_.push_back(std::move(source));
}

// Returns null after reporting input it cannot use, and setupExternalSources then adds nothing for
// that block.
std::unique_ptr<ExternalSource> KORVplane_2d::makeExternalSource(const KORVparse::IRextsrc2d& block) {
  const bool noFile = block.file_ == "UnspecifiedSourceFile";
  if (block.type_ == "coupling_source_discharge") {
    if (!noFile)
      Korvella::getMessageReporter().report(2, "A 'source_file' has been specified for EXTERNAL SOURCE in HYDRAULICS. "
                                               "No 'source_file' is needed for coupling.");
    auto source = std::make_unique<ExternalSourceHydrCoupling>(*grid_, block.element_ids_, minWaterDepth_, *steppedSeries_,
                                                               extractionFraction);
    // Registered under the source's name before the unique_ptr moves into externalSources_; the
    // move leaves the object where it is.
    registerCouplingInterfaceHydr(block.getSourceName(), source.get());
    return source;
  }
  if (block.type_ != "source_discharge") {
    error("Unknown external source type.\nThis should not happen. Please contact the developers.");
    return nullptr;
  }
  // The controller is looked up first, so a missing source file is an error only where no
  // controller drives the source.
  Korvella::BoundarySerie* serie = controlledSerie(block.getSourceName());
  if (serie == nullptr) {
    if (noFile) {
      error("No 'source_file' has been specified for EXTERNAL SOURCE in HYDRAULICS. You have to specify a source file "
            "with information about time and discharge for every external source.");
      return nullptr;
    }
    serie = addSteppedSerie(block.source_series_, "external source '" + block.getSourceName() + "'", block.file_);
  }
  std::vector<int> elements;
  // Material indices take precedence over element_ids_, which are read only when no index is
  // given. Either way the list holds external cell numbers: with cells 11, 12 and 13 of the
  // materials 3, 4 and 3, the index 3 gives 11 and 13, in the order of the grid.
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

const Korvella::Node* KORVplane_2d::findMeshNode(int number) const { return grid_->findNode(number); }

std::size_t KORVplane_2d::getNumSides() const { return grid_->getNumEdges(); }

// Describes an edge with its left cell, which is dereferenced without a test, so every edge has to
// have one, those on the rim included. The node pointers point into the grid. The field cell holds
// the internal index, while cellNumber holds the external number.
Korvella::PlaneSide KORVplane_2d::getSide(std::size_t index) const {
  const Edge& edge = grid_->getEdge(index);
  const Element& cell = *edge.leftCell();
  Korvella::PlaneSide side;
  side.first = &edge.getFirstNode();
  side.second = &edge.getSecondNode();
  side.onBoundary = edge.isBoundaryEdge();
  side.length = edge.getLength();
  side.meanBedLevel = edge.getMeanBedLevel();
  side.cell = static_cast<std::size_t>(cell.getInternIdx());
  side.cellNumber = cell.getExternIdx();
  side.cellMaterialIndex = cell.materialIndex_;
  side.cellCentreBedLevel = cell.getCenter().z;
  return side;
}

Korvella::PlaneCellWater KORVplane_2d::getCellWater(std::size_t index) const {
  const Element& cell = grid_->getElement(index);
  // The values fill PlaneCellWater by position, so their order must follow its fields. The level
  // is that of the cell's start state, whereas the depth is read from the conserved variables.
  return {cell.startState().wse_, cell.consVar_.h_, cell.getArea(), cell.isFullyWet()};
}

// Makes a source for a single cell, given by its index in the grid and translated here to the
// external number that the source's constructor takes. It is not registered under a name: the
// caller gets the interface directly.
Korvella::CouplingInterfaceHydr& KORVplane_2d::addCoupledCellSource(std::size_t index) {
  auto source = std::make_unique<ExternalSourceHydrCoupling>(
      *grid_, std::vector<int>{grid_->getElement(index).getExternIdx()}, minWaterDepth_, *steppedSeries_,
      lateralExtractionFraction);
  // Taken before the move, after which source is empty. The reference survives later additions to
  // externalSources_, because the list moves only the owning pointers and not the sources.
  ExternalSourceHydrCoupling& coupled = *source;
  externalSources_.push_back(std::move(source));
  return coupled;
}

}  // namespace KorvPlane
