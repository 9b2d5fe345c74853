// IRGeo1DCrossSection: a CROSS_SECTION block of the KRG geometry file (mandatory, repeatable,
// under KORVCHAIN_GEOMETRY): name, distance along the river (km), nodes (position across the
// section, elevation), the ranges of the main channel, flowing area, active zone and bed-load
// zone, the friction values and, in SOIL_DEF blocks, the soils. The KRG reader of the
// river-chain model builds one model cross section per block from the public members and the
// slice queries below.
//
// Slices: a cross section of N nodes has N-1 slices; slice s (from 0) lies between node s and
// node s+1. The file counts slices from 1. A range is either two positions that must lie on
// nodes (within 0.01) or two slice indexes that include both ends; a slice lies in a
// coordinate range when its left node is at or right of the range's start and its right node
// at or left of the range's end, both within 0.01. A soil step (soil_steps) is a slice of zero
// width between the beds of two neighbouring soils, which belongs to neither: where two soils
// meet on one node the model splits it into two such nodes, and the topography restart writes
// both with the step between them.
#pragma once

#include "KORVparse/chain/IRGeo1DCSSoilDef.h"
#include "KORVparse/tree/LinkedBlock.h"

#include <string>
#include <vector>

namespace KORVparse {

class IRGeo1DCrossSection : public Visitable<IRGeo1DCrossSection, LinkedBlock, InputBlockVisitor> {
public:
  // How far a range end may lie from a node position (or a slice from a range end).
  static constexpr double tolerance = 0.01;

  explicit IRGeo1DCrossSection(InputBlock* logicalParent);
  IRGeo1DCrossSection(InputBlock* logicalMaster, InputBlock* actualParent);

  std::string getShortDescription() const override;
  // The inherited checks, then the ranges, friction values, table limits and fix points.
  int validate() override;
  std::unique_ptr<InputBlock> createActual(InputBlock* actualParent) override;
  void defineTags() override;

  // Range checks; their messages go to this block. Each returns the number of errors it added
  // (coordinate checks may add warnings as well).
  int checkCoordinateRange(const std::string& tag, const std::vector<double>& range);
  int checkSliceIndexRange(const std::string& tag, const std::vector<int>& range);
  int checkCoordinateRanges(const std::string& tag, const std::vector<std::vector<double>>& ranges);
  int checkSliceIndexRanges(const std::string& tag, const std::vector<std::vector<int>>& ranges);
  // Warns (and returns 1) when the first flowing range does not enclose the main channel.
  int checkFlowingAreaAgainstMainChannel(const std::vector<std::vector<double>>& flowing,
                                         const std::vector<double>& mainChannel,
                                         const std::vector<int>& mainChannelSlices);

  // Slice queries of the model's reader; sectionIdx counts slices from 0.
  double getMinElevation() const;
  double getMaxElevation() const;
  // The value of the first friction range that covers the slice, else the block's
  // default_friction when written, else defaultFriction.
  double getFrictionOfSlice(int sectionIdx, const double& defaultFriction) const;
  bool isSliceFlowing(int ii) const;
  bool isSliceActive(int sectionIdx) const;
  bool isSliceBottom(int sectionIdx) const;
  bool isSliceMainChannel(int sectionIdx) const;
  // True when the slice lies in the coordinate pair, else (without one) in the slice-index
  // pair; true when neither pair holds two values.
  bool isSliceInRange(int sectionIdx, const std::vector<double>& coordinates,
                      const std::vector<int>& sliceIndexes) const;
  // The index of the first SOIL_DEF that covers the slice; -1 when none does.
  int getSoilIndexOfSlice(int sectionIdx) const;
  bool isSoilStep(int sectionIdx) const;
  IRGeo1DCSSoilDef* getSoilDef(std::size_t ii) const;

  int getNumNodes() const { return static_cast<int>(node_coords.size()); }
  // N-1 for N nodes, 0 without nodes.
  int getNumSlices() const { return node_coords.empty() ? 0 : getNumNodes() - 1; }
  // The slice span of a coordinate range: the first slice whose left node lies at or right of
  // left (N-1 when there is none, so that the span is empty), and the last slice whose right
  // node lies at or left of right (-1 when there is none); both within the tolerance.
  int getFirstSliceFrom(double left) const;
  int getLastSliceUpTo(double right) const;

  // Editing tools of the grid editor (IRGeo1DEditing.cpp).
  // The node indexes (from 0) of the first node, of every interpolation fix point and of the
  // last node, ascending, duplicates kept; empty without nodes.
  std::vector<unsigned> getFixPointNodes() const;
  // node_coord_strings from the raw value of node_coords (which must be present).
  void updateNodeCoordStrings();
  // "((a,b),(c,d))" of text pairs.
  static std::string formatNodeCoordList(const std::vector<std::vector<std::string>>& nodes);
  // active_range from the lowest node to the highest node on either side of it (the nearest of
  // equal ones), in the node positions' own texts.
  void guessActiveRange();
  // interpolation_fixpoints from the changes of soil, main channel and active range along the
  // section, its ends and the middle of the main channel (or of the section).
  void guessFixpoints();
  // Removes interior nodes that lie nearer than the tolerance to the line through their
  // neighbours (a negative tolerance is a share of that chord's length), keeping fix points and
  // renumbering those after a removed node. A section whose ranges or soil definitions count
  // slices keeps every node. The number of nodes removed.
  int removeRedundantNodes(double tolerance);

  double sternberg = 0.0;
  std::string cs_name;
  bool interpolated = false;
  double distance_coord = 0.0;                   // [km]
  double reference_height = 0.0;                 // added to every node elevation
  std::vector<double> left_point_global_coords;  // x, y, z
  double orientation_angle = 0.0;                // [deg]
  std::vector<std::vector<double>> node_coords;  // (position, elevation) per node
  // The numbers of node_coords as written in the file, per node (updateNodeCoordStrings).
  std::vector<std::vector<std::string>> node_coord_strings;
  std::vector<int> interpolation_fixpoints;      // node numbers from 1
  double default_friction = 0.0;
  std::vector<double> friction_coefficients;
  std::vector<std::vector<double>> friction_ranges;
  std::vector<std::vector<int>> friction_slice_indexes;
  std::vector<double> main_channel_range;
  std::vector<int> main_channel_slice_indexes;
  std::vector<double> bottom_range;
  std::vector<int> bottom_slice_indexes;
  std::vector<double> active_range;
  std::vector<int> active_slice_indexes;
  std::vector<std::vector<double>> water_flow_range;       // one pair per occurrence
  std::vector<std::vector<int>> water_flow_slice_indexes;  // one pair per occurrence
  std::vector<int> soil_steps;                             // slice numbers from 1
  std::vector<double> table_fixed_points;
  double table_fixed_lower_limit = 0.0;
  double bed_form_factor = 1.0;
  double theta_critic = -1.0;
  double friction_calibration_factor = 1.0;
  std::vector<IRGeo1DCSSoilDef*> soil_defs;  // not owned

private:
  void linkSubBlocks();
  void checkFlowingSlicesCoverMainChannel();
  int checkFrictionCoefficients();
  int checkTablePoints();
  int checkTableLowerLimit();
  int checkFixpoints(int errorsSoFar);
  int checkSoilSteps();

};

}  // namespace KORVparse
