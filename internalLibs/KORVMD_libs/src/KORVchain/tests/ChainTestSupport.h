// Test support of the river-chain core: small rivers written as KRC region text and KRG
// geometry text in the test's folder, built the way the 1D sub-domain builds them (topography,
// boundary fluxes of both ends, grid, calculus with its time-step control, source terms,
// tables) and advanced in its step order.
#pragma once

#include "KORVchain/KORVchain.h"
#include "KORVparse/chain/IRbndr1d.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRhydr1d.h"
#include "KORVparse/chain/IRparam1d.h"
#include "KORVparse/chain/IRsect_comp1d.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "VocabularyTestSupport.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <iomanip>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KorvChain::test {

// One CROSS_SECTION block: name, distance [m] and (y z) nodes, with further tags.
inline std::string crossSection(const std::string& name, double distanceMetres,
                                const std::vector<std::pair<double, double>>& nodes,
                                const std::string& tags = "") {
  std::ostringstream out;
  out << std::setprecision(12) << "CROSS_SECTION {\n name = " << name
      << "\n distance_coord = " << distanceMetres / 1000.0 << "\n node_coords = (";
  for (std::size_t i = 0; i < nodes.size(); ++i)
    out << (i ? ",(" : "(") << nodes[i].first << "," << nodes[i].second << ")";
  out << ")\n" << tags << "}\n";
  return out.str();
}

// A rectangular channel of the width with vertical walls up to top above its bed.
inline std::vector<std::pair<double, double>> rectangle(double width, double bed, double top) {
  return {{0.0, bed + top}, {0.0, bed}, {width, bed}, {width, bed + top}};
}

// The KORVCHAIN_1D text of a river over the named cross sections.
struct RiverText {
  std::vector<std::string> order;
  std::string solver = "hll";
  std::string sectionComputation = "type = table\n min_interval = 0.001\n max_interval = 0.011";
  std::string friction = "type = strickler\n default_friction = 1e9";
  std::string upstream = "name = up\n type = wall\n string = upstream";
  std::string downstream = "name = down\n type = wall\n string = downstream";
  std::string parameter = "minimum_water_depth = 0.001";
  std::string timestep = "CFL = 0.9\n total_run_time = 10\n initial_time_step = 0.1";
  std::string initial = "type = dry";
  std::string extra;  // further blocks of the region (MORPHOLOGY)

  std::string text() const {
    std::string names;
    for (const std::string& name : order) names += name + " ";
    return "PROJECT {\n}\nDOMAIN {\n KORVCHAIN_1D {\n region_name = river\n GEOMETRY {\n"
           "  file = river.krg\n  cross_section_order = ( " + names + ")\n }\n HYDRAULICS {\n"
           "  PARAMETER {\n   " + parameter + "\n   riemann_solver = " + solver +
           "\n   SECTION_COMPUTATION {\n    " + sectionComputation + "\n   }\n  }\n"
           "  FRICTION {\n   " + friction + "\n  }\n  BOUNDARY {\n   " + upstream +
           "\n  }\n  BOUNDARY {\n   " + downstream + "\n  }\n  INITIAL {\n   " + initial + "\n  }\n"
           " }\n" + extra + " TIMESTEP {\n  " + timestep + "\n }\n OUTPUT {\n  output_time_step = 60\n }\n"
           " }\n}\n";
  }
};

// The plain boundary kinds of one BOUNDARY block (what the sub-domain's builder makes).
inline std::unique_ptr<BoundaryFlux> makeBoundary(const KORVparse::IRbndr1d& block,
                                                  BoundarySetup& setup, BoundarySources& walls) {
  const std::string& type = block.type;
  if (type == "hydrograph") return std::make_unique<Hydrograph>(setup.addSerie(block.file_serie, block.file), block);
  if (type == "zhydrograph")
    return std::make_unique<ZHydrograph>(block.zhyd_relaxation_tau, true,
                                         setup.addSerie(block.file_serie, block.file), block);
  if (type == "hqrelation") {
    Korvella::BoundarySerie* curve = nullptr;
    if (block.file != "unspecified_file.txt") {
      curve = setup.series.add(std::make_unique<Korvella::BoundarySerie>(block.file_serie, false, 0.0));
    }
    return std::make_unique<HQRelation>(curve, block);
  }
  if (type == "weir") return std::make_unique<Weir>(block, setup);
  if (type == "gate") return std::make_unique<Gate>(block, setup);
  if (type == "zero_gradient") return std::make_unique<InOut>();
  if (type == "wall") return std::make_unique<Wall>(walls, block.getSideCode());
  ADD_FAILURE() << "no boundary of type " << type;
  return nullptr;
}

