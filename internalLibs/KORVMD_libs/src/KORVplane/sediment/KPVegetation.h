// Vegetation: the plants on the cells of a plane region (its VEGETATION block). Within growth
// periods the biomass B of a cell grows logistically towards the cell's carrying capacity Ke,
// which depends on the height of its bed above the mean groundwater level Zw; at the end of a
// period the plants set the cell's friction value between the grain's and the vegetation's
// Strickler value by B; between periods an erosion deeper than z_uprooting below the bed at the
// end of the period uproots them. Plants grow only on the cells of the listed material indices.
//
// Schedule: time_veg_growth = (init, end 1, start 2, end 2, ...): the first step that starts
// after init initialises the cells and the first growth period begins; a single time
// initialises only, and nothing is read beyond the list. Zw is computed in the first step that
// starts after each time of time_Zw: the water surface (plus offset) on a wet cell, the inverse
// distance weighted surface of the wet cells around a dry one (WaterTableSearch); a dry cell
// without wet cells in reach keeps its Zw.
//
// Growth over a step of dt is the logistic curve itself, B' = Ke / (1 + (Ke - B) / B e^(-sigma
// dt)): it never overshoots Ke, whatever the step.
//
// The region calls updateWaterTable, update and checkUprooting in this order on one thread at
// the start of every step, before its time advances: "time" is the start of the step, dt its
// length. The friction value of a cell changes through the region's friction law (a value the
// law reads as frictionless takes the frictionless law). Messages at level 3 begin
// "VEGETATION: " or "VEGETATION-Water Table: ".
//
// With INITIAL "continue" the plants of every cell come from the region's results file of an
// earlier run (RestartHDF5::readVegetation); a file without them ends the set-up naming it. The
// file keeps the whole state of the plants and where both schedules stood, so the run goes on as
// the earlier one did (its growth indices are those of indexGrow). A file written before it kept
// them holds only the biomass and Zw: the times of time_Zw before the restart time then count as
// done, their Zw being the one read, and the growth schedule starts anew (initialised in the
// first step, growing until the first end).
#pragma once

#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVplane/sediment/KPWaterTableSearch.h"

#include <deque>
#include <memory>
#include <vector>

namespace Korvella {
class NoFriction;
class ResistanceCalc;
}  // namespace Korvella

namespace KORVparse {
class IRkorvplane;
}

namespace KorvPlane {

class Element;
class Grid;
class TimeStep;

class Vegetation {
public:
  // The region's friction law and its frictionless law.
  struct FrictionLaws {
    const Korvella::ResistanceCalc* law = nullptr;
    const Korvella::NoFriction* none = nullptr;
  };

  // Reads the region's VEGETATION block, gives every cell its state and sets the initial one.
  Vegetation(Grid& grid, const TimeStep& clock, const KORVparse::IRkorvplane& region, double minWaterDepth,
             const FrictionLaws& friction);
  ~Vegetation();

  void updateWaterTable();
  void update();
  void checkUprooting();

  // Where the schedules stand, which the restart files keep.
  VegetationSchedule schedule() const;
  // All of it, which the strong coupling takes back (with the cells' plants) to compute a step
  // again.
  struct Kept {
    bool growing, waterTableDone, ended, initialized, fromRestart;
    double nextSwitchTime, nextWaterTableTime;
    std::size_t switchIndex, waterTableIndex;
  };
  Kept kept() const {
    return {growing_, waterTableDone_, ended_, initialized_, fromRestart_, nextSwitchTime_, nextWaterTableTime_,
            switchIndex_, waterTableIndex_};
  }
  void takeBack(const Kept& kept) {
    growing_ = kept.growing;
    waterTableDone_ = kept.waterTableDone;
    ended_ = kept.ended;
    initialized_ = kept.initialized;
    fromRestart_ = kept.fromRestart;
    nextSwitchTime_ = kept.nextSwitchTime;
    nextWaterTableTime_ = kept.nextWaterTableTime;
    switchIndex_ = kept.switchIndex;
    waterTableIndex_ = kept.waterTableIndex;
  }

  bool isInitialized() const { return initialized_; }
  bool isGrowing() const { return growing_; }
  bool hasEnded() const { return ended_; }

private:
  void setInitialCondition(const KORVparse::IRkorvplane& region);
  // Takes the schedules up where the restart left them; the cells hold their plants already.
  void resume(const VegetationSchedule& schedule);
  // The next time of time_Zw, or none.
  void advanceWaterTable();
  void initialize();
  void endGrowthPeriod();
  void startGrowthPeriod();
  void grow(double dt);
  // The entry after the current one of the growth times: false at the end of the list.
  bool advanceSwitch();
  bool isListed(const Element& cell) const;
  bool isAboveWaterTable(const Element& cell) const;
  void seedGrowthPeriod(Element& cell);
  void computeCarryingCapacity(Element& cell) const;
  void setFrictionValue(Element& cell, double value) const;
  bool isWet(const Element& cell) const;

  Grid& grid_;
  const TimeStep& clock_;
  FrictionLaws friction_;
  double minWaterDepth_;
  int onlyHydro_ = 0;
  bool growing_ = false;
  bool waterTableDone_ = false;
  bool ended_ = false;
  bool initialized_ = false;
  double initTime_ = -1.0;
  double lastTime_ = -1.0;
  double nextSwitchTime_ = 0.0;
  std::size_t switchIndex_ = 0;
  double nextWaterTableTime_ = 0.0;
  std::size_t waterTableIndex_ = 0;
  std::deque<double> waterTableTimes_;
  std::deque<double> growthTimes_;
  double waterTableOffset_ = 0.0;
  std::unique_ptr<WaterTableSearch> waterTableSearch_;

  double maxCarryingCapacity_ = 1.0;  // K
  double growthRate_ = 0.0;           // sigma [1/s]
  double lambda1_ = 0.0;
  double lambda2_ = 0.0;
  double z0_ = 0.0;                   // [m]
  double ksVeg_ = 0.0;
  double ksGrain_ = 0.0;
  double zUprooting_ = 0.0;           // [m]
  double initialBiomass_ = 0.0;       // B0
  bool fromRestart_ = false;
  std::vector<int> growIndices_;      // the material indices in use; empty: every cell

  static constexpr double minimumBiomass_ = 0.001;
};

}  // namespace KorvPlane
