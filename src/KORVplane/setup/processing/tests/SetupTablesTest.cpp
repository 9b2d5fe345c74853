// Integrity of the setup tables as the setup program registers them.
#include "GrainClasses.h"
#include "SetupTables.h"

#include "FailureReport.h"
#include "KorvException.h"
#include "catalogue/Catalogue.h"
#include "catalogue/Relations.h"
#include "dataio/JSONReader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

namespace {

// Cross-checks the registered content catalogue against itself and against the model's own tables
// of sets, data, maps, parameters and kernels, so that a component added on one side only makes a
// test fail. The tests read the catalogue through this accessor and walk the model's tables to
// look up each entry's content or plan. The last test is separate: it feeds small JSON commands to
// grainClassCount and checks the count or the refusal.
const setup::ContentCatalogue& tables() { return setup::registeredContents(); }

TEST(SetupTables, CatalogueHasNoBrokenRows) {
  for (const std::string& problem : setup::catalogueProblems(tables())) ADD_FAILURE() << problem;
}

TEST(SetupTables, ParentsAreAcyclic) {
  std::map<std::int32_t, int> state;  // 1 visiting, 2 done
  // Depth-first walk up the parents. Meeting a content still marked 1 means the path has come back
  // to itself: with a -> b -> a, the second visit of a finds 1 and reports. A content not seen
  // before starts at 0, because operator[] creates it.
  std::function<void(std::int32_t)> visit = [&](std::int32_t id) {
    if (state[id] == 2) return;
    // A failed ASSERT returns from this call of the lambda only, which ends the recursion on a
    // cycle while the callers carry on.
    ASSERT_NE(state[id], 1) << "cycle through content " << id;
    state[id] = 1;
    const auto parents = tables().parents.find(id);
    if (parents != tables().parents.end())
      for (std::int32_t parent : parents->second) visit(parent);
    state[id] = 2;
  };
  for (const auto& [id, description] : tables().descriptions) visit(id);
}

TEST(SetupTables, EveryContentIdExceptFortyTwo) {
  // These sizes are exact, so registering or removing an entry fails here until the number is
  // changed with it.
  EXPECT_EQ(tables().descriptions.size(), 381u);
  EXPECT_EQ(tables().descriptions.count(42), 0u);
  EXPECT_EQ(tables().temporaryProperties.size(), 53u);
  EXPECT_EQ(tables().components.data.size(), 75u);
  EXPECT_EQ(tables().components.maps.size(), 66u);
  EXPECT_EQ(tables().components.sets.size(), 36u);
  EXPECT_EQ(tables().components.parameters.size(), 95u);
  EXPECT_EQ(tables().components.kernels.size(), 56u);
}

// Every component a model can hold and the setup must write has a content, with the layout the
// catalogue gives (a temporary record of a component content keeps the catalogue's layout too).
TEST(SetupTables, EveryWrittenComponentHasAContent) {
  const auto& c = tables().components;
  for (const auto& [id, record] : model::SetProps()) EXPECT_TRUE(c.sets.count(id)) << record.name;
  const auto& derived = model::DerivedData();
  // Derived data are exempt from needing a content, as derived parameters are below.
  for (const auto& [id, record] : model::DataProps())
    if (std::find(derived.begin(), derived.end(), id) == derived.end()) {
      EXPECT_TRUE(c.data.count(id)) << record.name;
    }
  // Maps are reached through the kernels that use them, so a map that no kernel lists is not
  // checked here.
  for (const auto& [kernel, maps] : model::Kernel2Maps())
    for (model::MapID map : maps) EXPECT_TRUE(c.maps.count(map)) << model::MapProps().at(map).name;
  const auto& derivedParameters = model::DerivedParameters();
  for (const auto& [id, record] : model::ParameterProps())
    if (std::find(derivedParameters.begin(), derivedParameters.end(), id) == derivedParameters.end()) {
      EXPECT_TRUE(c.parameters.count(id)) << record.name;
    }
  // Matches each temporary record with the parameters its content owns; a record whose content
  // owns no parameter is passed over.
  for (const auto& [content, record] : tables().temporaryProperties)
    for (const auto& [id, owner] : c.parameters)
      if (owner == content) {
        EXPECT_EQ(record.size, model::ParameterProps().at(id).size);
        EXPECT_EQ(record.type, model::ParameterProps().at(id).type);
      }
}

// A kernel without plan content runs every step (the processor's default plan); those are the
// hydraulic core and the data-series kernels. Every other kernel that has a launch has a plan.
TEST(SetupTables, EveryKernelHasAPlanOrRunsEveryStep) {
  using K = model::KernelID;
  const std::set<K> everyStep = {K::TimeStepCalculation, K::NodeStringHydStateCalc, K::EdgeDataInterpolation,
                                 K::CellDataInterpolation, K::EdgeDataModification, K::CellDataModification,
                                 K::HydBoundaryFluxes, K::HydWallBFluxes, K::HydInternalFluxes, K::Update,
                                 K::TsunamiBC, K::HydFriction, K::HydLimitVel, K::HydSource};
  // These kernels must stay without a plan too: giving one of them a plan fails the check below
  // just as a missing plan does for other kernels.
  const std::set<K> noLaunch = {K::MorFixBedCorrectionInit, K::MorFixBedCorrectionApply, K::MorFixBedCorrectionMax,
                                K::MorGravTrspReset, K::MorMixedSedGroup1, K::MorMixedSedGroup2,
                                K::MorMixedSedGroup3, K::MorMixedSedGroup4, K::LagBoundaryFluxCount};
  for (const auto& [kernel, record] : model::KernelProps()) {
    const bool planned = setup::KernelPlanContents().count(kernel) > 0;
    // Comparing two booleans for inequality demands exactly one of them: a kernel with neither a
    // plan nor a place in the lists fails, and so does one with both.
    EXPECT_NE(planned, everyStep.count(kernel) > 0 || noLaunch.count(kernel) > 0) << record.name;
  }
  // The plan table and the catalogue both name a kernel's content and must agree; at() throws if
  // the catalogue lacks the kernel.
  for (const auto& [kernel, content] : setup::KernelPlanContents())
    EXPECT_EQ(tables().components.kernels.at(kernel), content);
}

// The morphology is a JSON fragment with its own leading comma, or empty. A count of -1 stands for
// a refusal, and only then is the message compared.
struct GrainCase {
  const char* morphology;
  std::int32_t count;
  const char* message;
};

TEST(SetupTables, GrainClassCountAndItsLimits) {
  // No MORPHOLOGY at all counts as 0 classes, but a GRAIN_CLASS without diameters is refused. Ten
  // diameters are the last accepted count, eleven the first refused.
  const GrainCase cases[] = {
      {"", 0, ""},
      {R"(,"MORPHOLOGY":{"BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[0.001]}}})", 1, ""},
      {R"(,"MORPHOLOGY":{"BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[1,2,3,4,5,6,7,8,9,10]}}})", 10, ""},
      {R"(,"MORPHOLOGY":{"BEDMATERIAL":{"GRAIN_CLASS":{"diameters":[1,2,3,4,5,6,7,8,9,10,11]}}})", -1,
       "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters: the number of provided grain size "
       "diameters 11 exceeds the maximum number of 10 grain fractions."},
      {R"(,"MORPHOLOGY":{"BEDMATERIAL":{"GRAIN_CLASS":{}}})", -1,
       "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters: at least one grain size diameter must "
       "be provided."},
  };
  for (const GrainCase& c : cases) {
    // The fragment goes in behind the closed GEOMETRY object, and the four braces after it close
    // KORVPLANE_2D, KORVHPC, SETUP and the root, so it must be balanced in itself.
    dataio::JSONReader reader(std::string(R"({"SETUP":{"KORVHPC":{"KORVPLANE_2D":{"GEOMETRY":{})") + c.morphology +
                              "}}}}");
    if (c.count >= 0) {
      EXPECT_EQ(setup::grainClassCount(&reader), c.count) << c.morphology;
    } else {
      const std::string report = korv::testing::failureReport([&] { setup::grainClassCount(&reader); });
      EXPECT_NE(report.find(c.message), std::string::npos) << c.morphology;
    }
  }
}

}  // namespace
