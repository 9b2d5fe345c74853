// The set-up of a plane sub-domain from its KORVPLANE_2D block, in the order in which the
// parts need each other: the grid before the strings, the strings before the boundaries.
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/CgnsRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRfriction2d.h"
#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRbedload2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRic2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRoutput2d.h"
#include "KORVparse/plane/IRparam2d.h"
#include "KORVparse/plane/IRstringdef2d.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVparse/plane/IRturbulence2d.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/grid/KPInputSMS.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/hydraulics/KPBoundaryFlux.h"
#include "KORVplane/hydraulics/KPEuler.h"
#include "KORVplane/hydraulics/KPInitialConditions.h"
#include "KORVplane/hydraulics/KPReconstruction.h"
#include "KORVplane/hydraulics/KPRiemann.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/hydraulics/KPTurbulence.h"
#include "KORVplane/output/KPOutputTime.h"
#include "KORVplane/output/KPPlaneOutputs.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/sediment/KPSedCalc.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPSedimentBoundary.h"
#include "KORVplane/sources/KPExternalSource.h"
#include "KORVplane/subdomain/KORVplane_2d.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVrun/Domain.h"
#include "KorvException.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace KorvPlane {

namespace {

std::string upper(std::string text) {
  // The lambda takes an unsigned char because toupper is undefined for negative values, which a
  // plain char can hold for letters outside ASCII.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
  return text;
}

void inform(int level, const std::string& text) { Korvella::getMessageReporter().report(level, text); }

void error(const std::string& text) { Korvella::getMessageReporter().report(1, text); }

// The names are compared as written, in lower case, unlike the friction types below. An unknown
// one yields null, on which setupFluxes stops.
std::unique_ptr<RiemSolver> makeSolver(const KORVparse::IRparam2d& parameters) {
  const std::string& kind = parameters.riemann_solver_;
  if (kind == "hll") return std::make_unique<HLL>();
  if (kind == "hllc") return std::make_unique<HLLC>();
  if (kind == "exact") return std::make_unique<Exact>(parameters.riemann_tolerance_);
  error("Unkown type of Riemann solver '" + kind + "' !");
  return nullptr;
}

// The type is matched without regard to case. The laws differ in the factor they take: Manning and
// Strickler the Strickler factor, HEIGHTSTR both factors, and the others the roughness factor
// only. An unknown type yields null, on which setupFriction returns.
std::unique_ptr<Korvella::ResistanceCalc> makeFrictionLaw(const KORVparse::IRfriction2d& friction, int grainFriction) {
  const std::string type = upper(friction.type_);
  if (type == "MANNING") return std::make_unique<Korvella::Manning>(grainFriction, friction.strickler_factor_);
  if (type == "STRICKLER") return std::make_unique<Korvella::Strickler>(grainFriction, friction.strickler_factor_);
  if (type == "HEIGHTSTR")
    return std::make_unique<Korvella::HeightStrick>(grainFriction, friction.strickler_factor_, friction.roughness_factor_);
  if (type == "CHEZY") return std::make_unique<Korvella::HeightChezy>(grainFriction, friction.roughness_factor_);
  if (type == "BEZZOLA") return std::make_unique<Korvella::HeightBezzola>(grainFriction, friction.roughness_factor_);
  if (type == "DARCY") return std::make_unique<Korvella::HeightDarcy>(grainFriction, friction.roughness_factor_);
  if (type == "YALIN") return std::make_unique<Korvella::HeightLog>(grainFriction, friction.roughness_factor_);
  error("Unknown source friction type: ' " + friction.type_ +
        "'.\nPlease choose a knwon friction type and restart the program.");
  return nullptr;
}

}  // namespace

