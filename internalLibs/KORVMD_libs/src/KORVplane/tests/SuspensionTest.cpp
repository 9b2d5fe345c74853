// The plane suspended load in-process against hand values: the initial concentrations of an
// index table, the inlet's volumes and the boundary's balance per class, the shear-stress
// exchange rates with their thresholds, the deposition cap, a dry cell, the pickup factor
// applied once, the adaptation coefficient held at 0 and a cell update that would overdraw a
// cell.
#include "BedloadTestSupport.h"

#include "FailureReport.h"
#include "KORVplane/bedload/KPElementV.h"
#include "KORVplane/grid/KPStrings.h"
#include "KORVplane/sediment/KPCellSediment.h"
#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/output/KPOutputSingleEdges.h"
#include "KORVplane/output/KPOutputSingleStringdef.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPExchangeRate.h"
#include "KORVplane/suspension/KPExternalSourceSusp.h"
#include "KORVplane/suspension/KPSourceSk.h"
#include "KORVplane/suspension/KPSuspCalc.h"
#include "KORVplane/suspension/KPSuspensionBoundaries.h"
#include "KORVparse/plane/IRmorph2d.h"
#include "KORVparse/plane/IRsuspload2d.h"
#include "KORVroot/BedloadContrVol.h"

#include "TestFolder.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using planetest::BedloadModel;

// Two quadrilaterals of 2 by 2 m side by side; the nodestring "west" is the left side.
const char* const twoQuads = R"(MESH2D
ND 1 0 0 0
ND 2 2 0 0
ND 3 4 0 0
ND 4 0 2 0
ND 5 2 2 0
ND 6 4 2 0
E4Q 1 1 2 5 4 1
E4Q 2 2 3 6 5 1
NS 1 -4 west
)";

// Three grain classes of 0.1, 0.2 and 1 mm in one layer of "sand" (60 / 40 / 0), mpm_multi bed load,
// and the SUSPENDED_LOAD block's content.
std::string morphologyWith(const std::string& suspension, const std::string& mixtures = "") {
  std::string text = planetest::morphology(
      "0.1 0.2 1",
      "            MIXTURE {\n               name = sand\n               volume_fraction = ( 60 40 0 )\n            }\n" +
          mixtures +
          "            SOIL_DEF {\n               name = bed\n               LAYER {\n                  mixture = sand\n"
          "                  bottom_elevation = -1\n               }\n            }\n            SOIL_ASSIGNMENT {\n"
          "               index = ( 1 )\n               soil = ( bed )\n            }\n",
      "               bedload_formula = mpm_multi\n               theta_critical = ( 0.047 )\n"
      "               theta_critical_index = ( 1 )\n               local_slope_correction = no_local_slope\n");
  const std::size_t end = text.rfind("      }\n");
  return text.insert(end, "         SUSPENDED_LOAD {\n" + suspension + "         }\n");
}

// A region of the two quadrilaterals with its suspended load, made as the sub-domain makes it.
struct SuspensionModel {
  SuspensionModel(const std::string& suspension, const std::string& mixtures = "")
      : base(twoQuads, planetest::regionWithMorphology(morphologyWith(suspension, mixtures))) {
    base.grid->addEdgeString(
        "west", std::make_unique<KorvPlane::EdgeString>("west", *base.grid, std::vector<int>{1, 4}, "left"));
  }

  // Still water of depth h and speed u; then the sediment objects and the calculus.
  void start(double h, double u) {
    base.setUniformDischarge(h, h * u);
    base.start();
    KorvPlane::SedimentBoundaryServices services;
    services.series = &series;
    services.input = base.input.get();
    const KORVparse::IRsuspload2d& block = *base.region->morph_ptr->susp_load_ptr;
    if (block.susp_param_ptr->sediment_exchange == "off")
      calc = std::make_unique<KorvPlane::PollutantCalc>(0.01, *base.grid, *base.gridV, *base.calc, *base.parameters,
                                                        clock, *base.region, services);
    else
      calc = std::make_unique<KorvPlane::SuspCalc>(0.01, *base.grid, *base.gridV, *base.calc, *base.parameters, clock,
                                                   *base.region, services);
    series.evaluate(0.0, 1.0);
  }
  KorvPlane::Element& cell(std::size_t i) const { return base.grid->getElement(i); }
  KorvPlane::ExchangeRate& rate(std::size_t i) const {
    return cell(i).getSuspensionValues()->sourceSk_->getExchangeRate();
  }

