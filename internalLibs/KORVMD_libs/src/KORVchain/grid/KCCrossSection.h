// CrossSection: the river bed at one position of a chain: nodes across the valley (ordered by
// y), the active slices between them with their flags (main channel, flowing, movable bed) and
// friction values, the soil descriptions of its bed, the dike points and ground level, and the
// hydraulic tables with their current values. The KRG reader creates and fills it; the grid
// attaches it to one element; the calculus, boundaries and sources read its current values.
//
// Levels in m above the datum, y in m from the left end, lCoord in m along the river.
#pragma once

#include "KORVchain/grid/KCSoilDescription.h"
#include "KORVcore/CrossSectionSlice.h"
#include "KORVcore/KorvVector.h"
#include "KORVroot/ResistanceCalc.h"
#include "KORVroot/Tables.h"

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace KorvChain {

class Element;

class CrossSectionSlice : public Korvella::CrossSectionSlice {
public:
  // A slice between two nodes; an inactive slice is never flowing.
  CrossSectionSlice(const Korvella::Node* left, const Korvella::Node* right, double friction,
                    bool mainChannel, bool active, bool flowing, bool bottom, int index);

  int index_;  // position in the KRG cross section, from 0; -1 for a step the model made
};

using Tables = Korvella::Tables<CrossSectionSlice>;

// What a cross section is built with (SECTION_COMPUTATION, PARAMETER and geometry tags).
struct CrossSectionSettings {
  bool iteration = false;          // SECTION_COMPUTATION type "iteration" (else table)
  double precision = 1e-7;         // of z(A) in the iteration mode [m2]
  double minWaterDepth = 0.001;    // [m]
  double minInterval = -1.0;       // table spacing [m]
  double maxInterval = -1.0;
  double fixedLowerLimit = -1000000.0;
  bool internalLevees = false;
};

class CrossSection {
public:
  // Iterations of z(A) before the search gives up.
  static constexpr double maxIterations = 1000;

  CrossSection(const Korvella::ResistanceCalc* law, std::string name, double lCoord,
               const CrossSectionSettings& settings, double orientationAngle,
               std::vector<double> leftPointGlobal);
  virtual ~CrossSection() = default;
  CrossSection(const CrossSection&) = delete;
  CrossSection& operator=(const CrossSection&) = delete;

  // Building, in the reader's order.
  void addNode(std::unique_ptr<Korvella::Node> node);
  void addSlice(const CrossSectionSlice& slice);
  void insertNode(std::size_t index, std::unique_ptr<Korvella::Node> node);
  void insertSlice(std::size_t index, const CrossSectionSlice& slice);
  void collectBottomAndMainSlices();
  // Dike points and the significant levels of the tables; after all slices.
  void initTableLevels(const std::vector<double>& fixedLevels);
  // Soils: the cross section owns every soil description; bed-load soils also in their list.
  SoilDescription& addSoil(std::unique_ptr<SoilDescription> soil, std::size_t position);
  void addBedloadSoil(SoilDescription* soil) { bedloadSoils_.push_back(soil); }

  CrossSectionSlice& getSlice(std::size_t index);
  std::size_t getNumSlices() const { return slices_.size(); }
  std::size_t getNumNodes() const { return sliceNodes_.size(); }
  Korvella::Node& getNode(std::size_t index) { return *sliceNodes_.at(index); }

  // Tables: attach the final slices, then build (nothing in the iteration mode).
  void attachSlicesToTables() { tables_.attachSlices(&slices_); }
  void prepareTables();
  void rebuildTables();
  // The nine current values at the level of the wetted area A.
  void refreshState(double A) { tables_.refreshState(A, startMain_, stopMain_); }

  void computeMeanBottomLevel();
  double computeBedLevelIntegral() const;

  // Morphology, called by the sediment model after its soils collected their volume changes.
  // The element's bulk volume and mean level changes; the soils' volume changes become 0.
  void collectBedChanges(const Korvella::SedParameters& parameters);
  // The bed-load soils' volume changes move their nodes; ground, mean levels follow. A node
  // between the dikes rising above the dike maximum is an error.
  void updateBedLevels();
  // The active soils' suspended-load level changes move their beds and nodes (and the dike
  // points); the changes are then spent.
  void applyBedLevelChange();
  void computeMeanSoilLevel();
  void sumActiveBedloadSoilWidth();
  // Into the element's temporary variables.
  void sumActiveSoilWidth();
  void updateSoilActiveFlags(double fraction);
  double getMeanSoilLevel() const { return meanSoilLevel_; }
  double getActiveBedloadWidth() const { return activeBedloadWidth_; }
  // "dump_crosssection_<name>.dat" in the working directory.
  void dump() const;
  void print(std::ostream& out) const;

  const std::string& getSectionName() const { return sectionName_; }
  double getGroundLevel() const { return ground_; }
  double getDikeMax() const { return dikeMax_; }
  // The left and right dike points (y, z; -1 before the slices are set).
  const Korvella::Vector3& getLeftDike() const { return leftDike_; }
  const Korvella::Vector3& getRightDike() const { return rightDike_; }
  double getMeanBottomSlicesLevel() const { return meanBottomSlicesLevel_; }
  Tables& getTables() { return tables_; }
  const Tables& getTables() const { return tables_; }
  double getConveyanceAt(double z) const { return tables_.getConveyance(z, startMain_, stopMain_); }
  const std::vector<CrossSectionSlice*>& getBottomSlices() const { return slicesBottom_; }
  const std::vector<CrossSectionSlice*>& getMainChannelSlices() const { return mainSlices_; }
  std::size_t getNumSoils() const { return soils_.size(); }
  SoilDescription& getSoil(std::size_t index) { return *soils_.at(index); }
  const std::vector<SoilDescription*>& getBedloadSoils() const { return bedloadSoils_; }

  // Slice ranges from 1, inclusive (set by the reader after the grid is built).
  void setMainRange(int start, int stop);
  void setBottomRange(int start, int stop);
  int getStartMain() const { return startMain_; }
  int getStopMain() const { return stopMain_; }
  int getStartBottom() const { return startBottom_; }
  int getStopBottom() const { return stopBottom_; }

  Element* element_ = nullptr;  // the grid's element of this cross section
  double lCoord_;
  double referenceHeight_ = 0.0;
  bool printTables_ = false;
  bool bottomDefined_ = false;
  double bedFormFactor_ = 1.0;
  double thetaCritic_ = 0.0;
  bool hasThetaCritic_ = false;
  double orientationAngle_;
  std::vector<double> leftPointGlobal_;

private:
  std::vector<std::unique_ptr<Korvella::Node>> sliceNodes_;
  Tables tables_;
  bool internalLevees_;
  std::string sectionName_;
  std::vector<CrossSectionSlice> slices_;
  std::vector<CrossSectionSlice*> slicesBottom_;
  std::vector<CrossSectionSlice*> mainSlices_;
  double meanBottomSlicesLevel_ = -1.0;
  Korvella::Vector3 leftDike_{-1.0, -1.0, -1.0};
  Korvella::Vector3 rightDike_{-1.0, -1.0, -1.0};
  double ground_ = -1.0;
  double dikeMax_ = -1.0;
  bool groundSet_ = false;
  double minInterval_;
  int startMain_ = -1;
  int stopMain_ = -1;
  int startBottom_ = -1;
  int stopBottom_ = -1;
  int startBottomOriginal_ = -1;
  int stopBottomOriginal_ = -1;
  std::vector<std::unique_ptr<SoilDescription>> soils_;  // all soils, left to right
  std::vector<SoilDescription*> bedloadSoils_;
  double activeBedloadWidth_ = 0.0;
  double meanSoilLevel_ = 0.0;
};

}  // namespace KorvChain