// Runs the whole set-up once, each part building on the ones before it. The scheme makes the time
// step and the calculus, the geometry fills the grid, and friction, strings and fluxes provide
// what the boundaries are given. The initial state comes next, then the morphology, and the
// outputs last, since they write the finished initial state. Moving a call needs a look at what it
// reads.
void KORVplane_2d::initialize(KORVparse::IRkorvplane& block) {
  setupScheme(block);
  inform(3, "KORVplane: Initialization of SubDomain '" + getSubDomainName() + "'");
  // Must stand before setupGeometry, which writes the edge file under this prefix.
  outputPrefix_ = Korvella::resolvePath(block.regionName, "");
  const std::string meshPath = Korvella::resolvePath(block.geom_ptr->file_, "");
  const double started = KORVtools::getClockSeconds();
  setupGeometry(block, meshPath);
  // Needs both the cells just read and the Courant number that setupScheme put into the time step.
  warnAboveStableCourantNumber();
  inform(4, "KORVplane: Run Time of Topography Information Part " +
                std::to_string(KORVtools::getClockSeconds() - started) + " [s]");
  inform(4, "KORVplane: Initialization of source term objects.");
  setupFriction(block);
  setupExternalSources(block);
  inform(4, "KORVplane: Initialization of edge strings.");
  setupEdgeStrings(block);
  inform(4, "KORVplane: Initialization of flux objects.");
  // The Riemann solver is made here, and setupBoundaries hands it to every boundary that solves a
  // flux.
  setupFluxes(block);
  inform(4, "KORVplane: Initialization of boundary objects.");
  setupBoundaries(block);
  inform(4, "KORVplane: Initialization of reconstruction objects.");
  setupReconstruction(block);
  // Set before the initial state, since continueFrom may replace it. A start time of -1 gives 0
  // here and the stored solution's time there; a start time of 120 stays 120 in both.
  timeStep_->currentTime_ = std::max(0.0, block.timestep_ptr->start_time_);
  inform(4, "KORVplane: Initialization of h, u & v ");
  setupInitialState(block);
  setupMovingBed(block);
  setupVegetation(block);
  setupMorphology(block);
  // The states read by continueFrom can be handed out only now that their holders exist. The
  // holders among the outputs follow in setupOutputs.
  continueKeptStates(stateHolders());
  inform(4, "KORVplane: Definition of hydraulic outputs.");
  setupOutputs(block);
  // Both groups of holders have been served by now, so the states read from the file are no longer
  // needed.
  continuedStates_.clear();
}

// Fills what the later parts read from the start: the name, the minimum depth, the mesh limits,
// the calculus and the time step. The name comes first because the time step and the messages
// carry it.
void KORVplane_2d::setupScheme(KORVparse::IRkorvplane& block) {
  setSubDomainName(block.regionName);
  const KORVparse::IRparam2d& parameters = *block.hydr_ptr->param_ptr;
  minWaterDepth_ = parameters.minimum_water_depth_;
  // Set before setupGeometry reads the mesh, so that the limits are in place when the cells are
  // made.
  grid_->setGeometryLimits(parameters.geo_max_angle_quadrilateral_, parameters.geo_min_aspect_ratio_,
                           parameters.geo_min_area_ratio_);
  if (upper(parameters.simulation_scheme_) == "IMP") error("Implicit calculations are not supported at the moment for KORVplane!");
  // Without a MORPHOLOGY block the sediment parameters stay null, and null is what the calculus
  // and the initial state are given.
  if (block.morph_ptr != nullptr) {
    sedParameters_ = std::make_unique<SedParameters>(block);
  }
  // velocity_update_partial "volume_area" (mode 0) divides a partly wet cell's momentum by its
  // water per wetted area.
  calculus_ = std::make_unique<Euler>(minWaterDepth_, sedParameters_.get(), *grid_, parameters.velocity_update_mode_ == 0);
  const KORVparse::IRtimestep2d& steps = *block.timestep_ptr;
  timeStep_ = std::make_unique<TimeStep>(steps.minimum_time_step_, steps.maximum_time_step_, steps.initial_time_step_,
                                         steps.total_run_time_, steps.CFL_);
  timeStep_->regionName_ = getSubDomainName();
  Korvella::checkRunTime("the KORVPLANE_2D region '" + getSubDomainName() + "'", steps.total_run_time_,
                         steps.maximum_time_step_, "maximum_time_step");
  // The celerity then rests on the given maximum depth in place of the actual depth of the cells.
  if (upper(steps.ignore_wave_celerity_) == "ON") {
    timeStep_->actualDepthInCelerity_ = false;
    timeStep_->celerityDepth_ = steps.maximum_waterdepth_;
  }
}