  BedloadModel base;
  Korvella::SeriesList series;
  KorvPlane::TimeStep clock{0.001, 10.0, 1.0, 3600.0, 0.9};
  std::unique_ptr<KorvPlane::AdvecDiffCalc> calc;
};

const std::string pollutant = "            PARAMETER {\n               number_susp_fractions = 2\n"
                              "               scheme = upwind\n               diffusion = off\n"
                              "               sediment_exchange = off\n            }\n";

std::string initial(const std::string& mixture) {
  return "            INITIAL {\n               type = index_table\n               index = ( 1 )\n"
         "               concentration = ( 0.01 )\n               mixture = ( " +
         mixture + " )\n            }\n";
}

// c = 0.01 of 60 / 40 in 8 m3 of water: c_0 = 0.006, c_1 = 0.004, Vs = c V / (1 - c).
TEST(PlaneSuspension, AnIndexTableSplitsTheConcentrationByTheMixture) {
  SuspensionModel model(pollutant + initial("sand"));
  model.start(2.0, 0.0);
  const KorvPlane::ConsVarSusp& state = *model.cell(0).getSuspendedState();
  EXPECT_NEAR(state.getGrainConcentrationOld(0), 0.006, 1e-15);
  EXPECT_NEAR(state.getGrainConcentrationNew(1), 0.004, 1e-15);
  EXPECT_NEAR(state.getFractionOld(0), 0.6, 1e-15);
  EXPECT_NEAR(state.getFractionNew(1), 0.4, 1e-15);
  EXPECT_NEAR(state.suspVolume_, 0.01 * 8.0 / 0.99, 1e-15);
  EXPECT_NEAR(state.getSuspVolume(0), 0.006 * 8.0 / 0.994, 1e-15);

  // Percentages that sum to 100 only within rounding (13.4 + 73.4 + 13.2) are a mixture.
  SuspensionModel rounded(
      "            PARAMETER {\n               number_susp_fractions = 3\n               scheme = upwind\n"
      "               diffusion = off\n               sediment_exchange = off\n            }\n" +
          initial("rounded"),
      "            MIXTURE {\n               name = rounded\n               volume_fraction = ( 13.4 73.4 13.2 )\n"
      "            }\n");
  rounded.start(2.0, 0.0);
  EXPECT_NEAR(rounded.cell(0).getSuspendedState()->getGrainConcentrationNew(1), 0.00734, 1e-15);
}

