// The hydraulic fields of the cells: bed elevation (BottomEl: the element elevation of the
// mesh, or with "MORPHOLOGY/INITIAL/type" "continue" the bed of that run), roughness
// (Friction) and the initial state (HydState: water-surface elevation H, discharges qx, qy).
//
// Friction: "HYDRAULICS/FRICTION/default_friction" for every cell, then each entry of
// "FRICTION/regions" in order for the cells of its region (a later entry wins). The type of the
// roughness law is the parameter FrictionType (content 217), a parent, so that a friction field
// is never written under an unknown law. The roughness of the suspended load (FricSusp) comes
// the same way from "MORPHOLOGY/SUSLOAD/SHEAR_PARTITION" ("default_friction_susp",
// "friction_susp"), under the same law.
//
// Initial state by "HYDRAULICS/INITIAL/type":
//   "dry"            H = bed elevation, no discharge
//   "region_defined" per entry of "INITIAL/regions" (in order, a later entry wins) the cells of
//                    the region get H = "wse" or bed elevation + "h", and q = h (u, v); cells of
//                    no entry stay dry; H below the bed is raised to the bed
//   "continue"       HydState of "INITIAL/file" at "INITIAL/time" ("hyd_restart_state", 9)
#include "CellFields.h"
#include "CellRestart.h"

#include "IContent.h"
#include "dataio/ICommandFileReader.h"
#include "text/PlausibleValues.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <iostream>

