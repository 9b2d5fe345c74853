// The "mdpm" edge flux across the middle of a row of three unit squares of triangles (the flux
// edge the side at x = 2, fed through the upstream triangle's diagonal), as the calculus of a
// pollutant sets it up: a uniform concentration b delivers b |Q| dt through the edge, negative
// from the right cell, and the parcels leave b at the edge; a discharge of 1e-5 m3/s moves
// nothing.
#include "BedloadTestSupport.h"

#include "KORVplane/hydraulics/KPTimeStep.h"
#include "KORVplane/suspension/KPAdvecDiffCalc.h"
#include "KORVplane/suspension/KPAdvectionEntity.h"
#include "KORVplane/suspension/KPGuinot2.h"
#include "KORVplane/suspension/KPSuspensionState.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

std::string withPollutant(std::string morphology) {
  const std::string suspension =
      "         SUSPENDED_LOAD {\n            PARAMETER {\n               number_susp_fractions = 1\n"
      "               scheme = mdpm\n               diffusion = off\n               sediment_exchange = off\n"
      "            }\n            INITIAL {\n               type = clear_water\n            }\n         }\n";
  morphology.insert(morphology.rfind("      }\n"), suspension);
  return morphology;
}

TEST(PlaneMdpmFlux, AUniformConcentrationCrossesAsUpwindAndNothingMovesBelowTheThreshold) {
  planetest::BedloadModel model(planetest::rectangleMesh(3, 1, 1.0, 1.0, true),
                                planetest::regionWithMorphology(withPollutant(planetest::singleGrainMorphology())));
  model.setFlow(1.0, 0.7);  // 1 m deep where the bed is 0
  model.start();
  KorvPlane::TimeStep clock(1e-3, 10.0, 1.0, 100.0, 0.9);
  const double dt = 0.4;
  clock.suspensionTimeStep_ = dt;
  KorvPlane::PollutantCalc calculus(0.01, *model.grid, *model.gridV, *model.calc, *model.parameters, clock,
                                    *model.region, {});
  KorvPlane::Grid& grid = *model.grid;
  const double b = 0.002;
  for (std::size_t c = 0; c < grid.getNumElements(); ++c)
    grid.getElement(c).getSuspendedState()->grainConcentrationsOld_[0] = b;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) grid.getEdge(e).getSuspensionRecord()->Coben[0] = b;
  KorvPlane::Edge* side = nullptr;
  for (std::size_t e = 0; e < grid.getNumEdges(); ++e) {
    KorvPlane::Edge& edge = grid.getEdge(e);
    if (edge.getFirstNode().x == 2.0 && edge.getSecondNode().x == 2.0) side = &edge;
  }
  ASSERT_NE(side, nullptr);
  auto& flux = dynamic_cast<KorvPlane::Guinot2Old&>(*side->getAdvecDiffFlux());
  // Q > 0 goes from the left to the right cell; which one lies west of x = 2 is the mesh's.
  const bool leftIsWest = side->leftCell()->getCenter().x < 2.0;

  struct Case {
    double u;  // along x
    double q;  // out of the upstream cell
  };
  const Case cases[] = {{0.7, 0.3}, {-0.7, 0.3}, {0.7, 1e-5}, {0.7, 2e-5}};
  for (const Case& c : cases) {
    for (std::size_t k = 0; k < grid.getNumElements(); ++k) {
      grid.getElement(k).startState().uOld_ = c.u;
      grid.getElement(k).startState().vOld_ = 0.0;
    }
    const bool fromLeft = (c.u > 0.0) == leftIsWest;
    side->getFluxValues().fluxH_ = fromLeft ? c.q : -c.q;
    flux.computeFlux(*side);
    const double expected = c.q > 1e-5 ? (fromLeft ? 1.0 : -1.0) * b * c.q * dt : 0.0;
    EXPECT_NEAR(flux.advectiveFluxes_[0], expected, 1e-15) << c.u << " " << c.q;
    EXPECT_EQ(flux.totalAdvectiveFlux_, flux.advectiveFluxes_[0]);
    ASSERT_EQ(flux.getEntities().size(), expected != 0.0 ? 1u : 0u) << c.u << " " << c.q;
    if (expected == 0.0) continue;
    EXPECT_EQ(&flux.getEntities().front()->getUpstreamElement(), fromLeft ? side->leftCell() : side->rightCell());
    flux.updateCobenFromEntities(*side);
    EXPECT_EQ(side->getSuspensionRecord()->Coben[0], b);
    ASSERT_EQ(side->getSuspensionRecord()->entityValues_.size(), 1u);
    EXPECT_EQ(side->getSuspensionRecord()->entityValues_[0][0], b);
    EXPECT_TRUE(flux.getEntities().empty());
    side->getSuspensionRecord()->entityValues_.clear();
  }
}

}  // namespace