// c_b = 0.01 of 60 / 40, Q = -2 m3/s through the inlet edge, dt = 10 s: -0.12 and -0.08 m3,
// -0.2 m3 in total, the balance's class values alike and 0 for the third class; an external
// source books its class values likewise.
TEST(PlaneSuspension, AnInletAndASourceBringTheirMixturesAndBookThemPerClass) {
  planetest::writeMesh("inflow.txt", "0 0.01\n1e6 0.01\n");
  planetest::writeMesh("source.txt", "0 0.1\n1e6 0.1\n");
  SuspensionModel model(pollutant + "            INITIAL {\n               type = clear_water\n            }\n"
                                    "            BOUNDARY {\n               type = suspension_discharge\n"
                                    "               string_name = west\n               file = inflow.txt\n"
                                    "               mixture = sand\n            }\n"
                                    "            SOURCE {\n               EXTERNAL_SOURCE {\n"
                                    "                  type = suspended_discharge\n                  file = source.txt\n"
                                    "                  mixture = sand\n                  element_ids = ( 2 )\n"
                                    "               }\n            }\n");
  model.start(2.0, 0.0);
  model.clock.suspensionTimeStep_ = 10.0;
  KorvPlane::Edge& inlet = *(*model.base.grid->getEdgeString("west"))[0];
  inlet.getFluxValues().fluxH_ = -2.0;
  model.calc->prepareBoundaries();
  model.calc->prepareSources();
  model.calc->runStep();
  model.calc->updateBalances();
  EXPECT_NEAR(inlet.getAdvecDiffFlux()->advectiveFluxes_[0], -0.12, 1e-15);
  EXPECT_NEAR(inlet.getAdvecDiffFlux()->advectiveFluxes_[1], -0.08, 1e-15);
  const KorvPlane::SuspensionBnd& boundary = *model.calc->getBoundaries().at(0);
  EXPECT_TRUE(boundary.isInflowBoundary());
  EXPECT_NEAR(boundary.getTotal(), -0.2, 1e-15);
  EXPECT_NEAR(boundary.getValue(0), -0.12, 1e-15);
  EXPECT_NEAR(boundary.getValue(1), -0.08, 1e-15);
  EXPECT_EQ(boundary.getValue(2), 0.0);
  EXPECT_NEAR(model.cell(0).getSuspendedState()->getSuspVolume(0), 0.12, 1e-15) << "the inlet's cell gains";
  // The source of 0.1 m3/s over cell 2 books 1 m3 in the step, 0.6 and 0.4 of it per class.
  const KorvPlane::ExternalSourceSusp& source = *model.calc->getExternalSources().at(0);
  EXPECT_NEAR(source.getTotal(), 1.0, 1e-15);
  EXPECT_NEAR(source.getValue(0), 0.6, 1e-15);
  EXPECT_NEAR(source.getValue(1), 0.4, 1e-15);
  EXPECT_EQ(source.getValue(2), 0.0);

  // The histories: over the string (upstream to its left, outside the mesh) the inflow's rate per
  // class [m3/s], positive downstream like the discharge; at the edge the first class's volume
  // of the step, signed from the cell outwards.
  const std::string prefix = korv::testing::testFolder() + "/S";
  KorvPlane::OutputSingleStringdef across(model.base.grid.get(), model.base.gridV.get(), 0.0, 10.0, prefix, false, 0,
                                          {model.base.grid->getEdgeString("west")}, {"Q", "max[conc]"}, 0.01,
                                          model.calc.get());
  ASSERT_EQ(across.getNumSubValues(2), 2u);
  EXPECT_EQ(across.getValueLabel(2, 0), "Q_susp_[m3/s]_d=0.1mm");
  EXPECT_EQ(across.getValueLabel(2, 1), "Q_susp_[m3/s]_d=0.2mm");
  EXPECT_NEAR(across.getValue(0, 0, 0), 2.0, 1e-15);
  EXPECT_NEAR(across.getValue(0, 2, 0), 0.012, 1e-15);
  EXPECT_NEAR(across.getValue(0, 2, 1), 0.008, 1e-15);
  KorvPlane::OutputSingleEdges edge(model.base.grid.get(), model.base.gridV.get(), 0.0, 10.0, prefix, false, 0,
                                    {"4:1"}, {"susp_fluxAAx"});
  EXPECT_NEAR(edge.getValue(0, 7, 0), -0.12, 1e-15);
}

std::string sediment(const std::string& exchange) {
  return "            PARAMETER {\n               number_susp_fractions = 1\n               scheme = upwind\n"
         "               diffusion = off\n               sediment_exchange = on\n"
         "               use_transport_type_factor = no\n               pickup_factors = ( 2 )\n"
         "               sink_velocity_type = user_defined_settling_velocities\n"
         "               settling_velocities = ( 5 5 5 )\n" +
         exchange + "            }\n" + initial("fines");
}

// The mixture of the suspension of sediment(): all of the first class.
const std::string fines =
    "            MIXTURE {\n               name = fines\n               volume_fraction = ( 100 0 0 )\n            }\n";

