// A one-region plane model written as KRC text, with every hydraulic block of the region (a
// hydrograph in, an h-Q relation out, a gate inside, a source, turbulence), two special outputs
// and a vegetation, its mesh of three quadrilaterals cut across at the gate with four
// nodestrings (and the same row uncut, for the regions without a structure), and the fixture
// that writes the files it names and parses variants of it. Also a results file that stores
// solution times, for the INITIAL blocks that continue.
#pragma once

#include "VocabularyTestSupport.h"

#include "h5io/h5io.h"

#include <fstream>
#include <string>
#include <vector>

namespace KORVparse::test {

// Three unit quadrilaterals in a row, the mesh cut across at x = 2, where the gate stands: the
// second cell ends at nodes 3 and 7, the third starts at nodes 9 and 10 at the same places. The
// nodestrings run across the row at x = 0 (inflow), 2 (gate_up on the second cell's rim,
// gate_down on the third's) and 3 (outlet).
inline const std::string planeMesh = R"(MESH2D
ND 1 0 0 10.0
ND 2 1 0 10.0
ND 3 2 0 9.9
ND 4 3 0 9.9
ND 5 0 1 10.0
ND 6 1 1 10.0
ND 7 2 1 9.9
ND 8 3 1 9.9
ND 9 2 0 9.9
ND 10 2 1 9.9
E4Q 1 1 2 6 5 1
E4Q 2 2 3 7 6 1
E4Q 3 9 4 8 10 2
NS 1 -5 inflow
NS 3 -7 gate_up
NS 9 -10 gate_down
NS 4 -8 outlet
)";

// The row of planeMesh uncut, its three cells sharing their nodes, without nodestrings: the mesh
// of the regions without a structure.
inline const std::string uncutPlaneMesh =
    planeMesh.substr(0, planeMesh.find("ND 9 ")) + "E4Q 1 1 2 6 5 1\nE4Q 2 2 3 7 6 1\nE4Q 3 3 4 8 7 2\n";

// The uncut row with planeMesh's four nodestrings across it at x = 0, 1, 2 and 3: the gate's
// strings run between two cells.
inline const std::string uncutPlaneMeshWithStrings =
    uncutPlaneMesh + "NS 1 -5 inflow\nNS 2 -6 gate_up\nNS 3 -7 gate_down\nNS 4 -8 outlet\n";

// planeMesh with gate_up of three nodes, gate_down of two: an inner boundary of uneven strings.
inline const std::string unevenPlaneMesh = edited(planeMesh, "NS 3 -7 gate_up\n", "NS 2 3 -7 gate_up\n");

// The refusal of a structure (as messages name it: "inner boundary on the strings 'a' and 'b'
// (gate)") whose string runs inside the mesh file over the side ("from node 2 to node 6").
inline std::string structureStringInside(const std::string& structure, const std::string& string,
                                         const std::string& meshFile, const std::string& side) {
  return "The " + structure + " lies on the nodestring '" + string + "' of the mesh file '" +
         Korvella::resolvePath(meshFile, "") + "', which runs inside the mesh " + side +
         ", a side between two cells: a structure lets the water pass across a cut of the mesh, from the rim on "
         "one side of the cut to the rim on the other. Cut the mesh along the structure (the cells on either side "
         "of it with nodes of their own at the same places), with one string on each side.";
}

// The end of the refusal of a structure's two strings on one side of the cut.
inline const std::string stringsOnTwoSides =
    ". The two strings of a structure lie on the two sides of a cut of the mesh, what leaves the mesh over the "
    "first entering it again over the second: give each side of the cut its own nodes and its own string.";

// The smallest plane region that validates, on the mesh file (uncutPlaneMesh written there), for
// the models whose couplings need a plane beside them.
inline std::string minimalPlaneRegion(const std::string& name, const std::string& meshFile) {
  return "   KORVPLANE_2D {\n      region_name = " + name +
         "\n      GEOMETRY {\n         type = 2dm\n         file = " + meshFile +
         "\n      }\n      HYDRAULICS {\n         PARAMETER {\n         }\n"
         "         FRICTION {\n            type = strickler\n            default_friction = 30\n"
         "            wall_friction = off\n         }\n"
         "         INITIAL {\n            type = dry\n         }\n      }\n"
         "      TIMESTEP {\n         total_run_time = 3600\n      }\n"
         "      OUTPUT {\n         console_time_step = 60\n      }\n   }\n";
}

inline const std::string planeModel = R"(PROJECT {
}
DOMAIN {
   KORVPLANE_2D {
      region_name = delta
      GEOMETRY {
         type = 2dm
         file = delta.2dm
         STRINGDEF {
            name = inflow
            upstream_direction = left
         }
         STRINGDEF {
            name = gate_up
            upstream_direction = left
         }
         STRINGDEF {
            name = gate_down
            upstream_direction = left
         }
         STRINGDEF {
            name = outlet
            upstream_direction = left
         }
      }
      HYDRAULICS {
         PARAMETER {
         }
         FRICTION {
            type = manning
            default_friction = 0.03
            input_type = index_table
            index = ( 2 )
            friction = ( 0.035 )
            wall_friction = off
         }
         BOUNDARY {
            type = hydrograph
            string_name = inflow
            file = inflow.txt
            slope = 1.5
         }
         BOUNDARY {
            type = hqrelation
            string_name = outlet
            slope = 1.0
         }
         INNER_BOUNDARY {
            type = gate
            string_name1 = gate_up
            string_name2 = gate_down
            file = gate.txt
         }
         TURBULENCE_MODEL {
            type = algebraic
         }
         INITIAL {
            type = dry
         }
         SOURCE {
            EXTERNAL_SOURCE {
               name = drain
               type = source_discharge
               element_ids = ( 2 )
               file = source.txt
            }
         }
      }
      TIMESTEP {
         total_run_time = 3600
      }
      OUTPUT {
         console_time_step = 60
         SPECIAL_OUTPUT {
            type = element_centered
            values = ( depth velocity max[wse] )
            output_time_step = 600
            format = vtk
         }
         SPECIAL_OUTPUT {
            type = stringdef_history
            stringdefs = ( outlet )
            stringdef_values = ( Q wse )
            output_time_step = 60
         }
      }
   }
}
)";

