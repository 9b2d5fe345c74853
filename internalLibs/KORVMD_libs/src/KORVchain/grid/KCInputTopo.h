// InputTopo: the cross sections of one river chain by name, with the settings every cross
// section needs from the region's blocks (section computation, minimum water depth, friction
// law, morphology switches) and the one flow-resistance law they share. The KRG reader
// (InputTopoKRG) parses the geometry file into it; the grid takes the cross sections by name.
// The topography input owns the cross sections (and their soils) and the law; it lives as long
// as the sub-domain.
#pragma once

#include "KORVchain/grid/KCCrossSection.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVroot/ResistanceCalc.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace KORVparse {
class IRcalc1d;
}

namespace KorvChain {

class InputTopo {
public:
  virtual ~InputTopo() = default;
  InputTopo(const InputTopo&) = delete;
  InputTopo& operator=(const InputTopo&) = delete;

  virtual bool hasCrossSection(const std::string& name) const;
  // By position in name order; fatal "undefined cross section" beyond the count.
  virtual CrossSection& getCrossSectionAt(std::size_t index);
  // By name; an unknown name answers none and adds nothing.
  virtual CrossSection* getCrossSection(const std::string& name);
  virtual std::size_t getNumCrossSections() const { return crossSections_.size(); }
  // Reads the geometry file at path into the cross sections.
  virtual void buildCrossSections(const std::string& path) = 0;

  std::vector<std::string> getCrossSectionNames() const;
  const Korvella::ResistanceCalc* getResistanceCalc() const { return law_.get(); }
  const CrossSectionSettings& getSectionSettings() const { return sectionSettings_; }
  const std::string& getSectionComputationType() const { return sectionType_; }
  const std::string& getGeometryFileName() const { return geometryFile_; }
  // The geometry file the bed of the run began from, as the command file named it: the GEOMETRY
  // file, or the one a topography restart names (a continued run is named after the run it
  // continues: its tables file, its topography restarts).
  const std::string& getInitialGeometryFile() const { return initialGeometryFile_; }
  // Whether the cross sections carry soil data (morphology with bed load or exchange).
  bool buildsSoils() const { return morphology_ && (bedload_ || sedimentExchange_); }

  // The optional table of bottom ranges, friction calibration, critical Shields values and
  // bed-form factors per cross-section name; a row or a header it cannot read is an error
  // naming the file and the line, and ends the reading.
  void readCharacteristicsFile(const std::string& path);
  const std::map<std::string, std::pair<double, double>>& getBottomRanges() const { return bottomRanges_; }
  const std::map<std::string, double>& getThetaCritics() const { return thetaCritic_; }
  const std::map<std::string, double>& getBedFormFactors() const { return bedFormFactor_; }
  const std::map<std::string, double>& getFrictionCalibrations() const { return frictionCalibration_; }

protected:
  // Stores the GEOMETRY file name and the minimum water depth; the subclass constructor then
  // runs initialize.
  explicit InputTopo(const KORVparse::IRcalc1d& region);
  // Morphology switches, friction law, section computation, then the geometry file (resolved
  // against the working directory) and the characteristics file.
  void initialize(const KORVparse::IRcalc1d& region);
  void createResistanceCalc(const KORVparse::IRcalc1d& region);
  // Enters the cross section under its name (a later one of the same name replaces it).
  CrossSection& addCrossSection(std::unique_ptr<CrossSection> section);

  bool morphology_ = false;
  bool bedload_ = false;
  bool sedimentExchange_ = false;
  std::string geometryFile_;
  std::string initialGeometryFile_;
  std::string sectionType_ = "iteration";
  CrossSectionSettings sectionSettings_;

private:
  std::map<std::string, std::unique_ptr<CrossSection>> crossSections_;
  std::unique_ptr<Korvella::ResistanceCalc> law_;
  std::map<std::string, std::pair<double, double>> bottomRanges_;
  std::map<std::string, double> thetaCritic_;
  std::map<std::string, double> bedFormFactor_;
  std::map<std::string, double> frictionCalibration_;
};

// The reader of the KRG geometry file ("korvella" format): one cross section per
// CROSS_SECTION block in ascending distance, with nodes, active slices, flags, friction
// values, soil descriptions (with morphology) and table levels.
class InputTopoKRG : public InputTopo {
public:
  explicit InputTopoKRG(const KORVparse::IRcalc1d& region);

  void buildCrossSections(const std::string& path) override;
  // Bottom and main-channel slice ranges (from 1); after the grid is built.
  void computeSliceRanges(CrossSection& section) const;

  const KORVparse::IRGeo1DInputRoot& getGeometryRoot() const { return *geometryRoot_; }
  // Rewrites the tags of to, a copy of from (the section's CROSS_SECTION block of this tree),
  // that count its slices or nodes or give ranges by position, so that they fit every node of
  // the section as the topography restart writes them (those split where two soils met too,
  // whose steps soil_steps then names): a run on the restart reads the same slices, flags,
  // frictions and soils. The nodes themselves the restart sets at every write.
  void fitSliceTags(const CrossSection& section, const KORVparse::IRGeo1DCrossSection& from,
                    KORVparse::IRGeo1DCrossSection& to) const;
  // The time of the bed when the file is a topography restart (TopoRestartKRG), else absent.
  const std::optional<double>& getTopographyTime() const { return topographyTime_; }
  // The geometry digest of the cross sections of the order as the file holds them (KORVparse's
  // chainGeometryDigest), which the chain's restarts store; none when it lacks one of them.
  std::optional<std::string> geometryDigest(const std::vector<std::string>& order) const;

private:
  void buildCrossSection(const KORVparse::IRGeo1DCrossSection& block);
  void buildSoils(CrossSection& section, const KORVparse::IRGeo1DCrossSection& block,
                  int offset) const;
  void splitSharedSoilNodes(CrossSection& section) const;
  double defaultFriction() const;
  bool manning() const;

  std::unique_ptr<KORVparse::IRGeo1DInputRoot> geometryRoot_;
  std::optional<double> topographyTime_;
  const KORVparse::IRcalc1d& region_;
};

}  // namespace KorvChain
