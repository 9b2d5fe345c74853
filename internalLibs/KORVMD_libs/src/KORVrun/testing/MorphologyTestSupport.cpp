/*
 * Builds four complete morphology blocks as JSON values, each ready to be placed in a region that
 * has cross sections. Small helpers make the nested parts: one wraps grain classes, mixtures,
 * soils and their assignment into the bed material, another makes a soil layer, and a shared
 * constant is the initial bed state. Names tie the parts together, so a mixture used by a layer,
 * boundary or source must be defined in the same block. Two of the builders also write a series
 * file to disk on each call, so they need the test's folder to be writable.
 */
#include "MorphologyTestSupport.h"

#include "TestFolder.h"

#include <fstream>
#include <string>

namespace Korvella::test {

namespace {

// The series file of the morphologies' inflows and sources; its full path.
std::string seriesFile() {
  // The full path goes into the JSON, so the file is found whatever the working directory of the
  // test is.
  const std::string path = korv::testing::testFolder() + "/inflow.txt";
  // The stream is a temporary that closes at the end of this statement, so the rows are on disk
  // before the path is returned. Opening truncates, so a second call in the same test leaves the
  // same two rows. The last row stands at 3600, the length of a chainRegion run.
  std::ofstream(path) << "0 10\n3600 25\n";
  return path;
}

// The lists must agree in length: a mixture has one volume fraction per diameter, and the
// assignment pairs index and soil by position. In threeClassMorphology index 1 goes with "bed" and
// index 2 with "rock".
json material(const json& diameters, const json& mixtures, const json& soils,
              const json& assignment) {
  return {{"GRAIN_CLASS", {{"diameters", diameters}}},
          {"MIXTURE", mixtures},
          {"SOIL_DEF", soils},
          {"SOIL_ASSIGNMENT", assignment}};
}

// Callers list the layers of a soil from the top down, so the bottoms fall from one entry to the
// next, as -0.5 and then -2.0.
json layer(const std::string& mixture, double bottom) {
  return {{"mixture", mixture}, {"bottom_elevation", bottom}};
}

// Initialized at run time like other json objects of namespace scope, so the builders must not be
// called while statics of another source file are being initialized.
const json freshBed = {{"type", "initial_mesh"}};

}  // namespace

// With one grain class the only mixture has to hold it at 100 percent. json::array keeps lists of
// a single object arrays, which plain braces do not make obvious.
json oneClassMorphology() {
  return {
      {"PARAMETER", {{"porosity", 37}, {"density", 2650}}},
      {"BEDMATERIAL",
       material({20}, json::array({{{"name", "gravel"}, {"volume_fraction", {100}}}}),
                json::array({{{"name", "bed"}, {"LAYER", json::array({layer("gravel", -1.0)})}}}),
                {{"index", {1}}, {"soil", {"bed"}}})},
      {"BEDLOAD",
       {{"PARAMETER", {{"upwind", 0.6}}},
        {"FORMULA", {{"bedload_formula", "mpm"}}},
        {"BOUNDARY", json::array({{{"type", "IOUp"}, {"string", "upstream"}},
                                  {{"type", "IODown"}, {"string", "downstream"}}})}}},
      {"INITIAL", freshBed}};
}

json threeClassMorphology() {
  // Written once and named twice: the boundary "feed" and the discharge source below read the same
  // file.
  const std::string series = seriesFile();
  // Three fractions for the three diameters 1, 8 and 32, summing to 100 in both mixtures: 50 + 30
  // + 20 and 10 + 30 + 60.
  const json mixtures = json::array({{{"name", "fine"}, {"volume_fraction", {50, 30, 20}}},
                                     {{"name", "coarse"}, {"volume_fraction", {10, 30, 60}}}});
  const json soils = json::array(
      {{{"name", "bed"}, {"LAYER", json::array({layer("coarse", -0.5), layer("fine", -2.0)})}},
       {{"name", "rock"}, {"LAYER", json::array({layer("coarse", -0.2)})}}});
  const json boundaries = json::array({{{"name", "feed"},
                                        {"type", "sediment_discharge"},
                                        {"string", "upstream"},
                                        {"file", series},
                                        {"mixture", "coarse"},
                                        {"factor", 0.5}},
                                       {{"type", "IODown"}, {"string", "downstream"}}});
  // The dredge entry has one grain_classes flag per diameter, so {0, 1, 1} leaves out the first
  // class, 1, and takes 8 and 32.
  const json sources = json::array({{{"type", "sediment_discharge"},
                                     {"cross_section", "CS2"},
                                     {"file", series},
                                     {"mixture", "fine"},
                                     {"print_volumes", "yes"}},
                                    {{"type", "dredge"},
                                     {"cross_section", "CS2"},
                                     {"grain_classes", {0, 1, 1}},
                                     {"dredge_level", 405.5},
                                     {"dredge_trigger_height", 0.05}}});
  return {{"PARAMETER",
           {{"porosity", 30},
            {"density", 2650},
            {"control_volume_thickness", 0.05},
            {"create_new_layers", "on"},
            {"max_layer_thickness", 0.4}}},
          {"BEDMATERIAL",
           material({1, 8, 32}, mixtures, soils, {{"index", {1, 2}}, {"soil", {"bed", "rock"}}})},
          {"BEDLOAD",
           {{"PARAMETER", {{"upwind", 0.8}, {"velocity_area", "main"}}},
            {"FORMULA",
             {{"bedload_formula", "mpm_multi"},
              {"theta_critical_hiding", "median"},
              {"bedload_exponent", 1.6}}},
            {"BOUNDARY", boundaries}}},
          {"INITIAL", freshBed},
          {"SOURCE", {{"EXTERNAL_SOURCE", sources}}},
          {"GRAVITATIONAL_TRANSPORT", {{"failure_angle", 32}}}};
}

// The mixture "silt" is named by the bed layer, the inflow and the initial concentration alike, so
// renaming it means changing all of these places.
json pollutantMorphology() {
  const json boundaries = json::array({{{"type", "suspension_discharge"},
                                        {"string", "upstream"},
                                        {"file", seriesFile()},
                                        {"mixture", "silt"}},
                                       {{"type", "out_down"}, {"string", "downstream"}}});
  return {
      {"PARAMETER", {{"porosity", 40}, {"density", 2650}}},
      {"BEDMATERIAL",
       material({0.1}, json::array({{{"name", "silt"}, {"volume_fraction", {100}}}}),
                json::array({{{"name", "bed"}, {"LAYER", json::array({layer("silt", -1)})}}}),
                {{"index", {1}}, {"soil", {"bed"}}})},
      {"SUSPENDED_LOAD",
       {{"PARAMETER", {{"scheme", "mdpm"}, {"sediment_exchange", "off"}}},
        {"BOUNDARY", boundaries},
        {"INITIAL", {{"type", "global_value"}, {"concentration", 0.001}, {"mixture", "silt"}}}}},
      {"INITIAL", freshBed}};
}

// No series file is written here, since the inflow and the source are of coupling types and name
// no file. The two settling velocities belong to the diameters 0.1 and 0.4 in that order. The
// initial concentrations are named by a bare file name that this function does not create.
json suspendedMorphology() {
  const json boundaries = json::array(
      {{{"name", "from_lake"}, {"type", "coupling_suspension_discharge"}, {"string", "upstream"}},
       {{"type", "out_down"}, {"string", "downstream"}}});
  const json source = {
      {"name", "drain"}, {"type", "coupling_sediment_discharge"}, {"cross_section", "CS2"}};
  return {{"PARAMETER", {{"porosity", 40}, {"density", 2650}, {"control_volume_type", "d90"}}},
          {"BEDMATERIAL",
           material({0.1, 0.4}, json::array({{{"name", "sand"}, {"volume_fraction", {60, 40}}}}),
                    json::array({{{"name", "bed"}, {"LAYER", json::array({layer("sand", -3)})}}}),
                    {{"index", {1}}, {"soil", {"bed"}}})},
          {"SUSPENDED_LOAD",
           {{"PARAMETER",
             {{"scheme", "quickest"},
              {"sediment_exchange", "on"},
              {"exchange_type", "shear_stresses"},
              {"tk", 0.0018},
              {"factor_m", 0.0001},
              {"factor_n", 2},
              {"sink_velocity_type", "user_defined_settling_velocities"},
              {"settling_velocities", {5, 30}}}},
            {"BOUNDARY", boundaries},
            {"INITIAL", {{"type", "file"}, {"file", "initialC.txt"}}},
            {"SOURCE", {{"EXTERNAL_SOURCE", json::array({source})}}}}},
          {"INITIAL", freshBed}};
}

}  // namespace Korvella::test