// The plane model with plants: its VEGETATION writes Strickler values into the cells' friction,
// so its FRICTION is Strickler's (the values of the plane model's Manning n: 1 / 0.03 and
// 1 / 0.035, at most ks_grain).
inline const std::string plantedPlaneModel = [] {
  std::string text = planeModel;
  const auto replace = [&text](const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
  };
  replace("            type = manning\n            default_friction = 0.03\n",
          "            type = strickler\n            default_friction = 33\n");
  replace("friction = ( 0.035 )", "friction = ( 28 )");
  replace("   }\n}\n", R"(      VEGETATION {
         GROUNDWATER {
            time_Zw = ( 0 3600 )
         }
         FEEDBACK {
            ks_grain = 40
            ks_veg = 15
            z_uprooting = 0.3
            z_burial = 0.5
         }
         BIOMASS {
            growth_rate = 0.0001
            lambda_1 = 1
            lambda_2 = 2
            z_0 = 0.5
            time_veg_growth = ( 0 1800 2400 3600 )
         }
         PARAMETER {
         }
         INITIAL {
            type = index_table
            index = ( 1 )
            B = 0.5
         }
      }
   }
}
)");
  return text;
}();

// The plane model with the tags of a block replaced: the text between the first line
// "<indent><keyword> {" and the next closing line "<indent>}". Blocks below HYDRAULICS stand at
// nine blanks, the region's blocks at six.
inline std::string withBlockTags(const std::string& keyword, const std::string& tags,
                                 const std::string& indent = "         ") {
  const std::string open = indent + keyword + " {\n";
  const std::size_t begin = planeModel.find(open);
  EXPECT_NE(begin, std::string::npos) << keyword;
  const std::size_t body = begin + open.size();
  const std::size_t end = planeModel.find("\n" + indent + "}\n", body - 1) + 1;
  return planeModel.substr(0, body) + tags + planeModel.substr(end);
}

// The text with the region's HYDRAULICS block moved before its GEOMETRY block, so that the
// blocks that read strings are validated before the strings.
inline std::string hydraulicsBeforeGeometry(const std::string& text) {
  const std::size_t geometry = text.find("      GEOMETRY {");
  const std::size_t hydraulics = text.find("      HYDRAULICS {");
  const std::size_t timestep = text.find("      TIMESTEP {");
  return text.substr(0, geometry) + text.substr(hydraulics, timestep - hydraulics) +
         text.substr(geometry, hydraulics - geometry) + text.substr(timestep);
}

// The files the plane model names, written into folder.
inline void writePlaneFiles(const std::string& folder) {
  const auto write = [&folder](const std::string& name, const std::string& text) {
    std::ofstream(folder + "/" + name) << text;
  };
  write("delta.2dm", planeMesh);
  write("inflow.txt", "0 10\n3600 25\n");
  write("gate.txt", "0 9.95\n3600 9.95\n");
  write("rating.txt", "9.9 0\n10.5 5\n");
  write("source.txt", "0 -0.5\n3600 -0.5\n");
}

// A results file that stores a depth solution at each of the times, in groups named by their
// position ("0", "1", ..., "10"): HDF5 lists them by name, so "10" comes before "2".
inline void writeResultTimes(const std::string& path, const std::vector<double>& times) {
  const h5io::File file = h5io::openFile(path, h5io::Truncate);
  const double depth[1] = {0.5};
  for (std::size_t i = 0; i < times.size(); ++i)
    h5io::write(file, "/RESULTS/CellsAll/Depth/" + std::to_string(i), depth, {1, 1})
        .setAttribute("t", times[i]);
}

class PlaneModel : public InTestFolder {
protected:
  void SetUp() override {
    InTestFolder::SetUp();
    writePlaneFiles(korv::testing::testFolder());
  }

  static IRkorvplane& plane(KorvellaInputRoot& root) { return *root.dom_ptr->cr2d_ptrV.at(0); }

  // The model text parsed into root_ (with its defaults, in place of what root_ held); the
  // region.
  IRkorvplane& parsed(const std::string& text) {
    root_.clear();
    parseWithDefaults(root_, text);
    return plane(root_);
  }

  // parsed, then validated: the region of a tree that validates without errors.
  IRkorvplane& validPlane(const std::string& text) {
    IRkorvplane& region = parsed(text);
    const Findings findings = validated(root_);
    EXPECT_EQ(findings.errors, std::vector<std::string>{});
    return region;
  }

  KorvellaInputRoot root_;
};

}  // namespace KORVparse::test
