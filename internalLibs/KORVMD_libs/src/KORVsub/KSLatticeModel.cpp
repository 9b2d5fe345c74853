/*
 * Builds and runs a D3Q15 lattice Boltzmann solver for variably saturated flow in one region. The
 * constructor makes the parts in the order they depend on each other: the lattice, the soils on
 * its nodes, the equilibrium, then the flow variables and distributions that refer to both. start
 * loads or derives a state, settles cs_factor on it and hands that to the equilibrium and the flow
 * variables. Each step then takes the distributions through boundaries, streaming, new moments and
 * a collision. The parts share one lattice and one set of distributions, so start has to run
 * before the first step.
 */
#include "KORVsub/KSLatticeModel.h"

#include "KORVsub/KSInitial.h"
#include "KORVsub/KSRestart.h"

#include "KORVparse/subsurface/IRkorvSub.h"
#include "KORVparse/subsurface/IRtimestepSub.h"
#include "KORVroot/RetentionCurve.h"

#include "KORVcore/Assertions.h"
#include "KorvException.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/Settings.h"

#include <algorithm>
#include <cmath>

namespace KORVsub {

namespace {

void info(const std::string& text) { Korvella::getMessageReporter().report(3, text); }

// The blocks the model is built from; a missing one stops the set-up.
const KORVparse::IRicSub& initialBlockOf(const KORVparse::IRkorvSub& block) {
  const std::pair<bool, const char*> required[] = {
      {block.geom_ptr != nullptr, "GEOMETRY"},
      {block.param_ptr != nullptr, "PARAMETERS"},
      {block.initial_ptr != nullptr, "INITIAL"},
      {block.material_ptr != nullptr, "MATERIALS"},
      {block.timestep_ptr != nullptr, "TIMESTEP"}};
  for (const auto& [present, name] : required)
    if (!present)
      korv::fail("No " + std::string(name) +
                 " block found of the KORVSUB model. Please correct the input file.");
  return *block.initial_ptr;
}

// The size is asserted before the indexing, which would read past the end of a shorter list.
// Values beyond the third are dropped.
std::array<double, 3> firstThree(const std::vector<double>& values) {
  KORV_ASSERT(values.size() >= 3, "KORVsub/KSLatticeModel", "values.size() >= 3");
  return {values[0], values[1], values[2]};
}

}  // namespace

// Members are initialised in the order the class declares them. initialBlock_ is the first, so the
// search for missing blocks runs before later members dereference param_ptr and timestep_ptr. The
// reference it keeps points into the parsed input, which must outlive the model because start
// reads it again.
LatticeModel::LatticeModel(const KORVparse::IRkorvSub& block)
    : initialBlock_(initialBlockOf(block)),
      regionName_(block.regionName),
      csFactorGiven_(block.param_ptr->cs_factor),
      csFactorInverse_(csFactorGiven_ > 0.0 ? 1.0 / csFactorGiven_ : 1.0 / 3.0),
      timeStep_(block.timestep_ptr->time_step),
      thetaRange_(block.param_ptr->theta_s - block.param_ptr->theta_r) {
  const std::string& type = block.param_ptr->type;
  // If the check reports and the run goes on, an unknown type leaves isThetaFormulation_ at its
  // default, so the theta formulation is used.
  if (KORVMD_INPUT_CHECK(
          type == "theta" || type == "mixed",
          "The simulation type '" + type + "' is unkown. The program cannot continue."))
    isThetaFormulation_ = type == "theta";
  buildLattice(block);
  placeSoils(block);
  // The inverse passed on here is provisional: without a given cs_factor it is 1/3, that is a
  // factor of 3. start replaces it once there is a state to judge the slope on.
  if (isThetaFormulation_) {
    info("create equilibrium object for theta formulation...");
    equilibrium_ =
        std::make_unique<EquilibriumRichardsTheta>(*lattice_, csFactorInverse_, timeStep_);
  } else {
    info("create equilibrium object for mixed formulation...");
    equilibrium_ =
        std::make_unique<EquilibriumRichardsMixed>(*lattice_, csFactorInverse_, timeStep_);
  }
  info("create the macroscopic variables...");
  flow_ = std::make_unique<FlowVariables>(*lattice_, *equilibrium_, csFactorInverse_, thetaRange_);
  info("create probability density functions...");
  distributions_ = std::make_unique<DistributionFunctions>(*lattice_, *equilibrium_);
  info("create initial conditions...");
  // The object is not used again: its constructor does the work on the flow variables, whose
  // theta_ start reads later. It therefore has to come after flow_ and the soils.
  const Initial initial(*lattice_, initialBlock_, *flow_);
  buildBoundaries(block);
  info("create sources for sub-surface flow...");
  sources_ = std::make_unique<Sources>(*lattice_);
  // source_ptr is not among the blocks that initialBlockOf requires, so it is passed on as a
  // pointer that may be null.
  sources_->setValue(block.source_ptr);
  info("create streaming object for sub-surface flow...");
  streaming_ = std::make_unique<Streaming>(*lattice_);
}

// The header only forward-declares RetentionCurve, and destroying the unique_ptrs in curves_ needs
// the complete type. The destructor therefore has to be defined where RetentionCurve.h is
// included.
LatticeModel::~LatticeModel() = default;

void LatticeModel::buildLattice(const KORVparse::IRkorvSub& block) {
  const KORVparse::IRgeomSub& geometry = *block.geom_ptr;
  info("create 3D lattice for sub-surface flow...");
  lattice_ = std::make_unique<Lattice3DQ15>(
      geometry.cell_size, static_cast<unsigned>(geometry.no_cells_i),
      static_cast<unsigned>(geometry.no_cells_j), static_cast<unsigned>(geometry.no_cells_k),
      timeStep_, firstThree(geometry.ref_coordinates), firstThree(geometry.base_vector_i),
      firstThree(geometry.base_vector_j), block.param_ptr->activate_cells == "yes");
  // Active and default zones pass through here unchanged; placeSoils deals with them. An inactive
  // block whose outline does not fit is reported and not applied.
  for (const KORVparse::IRzoneSub* zone : geometry.zones_ptrV)
    if (zone->inactive == "yes" && zone->type == "block" && outlineFits(*zone))
      lattice_->setBlockInactive(zone->x_values, zone->z_values, zone->ymin, zone->ymax);
  // Only an inactive zone above its mesh has a meaning; any other meshes zone would be ignored.
  for (const KORVparse::IRzoneSub* zone : geometry.zones_ptrV) {
    if (zone->type != "meshes") continue;
    if (KORVMD_INPUT_CHECK(zone->inactive == "yes" && zone->mesh_direction == "above",
                           "ZONE '" + zone->name + "' of type 'meshes' (inactive = " +
                               zone->inactive + ", mesh_direction = " + zone->mesh_direction +
                               ") cannot be applied: a zone of type 'meshes' takes the soil "
                               "above its mesh '" +
                               zone->mesh +
                               "' out of the computation and needs inactive = yes and "
                               "mesh_direction = above. Please correct the input."))
      lattice_->setMeshZoneInactive(
          "ZONE '" + zone->name + "' of type 'meshes' of the KORVSUB region '" + regionName_ + "'",
          zone->mesh, zone->material_index);
  }
  // The inactive zones of both loops are set before this point, so that the classification and the
  // digest work on the final geometry. A zone taken out later would not be reflected in either.
  lattice_->setOuterNodesInactive();
  lattice_->classifyNodes();
  lattice_->keepGeometryDigest();
  info("create lattice end...");
}

// The outline is a polygon in x and z given as two parallel lists, so a corner needs a value in
// both. With 4 x_values and 3 z_values the check returns false and the callers skip the zone.
bool LatticeModel::outlineFits(const KORVparse::IRzoneSub& zone) {
  return KORVMD_INPUT_CHECK(zone.x_values.size() == zone.z_values.size(),
                            "xPoly.size() == zPoly.size(): ZONE '" + zone.name + "' has " +
                                std::to_string(zone.x_values.size()) + " x_values and " +
                                std::to_string(zone.z_values.size()) +
                                " z_values. Please correct the input.");
}

// Each call makes a new curve, even for equal parameters. The nodes keep raw pointers to these
// curves, which stay valid when curves_ grows because the vector moves the unique_ptrs and not the
// objects they own.
const Korvella::RetentionCurve* LatticeModel::curveOf(const KORVparse::IRretentionmodel& model) {
  curves_.push_back(Korvella::createRetentionCurve(model));
  KORV_ASSERT(curves_.back() != nullptr, "KORVsub/KSLatticeModel",
              "The retention type '" + model.type + "' is unkown. Program cannot continue.");
  return curves_.back().get();
}

// The last soil of a default zone goes on every node; then every soil of an active block zone
// on the nodes of its block, a later one over an earlier one.
void LatticeModel::placeSoils(const KORVparse::IRkorvSub& block) {
  info("create retention curve object...");
  const std::vector<KORVparse::IRsoilSub*>& soils = block.material_ptr->soil_ptrV;
  const KORVparse::IRsoilSub* soilDefault = nullptr;
  for (const KORVparse::IRsoilSub* soil : soils)
    if (soil->zoneSub_ptr_ != nullptr && soil->zoneSub_ptr_->type == "default") soilDefault = soil;
  KORV_ASSERT(soilDefault != nullptr, "KORVsub/KSLatticeModel", "soil_default != nullptr");
  KORV_ASSERT(soilDefault->retentionmodel_ptr_ != nullptr, "KORVsub/KSLatticeModel",
              "soil_default->retentionmodel_ptr_ != nullptr");
  const Korvella::RetentionCurve* curve = curveOf(*soilDefault->retentionmodel_ptr_);
  defaultCurve_ = curve;
  for (LatticeNode& node : lattice_->nodes()) {
    node.retention = curve;
    // The model balances saturation, not water content, so the conductivity is divided by theta_s
    // - theta_r: a kf of 1e-5 and a range of 0.4 give 2.5e-5. The one range of the PARAMETERS
    // block serves the default soil and the block soils alike.
    node.conductivity = soilDefault->kf / thetaRange_;
  }
  for (const KORVparse::IRsoilSub* soil : soils) {
    const KORVparse::IRzoneSub* zone = soil->zoneSub_ptr_;
    // The test on inactive wants exactly "no"; a block zone with another value places no soil and
    // makes no curve.
    if (zone == nullptr || zone->type != "block" || zone->inactive != "no" || !outlineFits(*zone))
      continue;
    KORV_ASSERT(soil->retentionmodel_ptr_ != nullptr, "KORVsub/KSLatticeModel",
                "soil->retentionmodel_ptr_ != nullptr");
    lattice_->assignSoil(zone->x_values, zone->z_values, zone->ymin, zone->ymax,
                         soil->kf / thetaRange_, curveOf(*soil->retentionmodel_ptr_));
  }
}

void LatticeModel::buildBoundaries(const KORVparse::IRkorvSub& block) {
  info("create boundaries...");
  boundary_ = std::make_unique<Boundary>(*lattice_, *equilibrium_);
  const KORVparse::IRtimestepSub& steps = *block.timestep_ptr;
  const double endTime = std::max(0.0, steps.start_time) + steps.total_run_time;
  for (const KORVparse::IRbndrSub* boundary : block.bndr_ptrV) {
    // Coupled boundaries are made by the sub-domain, which registers them.
    if (boundary->kind_code == KORVparse::IRbndrSub::CouplingKorvplane) continue;
    info("New boundary condition found: '" + boundary->name + "'");
    boundary_->addRegion(std::make_unique<BoundaryRegion>(*boundary, endTime));
  }
  info("initialize boundaries for sub-surface flow...");
  boundary_->initializeBoundaries();
}

bool LatticeModel::isHotstart() const { return initialBlock_.type == "continue"; }

double LatticeModel::start(double startTime) {
  info("initialize...");
  // The equilibrium carries the gravity flux of the initial state: without it the first
  // streaming would move the water of a state at rest.
  flow_->setGravityFlux();
  double time = startTime;
  if (isHotstart()) {
    info("Read data from file (hotstart).");
    const std::optional<RestartStamp> stored =
        readRestartFile(Korvella::resolvePath(initialBlock_.file, ""), *lattice_, *distributions_, regionName_);
    // A start time of zero or more wins over the file's, and the stored run time and clock are
    // then left unset too. Without a stamp the time falls back to 0.
    if (time < 0.0) {
      time = stored ? stored->time : 0.0;
      if (stored && stored->runTimeKept) continuedRunTime_ = stored->runTime;
      if (stored) continuedClock_ = stored->clock;
      continuesWithoutRunTime_ = stored && !stored->runTimeKept;
    }
    // The run goes on with the cs_factor it started with, unless the block gives one.
    if (stored && stored->csFactor && !(csFactorGiven_ > 0.0)) {
      // The stored factor is applied as it is, without the bound that settleCsFactor checks.
      applyCsFactor(*stored->csFactor);
    } else {
      // theta_ still holds the values of the INITIAL block here, not those of the file, so the
      // saturation is summed from the fifteen distributions just read.
      const Array4D& f = distributions_->distributions_;
      settleCsFactor([&f](unsigned i, unsigned j, unsigned k) {
        double theta = 0.0;
        for (int d = 0; d < d3q15::numDirections; ++d) theta += f(d, i, j, k);
        return theta;
      });
    }
  } else {
    info("Initialization of data.");
    if (time < 0.0) time = 0.0;
    const Array3D& theta = flow_->theta_;
    settleCsFactor([&theta](unsigned i, unsigned j, unsigned k) { return theta(i, j, k); });
    // The equilibrium depends on cs_factor, so it is computed after the factor is settled; the
    // distributions then start as a copy of it.
    distributions_->computeEquilibrium(flow_->equilibriumInputs());
    Array4D& f = distributions_->distributions_;
    const Array4D& equilibrium = distributions_->equilibrium_;
    for (unsigned i = 1; i < lattice_->getXSize(); ++i)
      for (unsigned j = 1; j < lattice_->getYSize(); ++j)
        for (unsigned k = 1; k < lattice_->getZSize(); ++k)
          for (int d = 0; d < d3q15::numDirections; ++d) f(d, i, j, k) = equilibrium(d, i, j, k);
    // addNonEquilibrium reads the relaxation values in flow_, so these are brought up to date with
    // the distributions first.
    flow_->update(f);
    addNonEquilibrium();
    // Done after the correction, so that the buffer starts from the corrected distributions and
    // not from the bare equilibrium.
    distributions_->streamBuffer_.data = f.data;
  }
  // In both branches the distributions have changed since the flow variables were last computed.
  // The first step's boundaries read these variables, so they are taken again.
  flow_->update(distributions_->distributions_);
  info("end of initialization...");
  return time;
}

// Looks for the computed node with the largest moment slope, since the bound on cs_factor that
// holds there holds at the others too. The callers pass the saturation as a function because a
// hotstart has it in the distributions and a fresh start in theta_.
template <typename Saturation>
void LatticeModel::settleCsFactor(Saturation saturation) {
  double stiffest = 0.0;
  const LatticeNode* where = nullptr;
  for (const LatticeNode& node : lattice_->nodes()) {
    if (!lattice_->isComputed(node.i, node.j, node.k)) continue;
    const double s = saturation(node.i, node.j, node.k);
    const double slope = equilibrium_->momentSlope(node, s);
    // The first computed node is taken whatever its slope, so where stays null just when no node
    // is computed.
    if (where == nullptr || !(slope <= stiffest)) {
      stiffest = slope;
      where = &node;
    }
  }
  if (where == nullptr) return;  // no soil to compute
  // In the mixed formulation the slope is dpsi/dS over the cell size, which is why the message
  // multiplies it by the cell size to get metres. With dpsi/dS = 0.5 m and cells of 0.1 m the
  // slope is 5 and the least factor 35/3, about 11.67. Without a given value 15 is taken, which
  // leaves a rest weight of 1 - 11.67 / 15 = 2/9.
  const double least = d3q15::weightSum * stiffest;
  const std::string region = "The KORVSUB region '" + regionName_ + "'";
  // Where the mixed formulation is stiffest.
  const std::string at =
      isThetaFormulation_
          ? std::string()
          : "at the lattice node (" + std::to_string(where->i) + ", " + std::to_string(where->j) +
                ", " + std::to_string(where->k) + "), saturation " +
                KORVtools::toString(saturation(where->i, where->j, where->k)) + ", dpsi/dS = " +
                KORVtools::toString(stiffest * lattice_->getCellSize()) + " m, ";
  // An infinite slope makes the bound infinite, so no factor could meet it. If the run goes on
  // after the report, the constructor's provisional value stays.
  if (!KORVMD_INPUT_CHECK(std::isfinite(least),
                          region + " starts from a state whose retention curve has no finite "
                                   "slope " + at + "Please correct the initial state."))
    return;
  double csFactor = csFactorGiven_;
  if (csFactor > 0.0) {
    // The result of the check is not used: if the run goes on after the report, the given factor
    // is still applied.
    KORVMD_INPUT_CHECK(
        csFactor >= least,
        region + ": cs_factor = " + KORVtools::toString(csFactor) + " in its PARAMETER block is "
        "too small for the " + (isThetaFormulation_ ? "theta" : "mixed") + " formulation: " + at +
        "the rest weight of its equilibrium turns negative below cs_factor = " +
        KORVtools::toString(least) + " (7/3" + (isThetaFormulation_ ? "" : " dpsi/dS / cell_size") +
        "), and the solution diverges. Please give a cs_factor of at least " +
        KORVtools::toString(least) + ", or leave it out to take " +
        KORVtools::toString(3.0 * stiffest) + ".");
  } else {
    csFactor = 3.0 * stiffest;
    // The position text ends in a comma and a blank for the error messages, which are cut off here
    // before the full stop.
    if (!isThetaFormulation_)
      info("cs_factor = " + KORVtools::toString(csFactor) + " (not given): 9/7 of the least value "
           "that keeps the rest weight of the mixed equilibrium positive, " + at.substr(0, at.size() - 2) + ".");
  }
  applyCsFactor(csFactor);
}

// The equilibrium takes the inverse and the flow variables the factor itself. Changing one without
// the other would leave the two working with different values, so a change has to go through here.
void LatticeModel::applyCsFactor(double csFactor) {
  csFactorInverse_ = 1.0 / csFactor;
  equilibrium_->setCsFactorInverse(csFactorInverse_);
  flow_->setCsFactor(csFactor);
}

// A state that carries gradients carries their flux: after a collision the distributions hold,
// besides the equilibrium, -(tau - 1) e_d . grad feq_d, which makes a state at rest (a
// hydrostatic head) stay at rest at any relaxation time. The gradients are taken axis by axis
// between the soil nodes beside (central, else one-sided, else none); the rest direction takes
// up the sum, so that theta stays.
void LatticeModel::addNonEquilibrium() {
  Array4D& f = distributions_->distributions_;
  const Array4D& equilibrium = distributions_->equilibrium_;
  const Lattice3DQ15& lattice = *lattice_;
  // A missing neighbour and one outside the computation count alike as no soil, which leads to the
  // one-sided or zero gradient below.
  const auto soil = [&lattice](const LatticeNode* node) {
    return node != nullptr && lattice.isComputed(node->i, node->j, node->k);
  };
  const Array4D before = f;
  for (const LatticeNode& node : lattice.nodes()) {
    if (!lattice.isComputed(node.i, node.j, node.k)) continue;
    // lambda_ is the negative relaxation rate, -1 / tau. A value of -0.5 means tau = 2 and gives 1
    // here; -1 means tau = 1 and gives 0, so no correction is added.
    const double tauLessOne = -1.0 / flow_->lambda_(node.i, node.j, node.k) - 1.0;
    // The neighbours along +x, -x, +y, -y, +z, -z.
    const int along[3][2] = {{1, 3}, {2, 4}, {5, 6}};
    double sum = 0.0;
    for (int d = 1; d < d3q15::numDirections; ++d) {
      double part = 0.0;
      for (int axis = 0; axis < 3; ++axis) {
        const int e = d3q15::unitVector[d][axis];
        if (e == 0) continue;
        const LatticeNode* up = node.neighbour[along[axis][0]];
        const LatticeNode* down = node.neighbour[along[axis][1]];
        const auto at = [&](const LatticeNode& n) { return equilibrium(d, n.i, n.j, n.k); };
        // The spacing is one cell, so differences need no division by a length. With equilibria of
        // 0.12 above, 0.10 at the node and 0.08 below, the central gradient is 0.02; with e = 1
        // and tau = 2 the part becomes -0.02. A diagonal direction adds up such parts over its
        // three axes.
        double gradient = 0.0;
        if (soil(up) && soil(down))
          gradient = 0.5 * (at(*up) - at(*down));
        else if (soil(up))
          gradient = at(*up) - at(node);
        else if (soil(down))
          gradient = at(node) - at(*down);
        part -= tauLessOne * e * gradient;
      }
      f(d, node.i, node.j, node.k) = before(d, node.i, node.j, node.k) + part;
      sum += part;
    }
    f(0, node.i, node.j, node.k) = before(0, node.i, node.j, node.k) - sum;
  }
}

// The boundaries read the flow variables left by the previous step, or by start before the first
// one. The moments must follow streaming and precede the equilibrium, or the collision would relax
// towards the state before the water moved.
void LatticeModel::step(double time) {
  DistributionFunctions& d = *distributions_;
  boundary_->applyBoundaries(d.distributions_, *flow_, time);
  sources_->update();
  streaming_->stream(d.distributions_, d.streamBuffer_);
  flow_->update(d.distributions_);
  d.computeEquilibrium(flow_->equilibriumInputs());
  // The collision comes last, so between steps the distributions are those after a collision, the
  // form addNonEquilibrium prepares. The flow variables still hold the moments from before it.
  streaming_->collide(d.distributions_, d.equilibrium_, flow_->lambda_, sources_->values_);
}

}  // namespace KORVsub
