/*
 * Composes the strip mesh as 2dm text and a command file that refers to it. The command starts
 * from the shared grid command, whose friction and geometry are replaced and to which the blocks
 * for morphology, mass movement and vegetation are assigned. These blocks refer to regions,
 * mixtures and soils by name, so a renamed definition must be changed wherever it is used.
 */
#include "MorphologyTestSupport.h"

#include <sstream>

namespace boundarytest {

// Only the element elevations follow the lowering; the nodes stay at 10.0.
std::string stripMesh(double lowering) {
  std::ostringstream mesh;
  mesh << "MESH2D\n";
  // Node numbers start at 1 and run across the strip first: node(0, 0) is 1, node(0, 1) is 2,
  // node(4, 1) is 10.
  auto node = [](int i, int j) { return 2 * i + j + 1; };
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 1; ++j) mesh << "ND " << node(i, j) << " " << i << " " << j << " 10.0\n";
  const int materials[4] = {1, 2, 3, 3};
  for (int i = 0; i < 4; ++i) {
    // Corners run counterclockwise from the lower left, and the diagonal a-c cuts the square.
    // Column 0 has a = 1, b = 3, c = 4, d = 2, giving triangles 1 3 4 and 1 4 2.
    const int a = node(i, 0), b = node(i + 1, 0), c = node(i + 1, 1), d = node(i, 1);
    const double z = 10.0 - 0.1 * i - lowering;
    // Element numbers start at 1, cells at 0: column 3 writes elements 7 and 8, which are cells 6
    // and 7, at 9.7 without lowering, as stripSurface gives.
    mesh << "E3T " << 2 * i + 1 << " " << a << " " << b << " " << c << " " << materials[i] << " " << z << "\n";
    mesh << "E3T " << 2 * i + 2 << " " << a << " " << c << " " << d << " " << materials[i] << " " << z << "\n";
  }
  return mesh.str();
}

nlohmann::json morphologyCommand() {
  const fs::path mesh = testFolder() / "strip.2dm";
  writeText(mesh, stripMesh());
  // Ends with a slash, so the block names below are appended without one.
  const std::string plane = "/SETUP/KORVHPC/KORVPLANE_2D/";
  nlohmann::json command = gridCommand();  // its hydraulics: dry start
  // Vegetation works on Strickler values.
  at(command, plane + "HYDRAULICS/FRICTION") = {{"type", "strickler"}, {"default_friction", 33}};
  at(command, plane + "GEOMETRY") = {
      {"mesh_file", mesh.string()},
      {"REGIONDEF", nlohmann::json::parse(R"([{"name": "west", "index": [1]}, {"name": "middle", "index": [2]},
                                              {"name": "east", "index": [3]}, {"name": "banks", "index": [1, 3]}])")}};
  // Volume fractions follow the order of the diameters and add up to 100. On column 0, with its
  // surface at 10.0, "deep" is fine down to 9.7 and coarse below, and the fixed bed lies at 9.1,
  // within the coarse layer.
  at(command, plane + "MORPHOLOGY") = nlohmann::json::parse(R"({
    "PARAMETER": {"morphodynamic_start": 0, "sediment_porosity": 0.4, "sediment_density": 2650, "morphodynamic_solver": "Upwind",
                  "ACTIVE_LAYER": {"active_layer_type": "constant", "active_layer_thickness": 0.1}},
    "INITIAL": {"type": "mesh"},
    "BEDLOAD": {
      "FORMULA": {"type": "MPM", "factor": 1},
      "SOURCE": [{"name": "dump", "type": "total", "region_name": "west", "mixture_name": "fine",
                  "sink": "available", "data": 0.002}]
    },
    "BEDMATERIAL": {
      "GRAIN_CLASS": {"diameters": [0.001, 0.01]},
      "MIXTURE": [{"name": "fine", "volume_fraction": [80, 20]}, {"name": "coarse", "volume_fraction": [30, 70]}],
      "SOILDEF": [
        {"name": "deep", "LAYER": [{"z_rel": -0.3, "mixture_name": "fine"}, {"z_rel": -999, "mixture_name": "coarse"}]},
        {"name": "thin", "LAYER": [{"z_rel": -0.6, "mixture_name": "coarse"}]}
      ],
      "SOIL_ASSIGNMENT": {"default_soil": "deep", "regions": [{"region_name": "east", "soil_name": "thin"}]},
      "FIXED_BED": {"type": "region_defined", "regions": [{"region_name": "west", "z_rel": -0.9}]}
    }
  })");
  at(command, plane + "MASSMOVEMENT") =
      nlohmann::json::parse(R"({"regions": [{"region_name": "middle", "thickness": 0.25}]})");
  // The two regions overlap on cells 4 to 7; cells 0 and 1 lie in "banks" alone, and cells 2 and
  // 3, the mass movement's, in neither.
  at(command, plane + "VEGETATION") = nlohmann::json::parse(R"({
    "PARAMETER": {"veg_strickler_fact": 10, "veg_theta_critical_fact": 1.5, "plant_height_fact": 1,
                  "plant_height_exp": 1},
    "INITIAL": {"type": "region_defined", "regions": [
      {"region_name": "banks", "aboveground_biomass": 0.3, "belowground_biomass": 0.1, "rooting_depth": 0.2},
      {"region_name": "east", "aboveground_biomass": 0.6, "belowground_biomass": 0.2, "rooting_depth": 0.5}
    ]}
  })");
  return command;
}

}  // namespace boundarytest
