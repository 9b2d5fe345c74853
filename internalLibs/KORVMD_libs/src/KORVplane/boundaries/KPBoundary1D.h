// Boundary1D: the parent of the boundaries that spread a discharge over the edges of their
// string (the inflow hydrograph and the h-Q outflow). The string is read as a 1D cross
// section: one slice per edge, laid out along the string from 0 at its first node with the
// edge's node elevations as its bottom, so that the section's hydraulics (wetted area,
// perimeter, width, conveyance) come from KORVroot's Tables over these slices.
//
// Each slice has two flags: active (counts in the section's area and conveyance) and wetted
// (its edge takes the discharge and counts in the weights). The derived boundaries set both in
// their prepareStep, refresh the totals there (computeTotalWettedArea for area weighting,
// computeConveyances for conveyance weighting) and choose each edge's flux. The edge fluxes
// read the level at an edge, the wetted area of its slice and the weights in the parallel
// edge loop; nothing here changes during that loop.
#pragma once

#include "KORVcore/CrossSectionSlice.h"
#include "KORVplane/boundaries/KPBoundary.h"
#include "KORVroot/Tables.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Korvella {
class ResistanceCalc;
}

namespace KorvPlane {

class Edge;
class Grid;

class CrossSectionSlice : public Korvella::CrossSectionSlice {
public:
  bool wetted_ = false;
};

enum class Weighting { conveyance = 0, area = 1 };
// How an edge's level is taken from the cells along the string.
enum class LevelMethod { average = 0, local = 1 };

// The block's wse_calc_method ("average", "local"; another text is an error) and
// weighting_type ("area" in any case, else by conveyance).
LevelMethod levelMethodOf(const std::string& text);
Weighting weightingOf(const std::string& text);

class Boundary1D : public Boundary {
public:
  // The velocity at which the discharge-spreading edge fluxes give up [m/s].
  static constexpr double velocityCap = 200.0;

  // The grid's water-level calculation must be "iteration" (an error names the kind otherwise)
  // and its level tolerance positive.
  static void checkLevelCalculation(const Grid& grid, const std::string& kind);

  using SectionTables = Korvella::Tables<CrossSectionSlice>;

  // The section's tables compute directly from the slices; law gives the Chezy factors.
  Boundary1D(double hMin, RiemSolver* riemannSolver, const Korvella::ResistanceCalc* law);

  // The level at which the edge's flux works.
  virtual double getWseAtEdge(const Edge& edge) const = 0;

  // One slice per edge of the first string, all flags set; two significant levels of 0 in
  // the tables.
  void buildSlices();
  // The slices' stations and elevations from the edges (after the bed moved), their friction
  // that of the edges' left cells.
  void layoutSlices();
  // Lowest node elevation, and highest plus the maximal interval.
  void initSignificantWaterlevels();
  // Totals over the wetted slices at their edges' levels.
  void computeTotalWettedArea();
  void computeConveyances();

  // The left cell's start-of-step water level ("local"), or half of it plus a quarter of each
  // neighbour's along the string ("average"; a missing or dry neighbour counts with the
  // edge's own level).
  double computeWseAtEdge(const Edge& edge, LevelMethod method) const;
  // The wetted area of the edge's slice at z; 0 for a slice that is not wetted.
  double getWettedAreaAtEdge(const Edge& edge, double z) const;

  Weighting getWeighting() const { return weighting_; }
  double getTotalWettedArea() const { return totalWettedArea_; }
  double getTotalConveyance() const { return totalConveyance_; }
  double getEdgeConveyance(const Edge& edge) const;
  // The conveyance of the edge's wetted slice at the level z (0 where it holds no water there).
  double conveyanceAt(const Edge& edge, double z) const;
  void setRebuildInterval(int steps) { rebuildInterval_ = steps; }
  const std::vector<CrossSectionSlice>& getSlices() const { return slices_; }
  CrossSectionSlice& sliceOf(const Edge& edge);
  const CrossSectionSlice& sliceOf(const Edge& edge) const;
  const SectionTables& getTables() const { return tables_; }
  bool followsMovableBed() const override { return rebuildInterval_ > 0; }

  // From the parallel edge loop: the velocity that the edge's flux had to give reached the
  // fluxes' cap (KPDischargeFluxes.h); the lowest such edge of the step is kept.
  void reportVelocityCap(const Edge& edge, double velocity);
  // When an edge reached the cap in the step: the failure that names the boundary, the cell
  // beside the edge, the velocity and what likely broke the flow there.
  void failIfBrokeDown() override;

protected:
  // The first string's edges in order.
  const std::vector<Edge*>& edges() const;
  // Counts the step and re-lays the slices when the rebuild interval is due.
  bool rebuildDue();
  // Every slice counts in the section's area and conveyance.
  void activateAllSlices();

  Weighting weighting_ = Weighting::conveyance;
  double maxInterval_ = 20.0;
  int rebuildInterval_ = -1;  // -1 never; 1 with a movable bed, from the first step on, which
                              // lays the slices on a continued run's restored bed
  int stepCounter_ = 0;
  SectionTables tables_;

private:
  std::vector<CrossSectionSlice> slices_;
  std::vector<Korvella::Node> sliceNodes_;  // two per slice: the section's (0, station, z)
  std::map<const Edge*, std::size_t> sliceIndex_;
  std::map<const Edge*, double> conveyances_;
  double totalWettedArea_ = 0.0;
  double totalConveyance_ = 0.0;
  std::mutex capMutex_;
  const Edge* cappedEdge_ = nullptr;  // of the step; none
  double cappedVelocity_ = 0.0;
};

}  // namespace KorvPlane
