/*
 * Runs plant cover on the cells of a plane grid through a list of times that alternately end and
 * start growth. update initialises the plants once the first time has passed, then either grows
 * the biomass or waits for the next start; updateWaterTable works through a list of its own and
 * supplies the level that decides where plants can live and how much a cell can carry. Between
 * growth periods checkUprooting removes plants where the bed has eroded. The state sits in each
 * cell's vegetation record, while schedule and resume carry the position in both lists across a
 * restart.
 */
#include "KORVplane/sediment/KPVegetation.h"

#include "KORVcore/CgnsRestart.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRvegetation2d.h"
#include "KORVplane/grid/KPElement.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/hydraulics/KPSource.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/output/KPRestartCGNS.h"
#include "KORVplane/output/KPRestartHDF5.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVroot/ResistanceCalc.h"
#include "KorvException.h"
#include "physics/Vegetation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

namespace KorvPlane {

namespace {

template <typename Value>
void inform(const std::string& text, const Value& value) {
  std::ostringstream line;
  line << text << value;
  Korvella::getMessageReporter().report(3, line.str());
}

void inform(const std::string& text) { Korvella::getMessageReporter().report(3, text); }

// The box of the cell centres, for the water-table search.
void centreBox(const Grid& grid, Korvella::Vector2& lower, Korvella::Vector2& upper) {
  // The box starts inside out, so that the first centre sets all four sides.
  const double big = std::numeric_limits<double>::max();
  lower = Korvella::Vector2(big, big);
  upper = Korvella::Vector2(-big, -big);
  for (std::size_t c = 0; c < grid.getNumElements(); ++c) {
    const Korvella::Node& centre = grid.getElementConst(c).getCenter();
    lower = Korvella::Vector2(std::min(lower.x, centre.x), std::min(lower.y, centre.y));
    upper = Korvella::Vector2(std::max(upper.x, centre.x), std::max(upper.y, centre.y));
  }
  // Without cells the box would stay inside out, so it shrinks to the origin.
  if (grid.getNumElements() == 0) lower = upper = Korvella::Vector2(0.0, 0.0);
}

}  // namespace

Vegetation::Vegetation(Grid& grid, const TimeStep& clock, const KORVparse::IRkorvplane& region, double minWaterDepth,
                       const FrictionLaws& friction)
    : grid_(grid), clock_(clock), friction_(friction), minWaterDepth_(minWaterDepth) {
  const KORVparse::IRvegetation2d& block = *region.veg_ptr;
  const KORVparse::IRvegGroundwater2d& groundwater = *block.vegGroundwater_ptr;
  const KORVparse::IRvegBiomass2d& biomass = *block.vegBiomass_ptr;
  const KORVparse::IRvegFeedback2d& feedback = *block.vegFeedback_prt;
  inform("VEGETATION: is active.");

  // Without times the search never runs, because updateWaterTable returns at once.
  if (groundwater.time_Zw_.empty()) {
    inform("VEGETATION-Water Table: no trigger time to compute water table.");
    waterTableDone_ = true;
  } else {
    nextWaterTableTime_ = groundwater.time_Zw_.front();
    for (const double t : groundwater.time_Zw_) {
      waterTableTimes_.push_back(t);
      inform("VEGETATION-Water Table: time to compute water table = ", t);
    }
  }

  const std::vector<double>& times = biomass.time_veg_growth_;
  if (times.empty()) {
    inform("VEGETATION: trigger initialization time is not specified (vector is empty). Should not happen.");
  } else {
    initTime_ = times.front();
    lastTime_ = times.back();
    inform("VEGETATION: initialization time = ", initTime_);
    inform("VEGETATION: last time = ", lastTime_);
  }
  // A single time initialises the plants but leaves growthTimes_ empty, and initialize then ends
  // the schedule at once. With two or more, the first entry both initialises and opens the first
  // growth period.
  if (times.size() < 2) {
    inform("VEGETATION: no trigger time to start vegetation growth given.");
  } else {
    for (const double t : times) {
      growthTimes_.push_back(t);
      inform("VEGETATION: start/stop times = ", t);
    }
  }

  WaterTableSearch::Rule rule;
  rule.maxDistance = groundwater.maximum_distance_;
  rule.distanceIncrease = groundwater.maximum_distance_increase_;
  rule.power = groundwater.power_distance_;
  rule.minPoints = groundwater.minimum_points_within_;
  waterTableOffset_ = groundwater.offset_;
  inform("VEGETATION-Water Table: Max dist = ", rule.maxDistance);
  inform("VEGETATION-Water Table: Max dist increase = ", rule.distanceIncrease);
  inform("VEGETATION-Water Table: Offset = ", waterTableOffset_);
  inform("VEGETATION-Water Table: Min number of points = ", rule.minPoints);
  inform("VEGETATION-Water Table: Power of the distance = ", rule.power);
  Korvella::Vector2 lower, upper;
  centreBox(grid_, lower, upper);
  waterTableSearch_ = std::make_unique<WaterTableSearch>(rule, lower, upper);

  growthRate_ = biomass.growth_rate_;
  maxCarryingCapacity_ = biomass.maximum_carrying_capacity_;
  z0_ = biomass.z_0_;
  lambda1_ = biomass.lambda_1_;
  lambda2_ = biomass.lambda_2_;
  inform("VEGETATION: sigmaB = ", growthRate_);
  inform("VEGETATION: K = ", maxCarryingCapacity_);
  inform("VEGETATION: z0 = ", z0_);
  inform("VEGETATION: lambda_1 = ", lambda1_);
  inform("VEGETATION: lambda_2 = ", lambda2_);

  ksVeg_ = feedback.ks_veg_;
  ksGrain_ = feedback.ks_grain_;
  zUprooting_ = feedback.z_uprooting_;
  inform("VEGETATION: theta critical = ", feedback.theta_critic_veg_);
  inform("VEGETATION: theta critical grain = ", feedback.theta_critic_grain_);
  inform("VEGETATION: z for uprooting = ", zUprooting_);
  inform("VEGETATION: z for burial = ", feedback.z_burial_);
  inform("VEGETATION: ksveg = ", ksVeg_);
  inform("VEGETATION: ksgrain = ", ksGrain_);

  onlyHydro_ = block.vegParameter_ptr->only_hydro_;
  inform("VEGETATION: isOnlyHydroVeg = ", onlyHydro_);

  // Each cell needs its record before setInitialCondition, which hands the grid to the restart
  // reader.
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    auto plants = std::make_unique<TmpVarElemVegetation>();
    plants->onlyHydro_ = onlyHydro_;
    plants->thetaCriticalVeg_ = feedback.theta_critic_veg_;
    plants->thetaCriticalGrain_ = feedback.theta_critic_grain_;
    plants->ksVeg_ = ksVeg_;
    plants->ksGrain_ = ksGrain_;
    // The full capacity stands until computeCarryingCapacity sets the cell's own.
    plants->carryingCapacity_ = plants->maxCarryingCapacity_ = maxCarryingCapacity_;
    grid_.getElement(c).setVegetation(std::move(plants));
  }
  setInitialCondition(region);
}