namespace setup {

namespace {

const std::string hydraulicsPath = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/";
const std::string frictionPath = hydraulicsPath + "FRICTION/";
const std::string initialPath = hydraulicsPath + "INITIAL/";
const std::string morphologyInitialPath = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/INITIAL/";
const std::string shearPartitionPath = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/SUSLOAD/SHEAR_PARTITION/";

void storeBedElevations(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                        const bool& write) {
  const bool restart = reader->getString(morphologyInitialPath + "type", std::string("mesh")) == "continue";
  const StoredRun run = restart ? storedRunOf(reader, morphologyInitialPath, valid) : StoredRun{};
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  if (restart) {
    if (valid) restoreCellContent(content, run, mesh);
    return;
  }
  const int cells = static_cast<int>(mesh.n_faces());
  content->allocate(static_cast<std::uint32_t>(cells));
#pragma omp parallel for schedule(static)
  for (int f = 0; f < cells; ++f) content->setReal(static_cast<std::uint32_t>(f), mesh.data(MeshKP::FaceHandle(f)).elevation);
}

// A roughness value that no river has under the block's law is refused: Manning's n above 1
// (a Strickler coefficient given as n), a Strickler coefficient between 0 (none given) and 1 (an
// n given as one).
void checkRoughness(const std::vector<double>& given, const std::string& law, const std::string& path,
                    bool& valid) {
  for (double value : given) {
    const bool impossible = (law == "manning" && value > 1.0) || (law == "strickler" && value > 0.0 && value < 1.0);
    if (!impossible) continue;
    std::cerr << " -> " << path << ": the " << law << " roughness " << value
              << " is impossible: Manning's n of rivers lies between about 0.01 and 0.2 s/m^(1/3), "
                 "Strickler's coefficient (1/n) between about 5 and 100 m^(1/3)/s. Please check the value and the "
                 "block's \"type\"."
              << std::endl;
    valid = false;
    return;
  }
}

// The roughness of every cell from the block at path: its default and its regions' values.
void assignRoughness(api::IContent* content, api::ICommandFileReader* reader, bool& valid, bool write,
                     const std::string& path, const std::string& defaultKey, const std::string& regionKey) {
  const double fallback = reader->getDouble(path + defaultKey, 0.0);
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const CellRegionMembership regions = cellRegionsOf(content, mesh.n_faces());
  std::vector<double> friction(mesh.n_faces(), fallback);
  std::vector<double> given = {fallback};
  const std::string regionsPath = path + "regions";
  for (std::int32_t u = 0; u < reader->getArraySize(regionsPath); ++u) {
    const std::int32_t region = regionOfEntry(reader, regionsPath, u, regions.names, valid);
    bool found = false;
    const double value = reader->getDouble(regionsPath, u, regionKey, found);
    if (!found) valid = false;
    given.push_back(value);
    for (std::size_t c = 0; c < friction.size(); ++c)
      if (regions.contains(c, region)) friction[c] = value;
  }
  checkRoughness(given, reader->getString(frictionPath + "type", std::string("manning")), path, valid);
  content->allocate(static_cast<std::uint32_t>(friction.size()));
  for (std::uint32_t c = 0; c < friction.size(); ++c) content->setReal(c, friction[c]);
}

void assignFriction(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                    const bool& write) {
  if (write) content->getParent(model::FrictionType);
  assignRoughness(content, reader, valid, write, frictionPath, "default_friction", "friction");
}

void assignSuspendedFriction(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                             const bool& write) {
  assignRoughness(content, reader, valid, write, shearPartitionPath, "default_friction_susp", "friction_susp");
}

void readRestartState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                      const bool& write) {
  const bool restart = reader->getString(initialPath + "type", std::string("dry")) == "continue";
  const StoredRun run = restart ? storedRunOf(reader, initialPath, valid) : StoredRun{};
  if (!write) return;
  const MeshKP& mesh = meshOf(content);
  const std::size_t cells = mesh.n_faces();
  if (!restart || !valid) return;
  const std::vector<std::vector<double>> state = readStoredCells(run, "CellsAll/HydState", mesh, 3);
  content->allocate(static_cast<std::uint32_t>(cells));
  for (std::uint32_t c = 0; c < cells; ++c)
    for (std::uint32_t k = 0; k < 3; ++k) content->setReal(c, k, state[c][k]);
}

// The lowest and the highest bed of the cells.
std::pair<double, double> bedRange(api::IContent* bed, std::size_t cells) {
  double lowest = std::numeric_limits<double>::infinity(), highest = -lowest;
  for (std::size_t c = 0; c < cells; ++c) {
    const double zb = bed->getReal(static_cast<std::uint32_t>(c));
    lowest = std::min(lowest, zb);
    highest = std::max(highest, zb);
  }
  return {lowest, highest};
}

// A region's initial depth (its "h", or its "wse" over the lowest bed) deeper than any water is
// refused, one far above the mesh warned.
void judgeDepthAgainstRelief(const std::string& entry, double wse, double depth, double lowest, double highest,
                             bool& valid) {
  if (!(lowest <= highest)) return;  // no cells
  const bool level = !std::isnan(wse);
  const auto finding = korv::text::judgeInitialDepth(level ? wse - lowest : depth, lowest, highest);
  if (!finding) return;
  (finding->refused ? std::cerr : std::cout)
      << " -> " << (finding->refused ? "" : "WARNING: ") << entry << (level ? "/wse = " : "/h = ")
      << (level ? wse : depth) << ": " << finding->text << std::endl;
  if (finding->refused) valid = false;
}

void assignInitialState(api::IContent* const& content, api::ICommandFileReader* const& reader, bool& valid,
                        const bool& write) {
  const std::string type = reader->getString(initialPath + "type", std::string("dry"));
  if (type != "dry" && type != "region_defined" && type != "continue") {
    std::cerr << " -> " << initialPath << "type: '" << type << "' is not one of dry, region_defined, continue."
              << std::endl;
    valid = false;
  }
  if (!write) return;
  const std::size_t cells = meshOf(content).n_faces();
  api::IContent* bed = content->getParent(model::BottomElevation);
  api::IContent* restart = content->getParent(model::RestartState);
  const CellRegionMembership regions = cellRegionsOf(content, cells);
  std::vector<std::array<double, 3>> state(cells);
  for (std::size_t c = 0; c < cells; ++c) state[c] = {bed->getReal(static_cast<std::uint32_t>(c)), 0.0, 0.0};

  if (type == "continue") {
    for (std::uint32_t c = 0; c < cells; ++c)
      for (std::uint32_t k = 0; k < 3; ++k) state[c][k] = restart->getReal(c, k);
  } else if (type == "region_defined") {
    const std::string regionsPath = initialPath + "regions";
    const auto [lowest, highest] = bedRange(bed, cells);
    for (std::int32_t u = 0; u < reader->getArraySize(regionsPath); ++u) {
      const std::int32_t region = regionOfEntry(reader, regionsPath, u, regions.names, valid);
      const double u0 = reader->getDouble(regionsPath, u, "u", 0.0);
      const double v0 = reader->getDouble(regionsPath, u, "v", 0.0);
      const double wse = reader->getDouble(regionsPath, u, "wse", std::numeric_limits<double>::quiet_NaN());
      const double depth = reader->getDouble(regionsPath, u, "h", 0.0);
      judgeDepthAgainstRelief(regionsPath + "/" + std::to_string(u), wse, depth, lowest, highest, valid);
      for (std::size_t c = 0; c < cells; ++c) {
        if (!regions.contains(c, region)) continue;
        const double zb = bed->getReal(static_cast<std::uint32_t>(c));
        const double h = std::max(0.0, std::isnan(wse) ? depth : wse - zb);
        state[c] = {zb + h, h * u0, h * v0};
      }
    }
  }
  content->allocate(static_cast<std::uint32_t>(cells));
  for (std::uint32_t c = 0; c < cells; ++c)
    for (std::uint32_t k = 0; k < 3; ++k) content->setReal(c, k, state[c][k]);
}

ContentCatalogue cellHydraulicsPart() {
  ContentCatalogue part;
  part.processFunctions = {{model::BottomElevation, storeBedElevations},
                           {16, assignFriction},
                           {model::SuspendedFriction, assignSuspendedFriction},
                           {model::RestartState, readRestartState},
                           {8, assignInitialState}};
  return part;
}

const ContentRegistration registration("cell hydraulics", cellHydraulicsPart);

}  // namespace

}  // namespace setup
