// Test support of the coupling kinds: COUPLING and COUPLING_LATERAL blocks parsed from their
// JSON form, regions that are sub-domain doubles (river chains with end elements of rectangular
// sections and placed cross sections, 2D planes of sides and cells, or regions of another kind),
// and coupling interfaces that record what the couplings do to them.
#pragma once

#include "KORVcoupling/CoupledChain.h"
#include "KORVcoupling/CoupledPlane.h"
#include "KORVcoupling/Coupling.h"
#include "KORVcoupling/CouplingInterface.h"
#include "KORVcoupling/SubDomain.h"

#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvVector.h"
#include "KORVparse/couplings/IRcouplingLateral.h"
#include "KORVparse/top/KorvellaInputRoot.h"

#include <nlohmann/json.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Korvella::test {

using nlohmann::json;

// The log every double of a test writes to.
using Log = std::vector<std::string>;

// Parses COUPLING blocks; each stays alive with the parser's tree.
class CouplingBlocks {
public:
  // The block of the JSON form (as a COUPLINGS > COUPLING element), its defaults filled in.
  KORVparse::IRcoupling& parse(const json& coupling);
  // The COUPLING_LATERAL blocks of the JSON form, in a COUPLINGS block of their own. Their
  // connections are the records given: the blocks are read as automatic ones (no connection
  // file is read) and then take their own connections_automatic value.
  std::vector<KORVparse::IRcouplingLateral*> parseLateral(
      const std::vector<json>& blocks,
      const std::vector<KORVparse::LateralConnection>& connections = {});

private:
  std::vector<std::unique_ptr<KORVparse::KorvellaInputRoot>> roots_;
};

// A COUPLING block of the type between the regions, the interfaces named after them: an
// upstream region's "<name>_out", a downstream region's "<name>_in" (for junction and
// confluence_wse: up1, up2, down; bifurcation: up, down1, down2; the others: up, down).
json couplingBetween(const std::string& type, const std::vector<std::string>& regions,
                     bool twoWay = false, const std::string& quantity = "HYDRAULICS");

class HydraulicPoint : public CouplingInterfaceHydr {
public:
  HydraulicPoint(Log& log, bool downstreamEnd) : log_(log), downstreamEnd_(downstreamEnd) {}
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string& region) override;
  void configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                         SubDomain* own) override;
  double getCouplingValue1(double) override { return offered[0]; }
  double getCouplingValue2(double) override { return offered[1]; }
  double getCouplingValue3(double) override { return offered[2]; }
  void setCouplingValue1(double time, double value) override { record(1, time, value); }
  void setCouplingValue2(double time, double value) override { record(2, time, value); }
  void setCouplingValue3(double time, double value) override { record(3, time, value); }
  bool isAtDownstreamEnd() const override { return downstreamEnd_; }

  double offered[3] = {0.0, 0.0, 0.0};
  double received[3] = {0.0, 0.0, 0.0};  // the last values set
  double receivedAt = -1.0;              // and their time

private:
  void record(int value, double time, double v);

  Log& log_;
  bool downstreamEnd_;
};

class SedimentPoint : public CouplingInterfaceSed {
public:
  explicit SedimentPoint(Log& log) : log_(log) {}
  void updateInterface(SubDomain*) override {}
  int getNumSerieValues() const override { return 0; }
  void printCouplingSerie(const std::string& region) override;
  void configureCoupling(bool, bool, int, SubDomain*) override {}
  void getSedimentValues(double, double* total, GrainMixture* fractions) override;
  // "<name> load <t> <total> <fractions...>".
  void setSedimentValues(double time, double total, GrainMixture* fractions) override;

  double offeredTotal = 0.0;
  std::vector<double> offeredFractions;

private:
  Log& log_;
};

// The end element of a chain double: a rectangular section of the width over the bed.
class EndDouble : public ChainEnd {
public:
  double discharge = 0.0;
  double level = 1.0;
  double bed = 0.0;
  double width = 1.0;
  double length = 10.0;
  bool slices = true;

  double getDischarge() const override { return discharge; }
  double getWaterLevel() const override { return level; }
  double getGroundLevel() const override { return bed; }
  double getWettedArea(double z) const override { return z > bed ? (z - bed) * width : 0.0; }
  double getLength() const override { return length; }
  bool hasSlices() const override { return slices; }
  // Shows its arguments: mass flux 10 qLeft + qRight, momentum flux 100 minWaterDepth.
  void computeFaceFlux(const ChainEnd& right, double minWaterDepth, double qLeft, double qRight,
                       double& massFlux, double& momentumFlux) const override;
};

// A region of a kind (a river chain by default) with its time, end, level and grain classes;
// it registers a hydraulic and a sediment interface "<name>_out" (at its downstream end) and
// "<name>_in" (at its upstream end).
class RegionDouble : public SubDomain {
public:
  RegionDouble(const std::string& name, Log& log, int type = chainType);

