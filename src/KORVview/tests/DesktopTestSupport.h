// Test support of the desktop program: a small river-chain model written as KRC and KRG files
// into a test's folder, and KRv4_desktop (or another program of the build) run as a child
// process there with its own XDG folders.
#pragma once

#include "ProcessRun.h"
#include "TestFolder.h"

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace Korvella::test {

// Ten rectangular cross sections 10 m wide, 100 m apart, falling 0.1 m each (or the first
// `count` of them); a hydrograph of 5 m3/s upstream, a weir downstream, a dry start, 600 s.
inline std::string riverGeometry(int count = 10) {
  std::ostringstream krg;
  for (int i = 0; i < count; ++i) {
    const double z = 400.0 - 0.1 * i;
    krg << "CROSS_SECTION {\n"
        << "   name = CS" << i + 1 << "\n"
        << "   distance_coord = " << 0.1 * i << "\n"
        << "   node_coords = ((0," << z + 3 << "),(0," << z << "),(10," << z << "),(10,"
        << z + 3 << "))\n"
        << "}\n";
  }
  return krg.str();
}

inline const char* const riverModel = R"(PROJECT {
   title = desktop
}
DOMAIN {
   PARALLEL {
      number_threads = 1
   }
   KORVCHAIN_1D {
      region_name = river
      GEOMETRY {
         file = river.krg
         cross_section_order = ( CS1 CS2 CS3 CS4 CS5 CS6 CS7 CS8 CS9 CS10 )
      }
      HYDRAULICS {
         PARAMETER {
            minimum_water_depth = 0.001
            SECTION_COMPUTATION {
               type = table
               min_interval = 0.05
               max_interval = 0.2
            }
         }
         FRICTION {
            default_friction = 30
         }
         BOUNDARY {
            name = inflow
            type = hydrograph
            string = upstream
            file = inflow.txt
            slope = 1.0
         }
         BOUNDARY {
            name = outlet
            type = weir
            string = downstream
            weir_level = 399.5
            width = 10.0
         }
         INITIAL {
            type = dry
         }
      }
      TIMESTEP {
         CFL = 0.9
         total_run_time = 600
      }
      OUTPUT {
         output_time_step = 120
      }
   }
}
)";

class DesktopFolder {
public:
  DesktopFolder() : folder(korv::testing::testFolder()) {}

  std::string write(const std::string& name, const std::string& text) const {
    const std::string path = folder + "/" + name;
    std::ofstream(path) << text;
    return path;
  }

  // model.krc with river.krg and inflow.txt beside it; the command file's path.
  std::string writeRiverModel(const std::string& stem = "model") const {
    write("river.krg", riverGeometry());
    write("inflow.txt", "0 5\n100000 5\n");
    return write(stem + ".krc", riverModel);
  }

  std::string read(const std::string& name) const {
    return korv::testing::readTextFile(folder + "/" + name);
  }

  // A program of the build in the folder, with XDG_CONFIG_HOME and XDG_CACHE_HOME below it;
  // whileRunning gets the child's process id right after the start.
  korv::testing::ProcessResult run(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   std::function<void(int)> whileRunning = {}) const {
    korv::testing::ProcessOptions options;
    options.whileRunning = std::move(whileRunning);
    options.workingFolder = folder;
    options.extraEnvironment = {"XDG_CONFIG_HOME=" + folder + "/config",
                                "XDG_CACHE_HOME=" + folder + "/cache", "OMP_WAIT_POLICY=passive"};
    return korv::testing::runProcess(std::string(KORV_BIN_DIR) + "/" + program, arguments, folder,
                                     options);
  }

  korv::testing::ProcessResult desktop(const std::vector<std::string>& arguments,
                                       std::function<void(int)> whileRunning = {}) const {
    return run("KRv4_desktop", arguments, std::move(whileRunning));
  }

  const std::string folder;
};

}  // namespace Korvella::test