Vegetation::~Vegetation() = default;

// An index table gives one biomass for the plants to begin with; a continued run reads the plants
// from a file. If the file also holds a schedule, resume takes up the run where it stood.
// Otherwise fromRestart_ stays set, and initialize later keeps the biomass read instead of the
// uniform value.
void Vegetation::setInitialCondition(const KORVparse::IRkorvplane& region) {
  const KORVparse::IRvegic2d& initial = *region.veg_ptr->vegic_ptr;
  const std::string type = KORVtools::toUpperCase(initial.type_);
  if (type == "INDEX_TABLE") {
    fromRestart_ = false;
    growIndices_ = initial.index_;
    if (growIndices_.empty()) inform("VEGETATION grows in all domain");
    for (const int index : growIndices_) inform("VEGETATION grows on MATID:", index);
    initialBiomass_ = initial.B_;
    inform("VEGETATION: B0 = ", initialBiomass_);
  } else if (type == "CONTINUE") {
    fromRestart_ = true;
    const bool cgnsFile = Korvella::cgns::isCgnsFile(initial.file_);
    std::optional<VegetationSchedule> schedule;
    try {
      const std::string& file = initial.file_;
      // Both readers return the schedule as an optional, so a file may come without one.
      if (cgnsFile)
        schedule = RestartCGNS(&grid_, nullptr, nullptr, clock_.currentTime_, 1e32, minWaterDepth_, region.regionName, file)
                       .readVegetation(initial.restart_solution_time_);
      else
        schedule = RestartHDF5(&grid_, nullptr, nullptr, clock_.currentTime_, 1e32, minWaterDepth_, region.regionName, file)
                       .readVegetation(initial.restart_solution_time_);
    } catch (const KorvException& failure) {
      std::string report = failure.report();
      // The final full stop is dropped because the message below adds its own.
      if (!report.empty() && report.back() == '.') report.pop_back();
      korv::fail(std::string("Parse error when trying to read the ") + (cgnsFile ? "CGNS" : "HDF5") +
                 " restart file: " + report + ".");
    }
    growIndices_ = initial.indexGrow_;
    for (const int index : growIndices_) inform("VEGETATION grows on MATID:", index);
    if (schedule) {
      resume(*schedule);
      return;
    }
    // The water table read holds what the times of time_Zw before the restart gave.
    while (!waterTableDone_ && nextWaterTableTime_ < initial.restart_solution_time_) advanceWaterTable();
  }
}