// M = 1e-4, n = 1.5, T_k = 0.0018, the deposition from the cell's own concentration; h = 2 m,
// Strickler 30 (c = 30 h^(1/6) / sqrt(g)), 0.1 mm sand of theta_c 0.047: tau_c = 0.0760766 N/m2.
TEST(PlaneSuspension, TheShearStressExchangeRatesAndTheirThresholds) {
  const std::string calibrated = "               exchange_type = shear_stresses\n               factor_m = 1e-4\n"
                                 "               factor_n = 1.5\n               tk = 0.0018\n"
                                 "               shear_stress_deposition_conc = actual\n";
  const double h = 2.0, g = 9.81, w = 0.005, rhoS = 2650.0;
  const double chezy = 30.0 * std::pow(h, 1.0 / 6.0) / std::sqrt(g);
  const double tauCritical = 0.047 * 1650.0 * g * 0.0001;
  // fraction and c of the cell's state: the bed's 0.6 of class 0 and c = 0.01 of the fines.
  const double c = 0.01, fraction = 0.6;
  struct Case {
    double u;
    double erosion, deposition;
  };
  const auto tau = [&](double u) { return 1000.0 * (u / chezy) * (u / chezy); };
  const auto tauDeposition = [&](double u) { return 1650.0 * g * h * w * c / (rhoS * 0.0018 * u); };
  const Case cases[] = {
      // tau 0.35 N/m2: above tau_c, below tau_d = 1.0 N/m2
      {0.2, 1e-4 * std::pow(tau(0.2) / tauCritical - 1.0, 1.5) * fraction / rhoS,
       (1.0 - tau(0.2) / tauDeposition(0.2)) * w * c},
      {0.05, 0.0, (1.0 - tau(0.05) / tauDeposition(0.05)) * w * c},  // tau below tau_c: no erosion
      {1.0, 1e-4 * std::pow(tau(1.0) / tauCritical - 1.0, 1.5) * fraction / rhoS, 0.0},  // tau above tau_d
  };
  ASSERT_LT(tau(0.05), tauCritical);
  ASSERT_GT(tau(0.2), tauCritical);
  ASSERT_LT(tau(0.2), tauDeposition(0.2));
  ASSERT_GT(tau(1.0), tauDeposition(1.0));
  for (const Case& k : cases) {
    SuspensionModel model(sediment(calibrated), fines);
    model.start(h, k.u);
    KorvPlane::ExchangeRate& rate = model.rate(0);
    EXPECT_NEAR(rate.erosionRate(0, 1.0, fraction), k.erosion, 1e-12 * k.erosion + 1e-25) << k.u;
    EXPECT_NEAR(rate.depositionRate(0, 0.0), k.deposition, 1e-12 * k.deposition + 1e-25) << k.u;
    // The exchange term applies the pickup factor 2 once.
    KorvPlane::Element& cell = model.cell(0);
    rate.setShearVelocity(k.u / chezy);
    cell.getSuspensionValues()->sourceSk_->calTerms(0, cell, 1e-3);
    EXPECT_NEAR(cell.getSuspensionValues()->pickup_grain_[0], 2.0 * k.erosion, 1e-12 * k.erosion + 1e-25) << k.u;
  }
}