// Finds the cell with the smallest stable Courant number and tells the user when the chosen CFL
// number lies above it. It only informs and leaves the CFL number as it is.
void KORVplane_2d::warnAboveStableCourantNumber() const {
  const Element* least = nullptr;
  double stable = 0.0;
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    const double number = stableCourantNumber(grid_->getElement(c));
    // The first cell is taken whatever its number; after that only a smaller one replaces it, so
    // the first of equal cells is named.
    if (least == nullptr || number < stable) {
      stable = number;
      least = &grid_->getElement(c);
    }
  }
  const double cfl = timeStep_->cfl_;
  // With stable numbers of 0.9, 0.7 and 0.8 a CFL of 0.85 is reported for the second cell, while
  // 0.7 is not. The parser's default is passed over in silence, so that only a number chosen by
  // the user draws the warning. An empty mesh has no least cell, and the test for it must come
  // first because the text below dereferences it.
  if (least == nullptr || cfl <= stable || cfl == KORVparse::IRtimestep2d::defaultCFL) return;
  std::ostringstream text;
  text << "The CFL number " << cfl << " of the region '" << getSubDomainName()
       << "' is above the stable Courant number " << stable << " of its mesh (element # " << least->getExternIdx()
       << "): each cell's step is taken at its own stable Courant number, the largest at which the explicit "
          "scheme damps the oscillations of neighbouring cells.";
  inform(2, text.str());
}

// Reads the mesh into the grid, with the node strings that setupEdgeStrings looks up later. The
// type must be exactly "2dm"; after any other one the method returns with the grid unfilled.
void KORVplane_2d::setupGeometry(KORVparse::IRkorvplane& block, const std::string& meshPath) {
  const std::string& type = block.geom_ptr->type_;
  if (type != "2dm") {
    error("Unknown geometry type: '" + type + "'.\nPlease choose a known geometry type and restart the program.");
    return;
  }
  meshReader_ = std::make_unique<InputSMS>();
  meshReader_->read(meshPath, *grid_);
  grid_->writeEdgeFile(outputPrefix_);
}