// Stores counts of passed entries, which resume uses directly as the index of the pending entry.
VegetationSchedule Vegetation::schedule() const {
  VegetationSchedule schedule;
  // The count stays 0 until the plants are initialised, which resume reads as not begun. A
  // finished run reports the whole list, and at least 1, so that a run with a single time is not
  // initialised again.
  if (initialized_)
    schedule.growthTimesPassed = static_cast<double>(ended_ || growthTimes_.empty() ? std::max<std::size_t>(growthTimes_.size(), 1)
                                                                                   : switchIndex_);
  schedule.waterTableTimesPassed = static_cast<double>(waterTableDone_ ? waterTableTimes_.size() : waterTableIndex_);
  schedule.initialBiomass = initialBiomass_;
  return schedule;
}

void Vegetation::resume(const VegetationSchedule& schedule) {
  // The plants of the file are those of a run that began from an index table.
  fromRestart_ = false;
  initialBiomass_ = schedule.initialBiomass;
  // Negative counts and NaN become 0, since converting them to an unsigned integer is undefined.
  const auto passed = [](double count) { return count > 0.0 ? static_cast<std::size_t>(count) : std::size_t{0}; };
  const std::size_t waterTables = passed(schedule.waterTableTimesPassed);
  // With 2 of 3 times passed, entry 2 is pending; with 3 or more nothing is left to compute.
  if (!waterTableDone_ && waterTables >= waterTableTimes_.size()) {
    waterTableDone_ = true;
  } else if (!waterTableDone_) {
    waterTableIndex_ = waterTables;
    nextWaterTableTime_ = waterTableTimes_[waterTables];
  }
  // Writing each roughness back with its own value attaches the friction law that belongs to it.
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    setFrictionValue(cell, cell.getRoughness());
  }
  const std::size_t growthTimes = passed(schedule.growthTimesPassed);
  // The plants had not begun, so update still initialises them at the first time.
  if (growthTimes == 0) return;
  initialized_ = true;
  // The list may be shorter than the count in the file; the run is then over, and update does
  // nothing more.
  if (growthTimes_.empty() || growthTimes >= growthTimes_.size()) {
    ended_ = true;
    if (!growthTimes_.empty()) switchIndex_ = growthTimes_.size() - 1;
    return;
  }
  // Entry 0 initialises, then the entries alternate: an end (odd), a start (even).
  switchIndex_ = growthTimes;
  nextSwitchTime_ = growthTimes_[switchIndex_];
  // With times 0, 50, 100 and 150 and two passed, 100 is pending. Its index is even, so it is a
  // start and the plants rest until then.
  growing_ = switchIndex_ % 2 == 1;
}

bool Vegetation::isWet(const Element& cell) const {
  return cell.startState().wse_ > cell.getCenter().z + minWaterDepth_;
}

bool Vegetation::isListed(const Element& cell) const {
  return growIndices_.empty() ||
         std::find(growIndices_.begin(), growIndices_.end(), cell.materialIndex_) != growIndices_.end();
}