// ERNormal in still water with w = 5 mm/s on a 0.1 m deep cell: in a step of 100 s the
// deposition alpha w c would take more than the suspension holds, so it takes 90 % of it, and
// the bed-load elements of the corners gain it, a quarter (1 m2) each; the neighbour, which
// deposited as well in the step before, now dry, exchanges nothing and keeps no rate of it.
TEST(PlaneSuspension, DepositionTakesAtMostNinetyPercentAndADryCellExchangesNothing) {
  SuspensionModel model(sediment("               exchange_type = concentrations\n"), fines);
  model.start(0.1, 0.0);
  KorvPlane::Element& dry = model.cell(1);
  model.clock.suspensionTimeStep_ = 100.0;
  auto& exchange = static_cast<KorvPlane::SuspCalc&>(*model.calc);
  exchange.computeExchangeTerms();
  ASSERT_GT(dry.getSuspensionValues()->totalDeposition_, 0.0) << "the step before, wet";
  dry.consVar_.h_ = 0.005;  // below the minimum depth of 0.01 m
  exchange.computeExchangeTerms();
  const KorvPlane::Element& wet = model.cell(0);
  const double volume = wet.getSuspendedState()->getSuspVolume(0);
  const double cap = 0.9 * volume / (4.0 * 100.0);
  EXPECT_NEAR(wet.getSuspensionValues()->depo_grain_[0], cap, 1e-15);
  EXPECT_NEAR(wet.getSuspensionValues()->Sks_[0], -cap, 1e-15);
  EXPECT_EQ(dry.getSuspensionValues()->Sks_[0], 0.0);
  EXPECT_EQ(dry.getSuspensionValues()->depo_grain_[0], 0.0);
  EXPECT_EQ(dry.getSuspensionValues()->totalDeposition_, 0.0);
  EXPECT_EQ(dry.getSuspensionValues()->totalSks_, 0.0);
  // Node 1 is a corner of the wet cell only, node 3 of the dry one only.
  EXPECT_NEAR(model.base.grid->getNode(0).getSedimentElement()->tmpVar_.suspensionTotal_, -cap * 1.0, 1e-15);
  EXPECT_EQ(model.base.grid->getNode(2).getSedimentElement()->tmpVar_.suspensionTotal_, 0.0);
}

// With limit_pickup_to_bedload the pickup of a class takes at most ttf q_b / sqrt(A): here
// 1e-6 m2/s of capacity over the 4 m2 cell, 5e-7 m/s, far below what the flow of 1 m/s at 2 m
// would entrain.
TEST(PlaneSuspension, ThePickupIsLimitedToTheBedLoadCapacityOverTheCellsSide) {
  SuspensionModel model(sediment("               exchange_type = concentrations\n"
                                 "               limit_pickup_to_bedload = on\n"),
                        fines);
  model.start(2.0, 1.0);
  KorvPlane::Element& cell = model.cell(0);
  cell.getSediment()->capacity_[0] = 1e-6;
  static_cast<KorvPlane::SuspCalc&>(*model.calc).computeElementExchange(1.0, cell);
  EXPECT_NEAR(cell.getSuspensionValues()->pickup_grain_[0], 5e-7, 1e-20);
  EXPECT_GT(model.rate(0).getEntrainmentConcentration() * 0.005 * 0.6 * 2.0, 1e-5) << "the unlimited pickup";
}

// A corner gives no more of a class than its own active layer holds: with the last corner of the
// first cell (node 4) out of the finest class and a step of 1e6 s, the first corner (node 1, 60 %
// of it) gives its whole content of the class and node 4 none; the cells' mean fraction (45 %)
// took 45 % of node 4's active layer, which it does not have.
TEST(PlaneSuspension, ACornerGivesNoMoreOfAClassThanItsActiveLayerHolds) {
  SuspensionModel model(sediment("               exchange_type = concentrations\n"), fines);
  model.start(2.0, 1.0);
  KorvPlane::ElementV& first = *model.base.grid->getNode(0).getSedimentElement();
  KorvPlane::ElementV& last = *model.base.grid->getNode(3).getSedimentElement();
  Korvella::GrainMixture& without = last.getControlVolume().getMixture();
  without[0] = 0.0;
  without[1] = 1.0;
  without[2] = 0.0;
  KorvPlane::Element& cell = model.cell(0);
  const double dt = 1e6;
  static_cast<KorvPlane::SuspCalc&>(*model.calc).computeElementExchange(dt, cell);
  KorvPlane::SourceSk::giveExchangesToTheBed(*model.base.grid);
  const double D = cell.getSuspensionValues()->depo_grain_[0];
  const double layer = first.getCenter().z - first.getControlVolume().getLowerBoundary();
  ASSERT_GT(layer, 0.0);
  // The corners' shares are 1 m2 each.
  EXPECT_NEAR(first.tmpVar_.suspensionRates_[0], 0.6 * layer * 0.63 / dt - D, 1e-15);
  EXPECT_NEAR(last.tmpVar_.suspensionRates_[0], -D, 1e-15);
}