// Chooses the friction law, gives every cell its roughness and law, and then sets up turbulence
// and wall friction. A missing block or an unknown law ends it early, before any of the rest.
void KORVplane_2d::setupFriction(KORVparse::IRkorvplane& block) {
  const KORVparse::IRhydr2d& hydraulics = *block.hydr_ptr;
  if (hydraulics.friction_ptr == nullptr) {
    error("There seems to be no friction block defined, but a friction block is obligatory.\nPlease define a friction "
          "block and restart the program.");
    return;
  }
  const KORVparse::IRfriction2d& friction = *hydraulics.friction_ptr;
  // The calculus and this sub-domain keep the same flag: the calculus for its friction, the
  // sub-domain for the law below and for the bed-load calculus made later.
  grainFriction_ = calculus_->frictionFromGrain_ = upper(friction.grain_size_friction_) == "YES";
  if (grainFriction_ && block.morph_ptr == nullptr)
    error("Friction from grain cannot be used if no MORPHOLOGY-block is activated. \nPlease correct the input file.");
  friction_ = makeFrictionLaw(friction, grainFriction_);
  if (!friction_) return;
  auto noFriction = std::make_unique<Korvella::NoFriction>();
  // Every cell gets the default first, so that a cell whose material is not in the table still has
  // a roughness.
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) grid_->getElement(c).setRoughness(friction.default_friction_);
  if (upper(friction.input_type_) == "INDEX_TABLE")
    for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
      Element& cell = grid_->getElement(c);
      // Stops at the shorter of the two lists. The search goes on after a match, so the last entry
      // of a material counts: with the indices 1, 2, 1 and the values 30, 40, 35, a cell of
      // material 1 ends with 35.
      for (std::size_t k = 0; k < std::min(friction.index_.size(), friction.friction_.size()); ++k)
        if (friction.index_[k] == cell.materialIndex_) cell.setRoughness(friction.friction_[k]);
    }
  for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
    Element& cell = grid_->getElement(c);
    // The law is chosen from the cell's roughness and stored as a pointer, so this loop has to
    // follow the two that set the roughness.
    cell.setFrictionLaw(&frictionLawFor(*friction_, *noFriction, cell.getRoughness()));
  }
  // Cells may point to this object, so it must live as long as they do. The move changes only the
  // owner, not the address.
  noFriction_ = std::move(noFriction);

  if (const KORVparse::IRturbulence2d* turbulence = hydraulics.turbulence_ptr) {
    turbulenceOn_ = calculus_->turbulence_ = true;
    // Every type other than "constant" counts as algebraic.
    algebraicTurbulence_ = turbulence->eddy_viscosity_type_ != "constant";
    calculus_->dynamicEddyViscosity_ = algebraicTurbulence_;
    if (algebraicTurbulence_) {
      turbulenceFactor_ = calculus_->eddyViscosityFactor_ = turbulence->turbulence_factor_;
    }
    // The constant viscosity is given both to the flux and to the cells. For the algebraic kind
    // the flux gets 0, and no cell value is set here.
    diffusiveFlux_ = std::make_unique<DiffusiveFlux>(turbulence->kinematic_viscosity_,
                                                     algebraicTurbulence_ ? 0.0 : turbulence->eddy_viscosity_,
                                                     !algebraicTurbulence_);
    for (std::size_t c = 0; c < grid_->getNumElements(); ++c) {
      Element& cell = grid_->getElement(c);
      // Each cell owns its two derivative objects, which refer back to that same cell.
      cell.setVelocityDerivatives(std::make_unique<DerivativeUvelocity>(cell, turbulence->boundary_gradient_),
                                  std::make_unique<DerivativeVvelocity>(cell, turbulence->boundary_gradient_));
      if (!algebraicTurbulence_) cell.setEddyViscosity(turbulence->eddy_viscosity_);
    }
    for (std::size_t e = 0; e < grid_->getNumEdges(); ++e) grid_->getEdge(e).setDiffusiveFlux(diffusiveFlux_.get());
  }

  if (upper(friction.wall_friction_) == "ON") {
    auto walls = std::make_unique<WallFriction>();
    // A negative factor means that none was given and leaves the wall friction's own value; 0 is
    // taken as a real value.
    if (friction.wall_friction_factor_ >= 0.0) walls->setWallRoughness(friction.wall_friction_factor_);
    calculus_->setWallFriction(std::move(walls));
  }
}

// Turns the node strings of the mesh into edge strings under the names of the input, which is
// where the boundaries find their edges. The name must exist in the mesh, and this is checked
// before the entry is read.
void KORVplane_2d::setupEdgeStrings(KORVparse::IRkorvplane& block) {
  for (const KORVparse::IRstringdef2d* definition : block.geom_ptr->stringdef_ptrV) {
    const auto found = grid_->nodestrings_.find(definition->name_);
    KORV_ASSERT(found != grid_->nodestrings_.end(), "KORVplane/grid/KPGridBase",
                "Nodestring " + definition->name_ + " not found.");
    const std::vector<int>& nodes = found->second;
    grid_->addEdgeString(definition->name_, std::make_unique<EdgeString>(definition->name_, *grid_, nodes,
                                                                         definition->upstream_direction_));
  }
}