bool Vegetation::isAboveWaterTable(const Element& cell) const {
  return cell.getCenter().z > minWaterDepth_ + cell.getVegetation()->waterTable_;
}

// Does its work once per pending time, in the first step beyond it. The wet cells have to be
// handed to the search before any dry cell is interpolated.
void Vegetation::updateWaterTable() {
  if (waterTableDone_ || nextWaterTableTime_ < 0.0 || !(clock_.currentTime_ > nextWaterTableTime_)) return;
  std::vector<Korvella::Vector2> wetCentres;
  std::vector<double> wetLevels;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    const Element& cell = grid_.getElementConst(c);
    if (!isWet(cell)) continue;
    wetCentres.emplace_back(cell.getCenter().x, cell.getCenter().y);
    wetLevels.push_back(cell.startState().wse_);
  }
  waterTableSearch_->setWetCells(wetCentres, wetLevels);
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    TmpVarElemVegetation& plants = *cell.getVegetation();
    if (isWet(cell)) {
      plants.waterTable_ = cell.startState().wse_ + waterTableOffset_;
      continue;
    }
    double level = 0.0;
    // Where the search finds no level the cell keeps its earlier water table.
    if (waterTableSearch_->interpolate(Korvella::Vector2(cell.getCenter().x, cell.getCenter().y), level))
      plants.waterTable_ = level + waterTableOffset_;
  }
  advanceWaterTable();
}

// The list is finished at its last index, or sooner at an entry equal to its last time.
void Vegetation::advanceWaterTable() {
  if (nextWaterTableTime_ != waterTableTimes_.back() && waterTableIndex_ + 1 < waterTableTimes_.size())
    nextWaterTableTime_ = waterTableTimes_[++waterTableIndex_];
  else
    waterTableDone_ = true;
}

// Returns false if the time just passed was the last one; ended_ then makes update return at once.
bool Vegetation::advanceSwitch() {
  if (nextSwitchTime_ == lastTime_ || switchIndex_ + 1 >= growthTimes_.size()) {
    ended_ = true;
    return false;
  }
  nextSwitchTime_ = growthTimes_[++switchIndex_];
  return true;
}

// Called with the clock of the step. The step that initialises goes straight on to growth, since
// initialize sets growing_ unless the schedule has ended.
void Vegetation::update() {
  const double time = clock_.currentTime_;
  if (!initialized_) {
    if (!(time > initTime_)) return;
    initialize();
  }
  if (ended_) return;
  if (growing_) {
    // The step that crosses the end still grows after the period is closed, while the one that
    // crosses a start does not grow yet.
    if (time > nextSwitchTime_) endGrowthPeriod();
    grow(clock_.timeStep_);
  } else if (time > nextSwitchTime_) {
    startGrowthPeriod();
  }
}

void Vegetation::initialize() {
  if (fromRestart_) inform("VEGETATION: initialization from restart file!");
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    TmpVarElemVegetation& plants = *cell.getVegetation();
    plants.initialPeriod_ = 1;
    // Plants stand only where the bed clears the water table by more than the minimum depth.
    if (isListed(cell) && isAboveWaterTable(cell)) {
      plants.vegetated_ = 1;
      if (!fromRestart_) plants.biomass_ = initialBiomass_;
      computeCarryingCapacity(cell);
    } else if (fromRestart_ || isListed(cell)) {
      plants.vegetated_ = 0;
      plants.carryingCapacity_ = minimumBiomass_;
      if (fromRestart_) plants.biomass_ = 0.0;
    }
  }
  initialized_ = true;
  if (growthTimes_.empty()) {
    ended_ = true;
    return;
  }
  growing_ = true;
  // growthTimes_ is either empty or has at least two entries, so entry 1, the first end, exists
  // here.
  nextSwitchTime_ = growthTimes_[++switchIndex_];
  inform("VEGETATION: next time to stop vegetation growth (after init) is ", nextSwitchTime_);
}