// Lin's 0.55 ln Z + 3.25 is negative below Z = 0.0027; the deposition stays 0, not an erosion.
TEST(PlaneSuspension, TheAdaptationCoefficientIsHeldAtZero) {
  SuspensionModel model(sediment("               exchange_type = concentrations\n"), fines);
  model.start(2.0, 0.0);
  KorvPlane::ExchangeRate& rate = model.rate(0);
  rate.setShearVelocity(5.0);  // Z = 0.005 / 2 = 0.0025
  rate.computeRouseNumber(0);
  ASSERT_LT(0.55 * std::log(rate.getRouseNumber()) + 3.25, 0.0);
  EXPECT_EQ(rate.depositionRate(0, 0.006), 0.0);
  rate.setShearVelocity(0.0);  // still water: Z = 10000 w
  rate.computeRouseNumber(0);
  EXPECT_NEAR(rate.getRouseNumber(), 50.0, 1e-12);
}

// The cell update of a step that would take more from a cell than it holds, on the two 4 m2
// cells with dt = 1 s: a deposition of 3 l from 1 l gives 2 l back, the corners' bed-load
// elements returning 0.5 l each; an outflow of 3 l from 1 l keeps a third of it, the edge and
// the cell downstream carrying 1 l.
TEST(PlaneSuspension, ACellGivesNoMoreThanItHolds) {
  struct Stepped : KorvPlane::SuspCalc {
    using SuspCalc::SuspCalc;
    using SuspCalc::updateElements;
  };
  SuspensionModel model(sediment("               exchange_type = concentrations\n"), fines);
  model.base.setUniformDischarge(1.0, 0.0);
  model.base.start();
  model.clock.suspensionTimeStep_ = 1.0;
  KorvPlane::SedimentBoundaryServices services;
  services.series = &model.series;
  services.input = model.base.input.get();
  Stepped calc(0.01, *model.base.grid, *model.base.gridV, *model.base.calc, *model.base.parameters, model.clock,
               *model.base.region, services);
  KorvPlane::Grid& grid = *model.base.grid;
  KorvPlane::Edge* inner = nullptr;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e)
    if (grid.getEdge(e).rightCell() != nullptr) inner = &grid.getEdge(e);
  ASSERT_NE(inner, nullptr);
  KorvPlane::Element& from = *inner->leftCell();
  KorvPlane::Element& to = *inner->rightCell();
  const auto volume = [](KorvPlane::Element& cell) -> double& { return cell.getSuspendedState()->suspVolumek_[0]; };
  KorvPlane::AdvectionDiffusionFlux& flux = *inner->getAdvecDiffFlux();

  volume(from) = 0.001;
  volume(to) = 0.0;
  flux.advectiveFluxes_[0] = flux.totalAdvectiveFlux_ = 0.0;
  from.getSuspensionValues()->Sks_[0] = -0.003 / 4.0;
  to.getSuspensionValues()->Sks_[0] = 0.0;
  calc.updateElements();
  EXPECT_EQ(volume(from), 0.0);
  EXPECT_NEAR(from.getSuspensionValues()->Sks_[0], -0.001 / 4.0, 1e-18);
  for (std::size_t c = 0; c < from.getNumNodes(); ++c) {
    const KorvPlane::TmpVarElemV& bed = from.getNode(c).getSedimentElement()->tmpVar_;
    EXPECT_NEAR(bed.suspensionRates_[0], 0.0005, 1e-18) << c;
    EXPECT_NEAR(bed.suspensionTotal_, 0.0005, 1e-18) << c;
  }

  volume(from) = 0.001;
  from.getSuspensionValues()->Sks_[0] = 0.0;
  flux.advectiveFluxes_[0] = flux.totalAdvectiveFlux_ = 0.003;
  calc.updateElements();
  EXPECT_EQ(volume(from), 0.0);
  EXPECT_NEAR(volume(to), 0.001, 1e-18);
  EXPECT_NEAR(flux.advectiveFluxes_[0], 0.001, 1e-18);
  EXPECT_NEAR(flux.totalAdvectiveFlux_, 0.001, 1e-18);
  EXPECT_EQ(from.getSuspensionValues()->outflowKept_[0] * 3.0, 1.0);
}

}  // namespace