// Gives every edge a flux: the wall flux on the rim and the Riemann solver inside. With this, a
// part of the rim without a boundary block is a wall. The edges hold raw pointers, so walls_ and
// riemannSolver_ must outlive their use.
void KORVplane_2d::setupFluxes(KORVparse::IRkorvplane& block) {
  const KORVparse::IRparam2d& parameters = *block.hydr_ptr->param_ptr;
  riemannSolver_ = makeSolver(parameters);
  if (!riemannSolver_) return;
  walls_ = std::make_unique<WallFlux>(riemannSolver_.get(), nullptr);
  for (std::size_t e = 0; e < grid_->getNumEdges(); ++e) {
    Edge& edge = grid_->getEdge(e);
    // The cast gives both branches the common type Flux*, without which the conditional would mix
    // two unrelated pointer types.
    edge.setFlux(edge.isBoundaryEdge() ? static_cast<Flux*>(walls_.get()) : riemannSolver_.get());
  }
}

// Any setting other than "on" leaves the calculus with the reconstruction it already has.
void KORVplane_2d::setupReconstruction(KORVparse::IRkorvplane& block) {
  const KORVparse::IRparam2d& parameters = *block.hydr_ptr->param_ptr;
  if (parameters.dynamic_depth_solver_ == "on")
    calculus_->setReconstruction(FirstOrder(true, parameters.dynamic_depth_solver_precision_));
}

// A dry or tabled start is made as an object and applied at the end. A continued run has no such
// object: continueFrom fills the cells from the file, and the method returns before apply.
void KORVplane_2d::setupInitialState(KORVparse::IRkorvplane& block) {
  const KORVparse::IRic2d& initial = *block.hydr_ptr->ic_ptr;
  const std::string type = upper(initial.type_);
  if (type == "DRY") {
    initialCondition_ = std::make_unique<InitialDry>(*grid_, minWaterDepth_);
  } else if (type == "INDEX_TABLE") {
    initialCondition_ = std::make_unique<InitialIndex>(*grid_, minWaterDepth_, initial, sedParameters_.get());
  } else if (type == "CONTINUE") {
    continueFrom(initial, block.timestep_ptr->start_time_);
    return;
  } else {
    error("Unknwon initial type '" + initial.type_ + "'.\nThis should not happen.\nPlease contact the developers");
    return;
  }
  initialCondition_->apply();
}

// The state stored at restart_solution_time in the results file of an earlier run (a CGNS
// restart file when its name ends in ".cgns"), kept as it was read: the run goes on where that
// one stood, its cells fully wet as they were (KPRestartState.h), and what its coupled
// interfaces had exchanged.
void KORVplane_2d::continueFrom(const KORVparse::IRic2d& initial, double startTime) {
  // A negative start time asks for the time of the stored solution: with -1 and a solution at 3600
  // the run starts at 3600. A start time of 0 keeps the clock at 0 and still takes the state
  // stored for 3600.
  if (startTime < 0.0) timeStep_->currentTime_ = initial.restart_solution_time_;
  try {
    const std::string& file = initial.file_;
    // Either kind of restart file keeps the same states.
    const auto readFrom = [&](auto&& reader) {
      // The lambda is generic, so both readers go through the same steps although they are
      // different classes. Each reader is a temporary that ends with the call, so whatever is
      // needed later is moved into members here: the first-step flag, the friction flag, the
      // coupling series and the kept states.
      const ContinuedHydraulics continued = reader.readHydraulics(initial.restart_solution_time_);
      continuesAfterFirstStep_ = continued.firstStepTaken;
      frictionValuesContinued_ = continued.frictionValues;
      setContinuedCouplingSeries(reader.readCouplingSeries(initial.restart_solution_time_), file);
      continuedStates_ = reader.readKeptStates(initial.restart_solution_time_);
      continuedStatesFile_ = file;
    };
    // The file's name alone decides between the readers, which take the same arguments.
    if (Korvella::cgns::isCgnsFile(initial.file_))
      readFrom(RestartCGNS(grid_.get(), nullptr, nullptr, timeStep_->currentTime_, 1e32, minWaterDepth_,
                           getSubDomainName(), file));
    else
      readFrom(RestartHDF5(grid_.get(), nullptr, nullptr, timeStep_->currentTime_, 1e32, minWaterDepth_,
                           getSubDomainName(), file));
  } catch (const KorvException& failure) {
    // The failure is raised again with the region's name, so that the user sees which INITIAL
    // block asked for the file.
    korv::fail("HYDRAULICS > INITIAL \"continue\" of the region '" + getSubDomainName() + "': " + failure.report());
  }
  // A run that goes on after the earlier one's first step is bounded as every later step, not by
  // the initial time step.
  if (continuesAfterFirstStep_) timeStep_->initialStep_ = timeStep_->maxStep_;
  // Taken after the clock is settled, so it holds the time at which this run really starts.
  continuedFrom_ = timeStep_->currentTime_;
}