// A river built from its texts, in the sub-domain's order.
class River {
public:
  River(const RiverText& river, const std::string& geometry) {
    // In the working directory of the settings (a death test's child has a folder of its own).
    std::ofstream(Korvella::resolvePath("river.krg", "")) << geometry;
    KORVparse::test::parseWithDefaults(root_, river.text());
    chain_ = root_.dom_ptr->cr1d_ptrV.at(0);
    const KORVparse::IRparam1d& parameter = *chain_->hydr_ptr->param_ptr;
    minWaterDepth_ = parameter.minimum_water_depth_;
    topography_ = std::make_unique<InputTopoKRG>(*chain_);
    calculus_ = std::make_unique<ExpCalc>(grid_, minWaterDepth_, parameter.stretch_boundary_elem_,
                                          *chain_);
    BoundarySetup setup{series_, timeStep().getEndTime()};
    for (const KORVparse::IRbndr1d* block : chain_->hydr_ptr->bndr_ptrV) {
      auto& end = ends_[block->getSideCode()];
      if (!end) end = std::make_unique<MultiBoundary>();
      end->add(makeBoundary(*block, setup, walls_));
    }
    std::map<std::string, Flux*> fluxes;
    for (auto& end : ends_) fluxes[end.first] = end.second.get();
    grid_.build(*topography_, fluxes, *chain_);
    for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
      CrossSection& section = *grid_.getElement(i).getCrossSection();
      section.computeMeanBottomLevel();
      topography_->computeSliceRanges(section);
    }
    const auto* sectionBlock = parameter.sect_comp_ptr;
    grid_.prepareTables(sectionBlock != nullptr ? sectionBlock->type_ : "table");
    InitialDry().apply(grid_);
    grid_.updateCrossSectionStates();
    for (std::size_t i = 0; i < grid_.getNumElements(); ++i) {
      grid_.getElement(i).addSource(&bed_);
      grid_.getElement(i).addSource(&friction_);
    }
    if (walls_.count("NO")) grid_.getElement(0).addSource(walls_["NO"].get());
    if (walls_.count("NU")) grid_.getElement(grid_.getNumElements() - 1).addSource(walls_["NU"].get());
  }

  // Water at the level z and discharge q in element i (Qnum = Q).
  void setState(std::size_t i, double z, double q) {
    Element& element = grid_.getElement(i);
    const double area = element.getCrossSection()->getTables().getArea(z);
    element.consVar_.area_ = element.consVar_.areaNew_ = area;
    element.consVar_.discharge_ = element.consVar_.dischargeNew_ = q;
    element.consVar_.dischargeNum_ = element.consVar_.dischargeNumNew_ = q;
  }
  void refresh() { grid_.updateCrossSectionStates(); }

  // The first step from the state as it is, then passes until the time reaches end.
  void runUntil(double end) {
    timeStep().computeTimeStep();
    evaluateSeries();
    while (timeStep().getTime() < end - 1e-12) {
      if (timeStep().getTime() + timeStep().getTimeStep() > end)
        timeStep().setTimeStep(end - timeStep().getTime());
      pass();
    }
  }

  // One explicit pass: series at (time, dt), time += dt, fluxes and update, new states, new dt.
  void pass() {
    evaluateSeries();
    timeStep().setTime(timeStep().getTime() + timeStep().getTimeStep());
    calculus_->step(timeStep());
    calculus_->updateElementStates();
    timeStep().computeTimeStep();
  }

  void evaluateSeries() {
    series_.evaluate(timeStep().getTime(), timeStep().getTimeStep());
  }

  double level(std::size_t i) { return tables(i).waterLevel_; }
  double depth(std::size_t i) {
    return level(i) - grid_.getElement(i).getCrossSection()->getGroundLevel();
  }
  Tables& tables(std::size_t i) { return grid_.getElement(i).getCrossSection()->getTables(); }

  Grid& grid() { return grid_; }
  ExpCalc& calculus() { return *calculus_; }
  TimeStep& timeStep() { return calculus_->getTimeStep(); }
  InputTopoKRG& topography() { return *topography_; }
  MultiBoundary& end(const std::string& side) { return *ends_.at(side); }
  double minWaterDepth() const { return minWaterDepth_; }
  KORVparse::IRcalc1d& chain() { return *chain_; }

private:
  KORVparse::KorvellaInputRoot root_;
  KORVparse::IRcalc1d* chain_ = nullptr;
  double minWaterDepth_ = 0.0;
  std::unique_ptr<InputTopoKRG> topography_;
  Grid grid_;
  std::unique_ptr<ExpCalc> calculus_;
  SeriesList series_;
  BoundarySources walls_;
  std::map<std::string, std::unique_ptr<MultiBoundary>> ends_;
  Bed bed_;
  SIFrictionLinear friction_;
};

// N rectangular cross sections "C0".."C<N-1>" of the width at the centres of N cells of
// length dx (the first at dx / 2), bed level bed(x).
struct Channel {
  int cells = 10;
  double dx = 1.0;
  double width = 1.0;
  double top = 3.0;
  std::function<double(double)> bed = [](double) { return 0.0; };

  double x(int i) const { return (i + 0.5) * dx; }
  std::vector<std::string> names() const {
    std::vector<std::string> all;
    for (int i = 0; i < cells; ++i) all.push_back("C" + std::to_string(i));
    return all;
  }
  std::string geometry(const std::string& tags = "") const {
    std::string text;
    for (int i = 0; i < cells; ++i)
      text += crossSection("C" + std::to_string(i), x(i), rectangle(width, bed(x(i)), top), tags);
    return text;
  }
};

}  // namespace KorvChain::test
