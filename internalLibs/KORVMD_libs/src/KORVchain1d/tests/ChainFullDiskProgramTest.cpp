// A river chain on a disk that takes no more, through the multi-domain program: every file the
// run writes, one at a time, is a link to /dev/full (which opens and takes nothing, as a full
// disk): the run ends with exit 1 and an error naming that file, and the restarts it wrote are
// whole.
#include "BedloadRunSupport.h"
#include "ChainProgramSupport.h"
#include "OutputClaims.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace KorvChain {
namespace {

namespace fs = std::filesystem;
using korv::testing::ProcessResult;
using test::ChainProgram;
using test::json;
using test::RiverSpec;

// The names of the regular files in the folder.
std::set<std::string> filesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file()) names.insert(entry.path().filename().string());
  return names;
}

// Restarts replace theirs whole or not at all through a temporary of the process's own name.
bool isRestart(const std::string& name) {
  return name.find("_restart") != std::string::npos || name.find("_sedrestart") != std::string::npos;
}

// Whether a restart ends as a whole one does: a hydraulic one after "#end" with what it kept, a
// sediment one with "end" after its soils, a topography one with its last block and its checksum.
bool isWhole(const std::string& name, const std::string& text) {
  if (name.find("_topo_restart") != std::string::npos) {
    const std::size_t checksum = text.rfind("}\n// checksum ");
    return text.rfind("// topology at ", 0) == 0 && checksum != std::string::npos &&
           text.find('\n', checksum + 2) == text.size() - 1;
  }
  if (name.find("_sedrestart") != std::string::npos) return text.find("\nend\ntime ") != std::string::npos;
  return text.find("\n#end\n") != std::string::npos;
}

json monitor(const std::vector<std::string>& sections, const json& quantities, double interval) {
  json block = {{"type", "monitor"}, {"cross_sections", sections}, {"output_time_step", interval}};
  block.update(quantities);
  return block;
}

// A weir under a controller that writes its file, a side weir that writes its sink file, and
// every hydraulic output a chain has.
json controlledWeir(const std::string& folder) {
  RiverSpec river = test::weirRiver(folder, 1.7, json::object());
  river.runTime = 300.0;
  river.outputTimeStep = 60.0;
  river.hydraulics["SOURCE"] = {{"EXTERNAL_SOURCE",
                                 {{{"name", "spill"}, {"type", "sideweir"}, {"cross_section", "C10"},
                                   {"weir_crest_height", 1.6}, {"weir_crest_length", 2.0}, {"poleni", 0.6}}}}};
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      monitor({"C1", "C10"}, {{"Q", {"time", "max", "sum"}}, {"wse", {"min"}}}, 30.0),
      monitor({"C5"}, {{"geometry", {"time"}}, {"geometry_bin", {"time"}}}, 60.0),
      {{"type", "tecplot_all"}, {"output_time_step", 60.0}},
      {{"type", "tecplot_flux"}, {"output_time_step", 60.0}},
      {{"type", "tecplot_all_bin"}, {"output_time_step", 60.0}},
      {{"type", "delta_v_water"}, {"output_time_step", 30.0}},
      {{"type", "matlab"}, {"output_time_step", 60.0}},
      {{"type", "matlab_flux"}, {"output_time_step", 60.0}}};
  json controller = test::holdingController("river.C1", "river.crest", 1.5);
  controller["output"] = "yes";
  controller["output_time_step"] = 30.0;
  return {{"KORVCHAIN_1D", {region}}, {"CONTROLLER", {controller}}};
}

// Gravel fed into a moving bed and dredged where it enters, with the sediment outputs and the
// dredge's volumes.
json fedGravel(const std::string& folder) {
  RiverSpec river = test::fedThreeClassChannel(folder);
  river.morphology["SOURCE"] = {{"EXTERNAL_SOURCE",
                                 {{{"type", "dredge"}, {"cross_section", "C0"}, {"grain_classes", {1, 1, 1}},
                                   {"dredge_level", river.bed(river.x(0))}, {"dredge_trigger_height", 0.01},
                                   {"print_volumes", "yes"}}}}};
  json region = river.region(folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      monitor({"C2"}, {{"Qb", {"time", "sum"}}, {"TC", {"max"}}}, 50.0),
      {{"type", "delta_v_sed"}, {"output_time_step", 50.0}},
      {{"type", "mixtures"}, {"output_time_step", 100.0}},
      {{"type", "transport_diagram"}, {"output_time_step", 100.0}}};
  return {{"KORVCHAIN_1D", {region}}};
}

// A pollutant carried through a channel, with the suspension outputs.
json carriedPollutant(const std::string& folder) {
  RiverSpec river = test::uniformChannel(folder, 20.0, 1.0, 40.0);
  river.outputTimeStep = 10.0;
  test::Pollutant pollutant;
  pollutant.inflowC = 0.004;
  json region = river.region(folder);
  region["MORPHOLOGY"] = pollutant.morphology(river, folder);
  region["OUTPUT"]["SPECIAL_OUTPUT"] = {
      monitor({"C10"}, {{"c", {"time"}}}, 5.0),
      {{"type", "delta_v_suspension"}, {"output_time_step", 5.0}}};
  return {{"KORVCHAIN_1D", {region}}};
}

TEST_F(ChainProgram, EveryFileThatTakesNoMoreEndsTheRunNamingItAndLeavesWholeRestarts) {
  const struct {
    const char* name;
    json (*regions)(const std::string& folder);  // writes the model's inputs
    std::size_t least;  // files the model writes beside its restarts, at least
  } models[] = {
      {"controlled weir", controlledWeir, 16},
      {"fed gravel", fedGravel, 9},
      {"carried pollutant", carriedPollutant, 5},
  };
  for (const auto& model : models) {
    for (const std::string& name : filesIn(folder))
      if (name != "sim.json") fs::remove(folder + "/" + name);
    const json regions = model.regions(folder);
    const std::set<std::string> inputs = filesIn(folder);
    const auto clearOutputs = [&] {
      for (const std::string& name : filesIn(folder))
        if (inputs.count(name) == 0) fs::remove(folder + "/" + name);
    };
    ASSERT_EQ(run(regions).exitCode, 0) << model.name;
    std::set<std::string> written;
    for (const std::string& name : filesIn(folder))
      if (inputs.count(name) == 0 && name.rfind("run", 0) != 0 && !isRestart(name) && name != korv::outputClaimsFile)
        written.insert(name);
    EXPECT_GE(written.size(), model.least) << model.name;
    for (const std::string& name : written) {
      clearOutputs();
      fs::create_symlink("/dev/full", folder + "/" + name);
      const ProcessResult result = run(regions);
      fs::remove(folder + "/" + name);
      EXPECT_EQ(result.exitCode, 1) << model.name << ": " << name << "\n" << result.err;
      EXPECT_NE(Korvella::test::unwrapped(result.err).find(name + "' could not be written completely"),
                std::string::npos)
          << model.name << ": " << name << "\n" << result.err;
      for (const std::string& left : filesIn(folder))
        if (isRestart(left) && left.find(".tmp") == std::string::npos) {
          EXPECT_TRUE(isWhole(left, text(left))) << model.name << ": " << name << " left " << left << " cut short";
        }
    }
  }
}

}  // namespace
}  // namespace KorvChain