// Collects all that the outputs read from the sub-domain, mostly as raw pointers to parts it owns,
// then creates them and writes the first state. Without an output block it returns at once, and
// the kept states of the outputs are not handed out.
void KORVplane_2d::setupOutputs(KORVparse::IRkorvplane& block) {
  if (block.out_ptr == nullptr) return;
  PlaneOutputSetup setup;
  setup.grid = grid_.get();
  setup.sedimentParameters = sedParameters_.get();
  setup.bedloadGrid = gridV_.get();
  // The bed is written when something can move it: bed load, or a suspended load with exchange. A
  // pollutant alone does not count.
  setup.writeMorphology = block.morph_ptr != nullptr &&
                          (block.morph_ptr->bedload_ptr != nullptr || (suspendedLoad_ && suspendedLoad_->exchangesWithBed()));
  if (suspendedLoad_) setup.suspendedClasses = suspendedLoad_->getNumberOfSuspendedFractions();
  setup.suspendedLoad = suspendedLoad_.get();
  setup.writeVegetation = vegetation_ != nullptr;
  setup.writeHydraulicState = timeStep_->cycles();
  setup.vegetation = vegetation_.get();
  // The address is given and not the value, so an output reads the counter as it stands when it
  // writes.
  if (gravity_) setup.gravitationalSteps = &gravityStepCounter_;
  setup.region = this;
  // Also evaluated on each call, so that a restart file gets the states of that moment and not
  // those of the set-up.
  setup.keptStates = [this] { return keptStates(); };
  setup.regionName = getSubDomainName();
  setup.prefix = outputPrefix_;
  setup.startTime = timeStep_->currentTime_;
  setup.minWaterDepth = minWaterDepth_;
  // The list of boundaries has to be complete here; one added later would not be among the
  // outputs.
  for (const auto& boundary : boundaries_) setup.hydraulicBoundaries.push_back(boundary.get());
  if (const Korvella::Domain* domain = getDomain()) setup.communicator = domain->getNetworkCommunicator();
  if (sedCalc_) {
    for (const auto& boundary : sedCalc_->getBoundaries()) setup.sedimentBoundaries.push_back(boundary.get());
    setup.balanceIntegration = &sedCalc_->getBalanceIntegration();
  }
  outputs_ = std::make_unique<PlaneOutputs>(*block.out_ptr, setup);
  outputs_->initialize(outputTime());
  // Between initialize and writeAll on purpose: the outputs must exist to take up their earlier
  // states, and must have them before the first row is written.
  continueKeptStates(outputStateHolders());
  // The edge histories' first rows from the initial state, as the cells' have it.
  calculus_->recordEdgeStates();
  outputs_->writeAll(outputTime());
}

// Makes a series that is evaluated with every step up to the end time, so the time step has to
// exist already. The collection keeps the ownership, and the caller gets a plain pointer. The text
// names the block and its file, so that a message about the series can say where it came from.
Korvella::BoundarySerie* KORVplane_2d::addSteppedSerie(const std::vector<std::vector<double>>& rows,
                                                       const std::string& of, const std::string& file) {
  return steppedSeries_->add(
      std::make_unique<Korvella::BoundarySerie>(rows, true, timeStep_->endTime_, of + ", series file '" + file + "'"));
}

}  // namespace KorvPlane