  void runSteps(int) override {}
  void computeFirstTimeStep(int) override {}
  void finalize(double) override {}
  double getCurrentRunTime() const override { return time; }
  void setCurrentRunTime(double t) override { time = t; }
  double getTimeStep() const override { return 1.0; }
  void setTimeStep(double) override {}
  double getEndTime() const override { return end; }
  void setEndTime(double t) override { end = t; }
  const std::vector<GrainClass>* getGrainClasses() const override { return &classes; }
  bool isImplicit() const override { return false; }
  double getMinWaterDepth() const override { return minWaterDepth; }
  void sendNetworkOutputs(double, double) override {}
  double getInitialTime() const override { return 0.0; }

  HydraulicPoint& hydraulic(const std::string& suffix) { return *hydraulic_.at(suffix); }
  SedimentPoint& sediment(const std::string& suffix) { return *sediment_.at(suffix); }

  double time = 0.0;
  double end = 1e32;
  double minWaterDepth = 0.01;
  std::vector<GrainClass> classes = {GrainClass(0.001)};

private:
  std::map<std::string, std::unique_ptr<HydraulicPoint>> hydraulic_;
  std::map<std::string, std::unique_ptr<SedimentPoint>> sediment_;
};

// A cross section placed in the plan, its dykes at the ends of its width.
class SectionDouble : public ChainSection {
public:
  SectionDouble(std::string name, double x, double y, double angle, double width, double crest)
      : name(std::move(name)), leftPoint{x, y, 0.0}, angle(angle), distance{0.0, width},
        crest{crest, crest} {}

  const std::string& getSectionName() const override { return name; }
  double getWaterLevel() const override { return level; }
  double getDykeDistance(DykeSide side) const override { return distance[side]; }
  double getDykeCrest(DykeSide side) const override { return crest[side]; }
  double getOrientationAngle() const override { return angle; }
  const std::vector<double>& getLeftPointGlobal() const override { return leftPoint; }

  std::string name;
  std::vector<double> leftPoint;  // empty: not globally referenced
  double angle;
  double distance[2];
  double crest[2];
  double level = 0.0;
};

class ChainDouble : public RegionDouble, public CoupledChain {
public:
  ChainDouble(const std::string& name, Log& log) : RegionDouble(name, log), log_(log) {}
  const ChainEnd& getChainEnd(bool downstream) const override { return ends[downstream ? 1 : 0]; }
  std::size_t getNumSections() const override { return sections.size(); }
  const ChainSection& getSection(std::size_t index) const override { return sections.at(index); }
  // A recording point "<name> inflow <k> at <section>" (k counting from 0); logs "... momentum
  // yes|no <factor>".
  CouplingInterfaceHydr& addCoupledLateralInflow(std::size_t index, bool momentumSink,
                                                 double momentumFactor) override;

  EndDouble ends[2];
  // Sections along the y axis every 10 m from (0, 0), 20 m wide towards +x (angle 0, the left
  // dykes on x = 0, the right ones on x = 20), dyke crests at 1 m.
  std::vector<SectionDouble> sections;
  void placeSections(int count);
  std::vector<std::unique_ptr<HydraulicPoint>> inflows;

private:
  Log& log_;
};

// A plane of mesh nodes, sides and cells as given; its cell sources are recording points
// "<name> source <k> in <cell>".
class PlaneDouble : public RegionDouble, public CoupledPlane {
public:
  PlaneDouble(const std::string& name, Log& log) : RegionDouble(name, log, planeType), log_(log) {}

  const Node* findMeshNode(int number) const override;
  std::size_t getNumSides() const override { return sides.size(); }
  PlaneSide getSide(std::size_t index) const override { return sides.at(index); }
  PlaneCellWater getCellWater(std::size_t cell) const override { return cells.at(cell); }
  CouplingInterfaceHydr& addCoupledCellSource(std::size_t cell) override;

  // A node (numbered from 1 in the order added), a cell of that area, bed, material and water,
  // a side between two nodes with the cell on its left (a cell on the right: inside the mesh).
  int addNode(double x, double y, double z);
  std::size_t addCell(double area, double centreBed, int material = 1);
  std::size_t addSide(int first, int second, std::size_t cell, bool onBoundary = true);
  // No node, side or cell any more.
  void clearMesh();

  std::vector<std::unique_ptr<Node>> nodes;
  std::vector<PlaneSide> sides;
  std::vector<PlaneCellWater> cells;
  std::vector<std::unique_ptr<HydraulicPoint>> sources;

private:
  Log& log_;
  std::vector<std::pair<double, int>> cellBeds_;  // centre bed and material of each cell
};

// Grain classes of those diameters with bounds halfway to their neighbours.
std::vector<GrainClass> classesOf(const std::vector<double>& diameters);

}  // namespace Korvella::test
