// The engine's constant name sets and values that other units combine or compute with.
#include "StaticDefaults.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace Korvella::defaults;

TEST(StaticDefaults, NameSetsHoldExactlyTheRepeatableBlocksAndListTags) {
  EXPECT_EQ(jsonBlockNames.size(), 19u);
  EXPECT_EQ(jsonListTagNames.size(), 2u);

  struct Case {
    const char* name;
    bool block;
    bool listTag;
  };
  const Case cases[] = {
      {"KORVCHAIN_1D", true, false},   {"KORV_EXTERN", true, false},
      {"MANIPULATED_VARIABLE", true, false}, {"ZONE", true, false},
      {"korvchain_1d", false, false},  {"Boundary", false, false},
      {"HYDRAULICS", false, false},    {"coefficients", false, true},
      {"multiFile", false, true},      {"multifile", false, false},
      {"", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(jsonBlockNames.count(c.name) == 1, c.block) << c.name;
    EXPECT_EQ(jsonListTagNames.count(c.name) == 1, c.listTag) << c.name;
  }
}

TEST(StaticDefaults, ModelDefinitionPathAndLn2) {
  EXPECT_EQ(modelDefinitionGroup + "/" + modelDefinitionDataset, ".config/model");
  EXPECT_DOUBLE_EQ(ln2, std::log(2.0));
}

// Numeric initial values are parsed by the blocks' reset operations; each must read as the
// number it stands for, and the "not set" markers must lie far outside the physical ranges.
TEST(StaticDefaults, NumericTextsParseAsNumbers) {
  struct Case {
    const std::string& text;
    double value;
  };
  const Case cases[] = {
      {chain1d::boundaryPrecision, 1e-4},       {chain1d::boundaryMaxMomentumFlux, 1e4},
      {chain1d::boundaryWeirBottomLevel, 0.0},  {chain1d::boundaryContractionFactor, -100.0},
      {chain1d::innerBoundaryWeirMy, -1e5},     {chain1d::innerBoundaryA, 0.6559},
      {chain1d::innerBoundaryB, -0.1084},       {chain1d::outputTimeStep, 100.0},
      {chain1d::bedloadHidingExponent, -1e10},  {bedMaterial::layerBottomElevation, 1e6},
      {plane2d::dynamicDepthSolverPrecision, 1e-6}, {plane2d::minimumTimeStep, 0.001},
      {plane2d::morphologyDensity, 2650.0},     {plane2d::retentionAirEntryPressureHead, -0.001},
      {plane2d::suspendedFactorM, 1e-5},        {plane2d::suspendedTk, 0.0018},
      {subsurface::specialOutputCoordinate, -1e32},
  };
  for (const Case& c : cases) {
    std::size_t used = 0;
    EXPECT_DOUBLE_EQ(std::stod(c.text, &used), c.value) << c.text;
    EXPECT_EQ(used, c.text.size()) << c.text;
  }
}

}  // namespace