void Vegetation::endGrowthPeriod() {
  inform("VEGETATION: time to stop vegetation growth!");
  growing_ = false;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    TmpVarElemVegetation& plants = *cell.getVegetation();
    // Reference level from which checkUprooting measures erosion until the next period ends.
    plants.bedAtStop_ = cell.getCenter().z;
    plants.initialPeriod_ = 0;
    plants.uprooted_ = 0;
    // The roughness runs linearly from bare grain to full cover: with 30 for grain, 15 for
    // vegetation and biomass at half the maximum capacity it becomes 22.5.
    if (plants.vegetated_ == 1)
      setFrictionValue(cell, plants.ksGrain_ + plants.biomass_ / maxCarryingCapacity_ * (ksVeg_ - plants.ksGrain_));
  }
  if (advanceSwitch())
    inform("VEGETATION: next time to start vegetation growth again is ", nextSwitchTime_);
  else
    inform("VEGETATION: END!");
}

void Vegetation::startGrowthPeriod() {
  // An odd list ends with a start: no end follows, and nothing grows after it.
  if (!advanceSwitch()) return;
  growing_ = true;
  inform("VEGETATION: next time to stop again is ", nextSwitchTime_);
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) seedGrowthPeriod(grid_.getElement(c));
}

// Renews a cell's plants at the start of a period, because bed and water table may have moved
// since the last one.
void Vegetation::seedGrowthPeriod(Element& cell) {
  if (!isListed(cell)) return;
  TmpVarElemVegetation& plants = *cell.getVegetation();
  if (isAboveWaterTable(cell)) {
    // Plants that survived keep their biomass; bare or uprooted cells start again from the seed
    // amount.
    if (plants.vegetated_ == 0 || plants.uprooted_ == 1) {
      plants.vegetated_ = 1;
      plants.biomass_ = minimumBiomass_;
    }
    computeCarryingCapacity(cell);
  } else {
    plants.vegetated_ = 0;
    plants.biomass_ = 0.0;
  }
}

void Vegetation::grow(double dt) {
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    TmpVarElemVegetation& plants = *grid_.getElement(c).getVegetation();
    if (plants.vegetated_ != 1) continue;
    // Logistic growth is proportional to the biomass, so a cell at exactly 0 would stay there for
    // good.
    if (plants.biomass_ == 0.0) plants.biomass_ = minimumBiomass_;
    plants.biomass_ = physics::logisticGrowth(plants.biomass_, plants.carryingCapacity_, growthRate_, dt);
  }
}

// Ke from the height of the bed above zr = Zw + z0, at least the seed biomass times K.
void Vegetation::computeCarryingCapacity(Element& cell) const {
  TmpVarElemVegetation& plants = *cell.getVegetation();
  // With the bed at 5, the water table at 3 and z0_ = 0.5 the height is 1.5; it is negative where
  // the bed lies below the reference level.
  const double height = cell.getCenter().z - (plants.waterTable_ + z0_);
  plants.relativeCapacity_ = std::max(minimumBiomass_, physics::maraniRelativeCapacity(height, lambda1_, lambda2_));
  plants.carryingCapacity_ = plants.relativeCapacity_ * maxCarryingCapacity_;
}

// Erosion is judged only while the plants rest, as bedAtStop_ is taken when a growth period ends.
// It goes on after the last period too, since growing_ is then false.
void Vegetation::checkUprooting() {
  if (growing_ || !initialized_ || onlyHydro_ != 0) return;
  for (std::size_t c = 0; c < grid_.getNumElements(); ++c) {
    Element& cell = grid_.getElement(c);
    TmpVarElemVegetation& plants = *cell.getVegetation();
    if (plants.uprooted_ != 0 || plants.vegetated_ != 1) continue;
    // With the bed at 10 when growth stopped and an uprooting depth of 0.3, plants are lost below
    // 9.7; at exactly 9.7 they hold.
    if (!(cell.getCenter().z < plants.bedAtStop_ - zUprooting_)) continue;
    plants.uprooted_ = 1;
    // The flag makes the loss happen once and lets seedGrowthPeriod seed the cell again, although
    // vegetated_ stays 1.
    plants.biomass_ = 0.0;
    setFrictionValue(cell, plants.ksGrain_);
  }
}

// The friction law is chosen from the value, so both are set together; changing the roughness
// alone would leave the law chosen for the old one.
void Vegetation::setFrictionValue(Element& cell, double value) const {
  cell.setRoughness(value);
  cell.setFrictionLaw(&frictionLawFor(*friction_.law, *friction_.none, value));
}

}  // namespace KorvPlane
