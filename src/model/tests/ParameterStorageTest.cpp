// Parameter storage: loading into the parameters' own slots, derived parameters for g = 9.81,
// and the refusal of datasets and inputs that would corrupt the slots or the derived values.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "Model.h"
#include "ModelDefinitionFile.h"
#include "ModelTestSupport.h"
#include "ParameterStorage.h"
#include "h5io/h5io.h"

namespace model {
namespace {

using P = ParameterID;

// Runs the derivation without any file. Each value goes into the slot numbered by its parameter
// and its identifier into the list of loaded parameters; that list decides which inputs count as
// present, because a slot of 0 could also be a value that was read. The file name only serves the
// messages.
ParameterStorage derived(std::initializer_list<std::pair<P, double>> inputs) {
  ParameterStorage storage;
  std::vector<P> loaded;
  for (const auto& input : inputs) {
    storage.reals[static_cast<std::size_t>(input.first)] = input.second;
    loaded.push_back(input.first);
  }
  deriveParameters(storage, loaded, "setup.h5");
  return storage;
}

double slot(const ParameterStorage& storage, P id) { return storage.reals[static_cast<std::size_t>(id)]; }

TEST(DerivedParameters, ValuesForStandardWaterAndSand) {
  const ParameterStorage s = derived({{P::Gravity, 9.81}, {P::FluidDensity, 1000}, {P::SedimentDensity, 2650},
                                      {P::FluidViscosity, 0.000001}, {P::BedPorosity, 0.4}});
  // By hand: 1 / 9.81 for gravity, (2650 - 1000) / 1000 = 1.65 for the density and 1 / (1 - 0.4)
  // for the porosity.
  EXPECT_DOUBLE_EQ(slot(s, P::InvGravity), 0.1019367991845056);
  EXPECT_DOUBLE_EQ(slot(s, P::SedRelDensity), 1.65);
  EXPECT_DOUBLE_EQ(slot(s, P::InvBedPorosity), 1.6666666666666667);
  // 1e-12 is the viscosity 1e-6 squared, and the exponent takes the cube root.
  EXPECT_DOUBLE_EQ(slot(s, P::YalinFactor), std::pow(1.65 * 9.81 / 1e-12, 0.3333333333333333));
  // The result is about 25296. This bound checks the magnitude without relying on the formula
  // above.
  EXPECT_GT(slot(s, P::YalinFactor), 2.5e4);
}

TEST(DerivedParameters, OnlyFromInputsThatArePresent) {
  // A hydraulic model: gravity only.
  const ParameterStorage s = derived({{P::Gravity, 9.81}});
  EXPECT_DOUBLE_EQ(slot(s, P::InvGravity), 0.1019367991845056);
  // The inputs of these three were not loaded, so their slots keep the initial 0 and no division
  // takes place.
  for (P untouched : {P::SedRelDensity, P::InvBedPorosity, P::YalinFactor}) EXPECT_EQ(slot(s, untouched), 0.0);
}

TEST(DerivedParameters, ImpossibleInputsAreRefused) {
  struct Case {
    std::initializer_list<std::pair<P, double>> inputs;
    const char* message;
  };
  // Each case would spoil a derived value: gravity, fluid density or viscosity of 0 and a porosity
  // of 1 lead to a division by zero. A sediment density of 900 against 1000 gives -0.1, and
  // std::pow of a negative base with a fractional exponent is not a number.
  const Case cases[] = {
      {{{P::Gravity, 0.0}}, " -> The parameter 'Gravity' in 'setup.h5' must be greater than 0, but is 0.\n"},
      {{{P::Gravity, -9.81}}, " -> The parameter 'Gravity' in 'setup.h5' must be greater than 0, but is -9.81.\n"},
      {{{P::FluidDensity, 0.0}, {P::SedimentDensity, 2650}},
       " -> The parameter 'FluidDensity' in 'setup.h5' must be greater than 0, but is 0.\n"},
      {{{P::BedPorosity, 1.0}}, " -> The parameter 'BedPorosity' in 'setup.h5' must be below 1, but is 1.\n"},
      {{{P::Gravity, 9.81}, {P::FluidDensity, 1000}, {P::SedimentDensity, 2650}, {P::FluidViscosity, 0.0}},
       " -> The parameter 'FluidViscosity' in 'setup.h5' must be greater than 0, but is 0.\n"},
      {{{P::Gravity, 9.81}, {P::FluidDensity, 1000}, {P::SedimentDensity, 900}, {P::FluidViscosity, 1e-6}},
       " -> The parameter 'SedimentDensity' in 'setup.h5' must be greater than FluidDensity, but is 900.\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(test::failureReport([&c] { derived(c.inputs); }), c.message);
}

// A hydraulic model (aggregate 0) whose parameters are written to a runfile and loaded.
class LoadParameters : public testing::Test {
protected:
  // Assembly comes first, because writing and loading both look up the parameters in the model.
  void SetUp() override { model.assemble(); }

  // Writes every parameter of the model (derived ones too) but `leftOut`.
  void writeAll(double gravity, std::optional<P> leftOut = std::nullopt) {
    h5io::File file = h5io::openFile(path, h5io::Truncate);
    for (P id : model.getPars()) {
      // An empty optional equals no identifier, so without leftOut nothing is skipped.
      if (id == leftOut) continue;
      const api::IParameter& parameter = *model.getParameter(id);
      const auto size = static_cast<std::size_t>(parameter.getSize());
      if (parameter.getDataType() == "int") {
        // 7 and 0.25 are recognisable marks, so a test can tell a loaded slot from an untouched
        // one. The length follows the parameter's own size.
        writeParameter(file, parameter, std::vector<std::int32_t>(size, 7));
      } else {
        writeParameter(file, parameter, std::vector<double>(size, id == P::Gravity ? gravity : 0.25));
      }
    }
  }

  Model model{std::vector<AggregateID>{AggregateID::hydraulics_aggr}, false};
  std::string path = test::tempPath("parameters.h5");
  ParameterStorage storage;
};

TEST_F(LoadParameters, FillsTheSlotsAndDerives) {
  writeAll(9.81);
  loadParameters(h5io::openFile(path, h5io::ReadOnly), model, storage);
  EXPECT_EQ(slot(storage, P::Gravity), 9.81);
  EXPECT_DOUBLE_EQ(slot(storage, P::InvGravity), 0.1019367991845056);  // the stored 0.25 is ignored
  EXPECT_EQ(slot(storage, P::MinWaterDepth), 0.25);
  // Integers and reals lie in separate arrays, both indexed by the parameter identifier.
  EXPECT_EQ(storage.integers[static_cast<std::size_t>(P::SafeMode)], 7);
}

TEST_F(LoadParameters, RefusesDatasetsOfAnotherShapeOrType) {
  struct Case {
    const char* name;
    h5io::Dimensions shape;
    bool integers;
  };
  // Gravity is one real: a longer, transposed or integer dataset is refused before any slot,
  // its own or InvGravity's next to it, is written.
  const Case cases[] = {{"long", {1, 2}, false}, {"column", {2, 1}, false}, {"integer", {1, 1}, true}};
  for (const Case& c : cases) {
    const std::string file = test::tempPath(std::string(c.name) + ".h5");
    // writeAll writes to the member path, so that is redirected to the file of this case.
    path = file;
    // Gravity is left out, so that the loop can add it in the wrong form while the rest of the
    // file stays valid.
    writeAll(9.81, P::Gravity);
    {
      // ReadWrite keeps the parameters just written; Truncate would drop them.
      h5io::File out = h5io::openFile(file, h5io::ReadWrite);
      // Both real cases hold two values, 1 x 2 and 2 x 1. The integer case has the right shape, so
      // only its type can be the reason for the refusal.
      const std::size_t n = c.shape[0] * c.shape[1];
      if (c.integers) {
        h5io::write(out, "Parameters/Gravity", std::vector<std::int32_t>(n, 9).data(), c.shape);
      } else {
        h5io::write(out, "Parameters/Gravity", std::vector<double>(n, 9.81).data(), c.shape);
      }
    }
    // New storage for each case, so a slot of 0 proves that this load wrote nothing there.
    ParameterStorage fresh;
    const h5io::File in = h5io::openFile(file, h5io::ReadOnly);
    if (c.integers) {
      EXPECT_THROW(loadParameters(in, model, fresh), h5io::InvalidDataSetType) << c.name;
    } else {
      EXPECT_THROW(loadParameters(in, model, fresh), h5io::InvalidDataSetSize) << c.name;
    }
    EXPECT_EQ(slot(fresh, P::Gravity), 0.0) << c.name;
    EXPECT_EQ(slot(fresh, P::InvGravity), 0.0) << c.name;
  }
}

TEST_F(LoadParameters, RefusesAZeroGravity) {
  // The file is well formed in shape and type, so the refusal comes from the check of the value.
  // The report names the path under which the file was opened.
  writeAll(0.0);
  const std::string report =
      test::failureReport([this] { loadParameters(h5io::openFile(path, h5io::ReadOnly), model, storage); });
  EXPECT_EQ(report, " -> The parameter 'Gravity' in '" + path + "' must be greater than 0, but is 0.\n");
}

}  // namespace
}  // namespace model
