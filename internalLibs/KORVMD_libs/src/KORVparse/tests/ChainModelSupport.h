// A one-region river-chain model (hydrograph upstream, weir downstream, a monitor) written as
// KRC text, and the fixture that writes the files it names and parses variants of it.
#pragma once

#include "VocabularyTestSupport.h"

#include <string>

namespace KORVparse::test {

// Hydrograph upstream, weir downstream, one monitor.
inline const std::string model = R"(PROJECT {
}
DOMAIN {
   KORVCHAIN_1D {
      region_name = river
      GEOMETRY {
         file = river.krg
         cross_section_order = ( CS1 CS2 CS3 CS4 )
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
            slope = 1.5
         }
         BOUNDARY {
            name = outlet
            type = weir
            string = downstream
            weir_level = 401.5
            width = 12.0
         }
         INITIAL {
            type = dry
         }
      }
      TIMESTEP {
         CFL = 0.9
         total_run_time = 3600
      }
      OUTPUT {
         output_time_step = 60
         SPECIAL_OUTPUT {
            type = monitor
            cross_sections = ( CS2 CS3 )
            Q = ( time max )
            output_time_step = 10
         }
      }
   }
}
)";

inline const char* const hydrograph = R"(            name = inflow
            type = hydrograph
            string = upstream
            file = inflow.txt
            slope = 1.5
)";

inline const char* const weir = R"(            name = outlet
            type = weir
            string = downstream
            weir_level = 401.5
            width = 12.0
)";

class ChainModel : public test::InTestFolder {
protected:
  void SetUp() override {
    InTestFolder::SetUp();
    test::writeFile("river.krg", test::geometryWith({"CS1", "CS2", "CS3", "CS4"}));
    test::writeFile("inflow.txt", "0 10\n3600 25\n");
  }

  IRcalc1d& region(KorvellaInputRoot& root) { return *root.dom_ptr->cr1d_ptrV.at(0); }

  // The model text parsed into root_ (with its defaults, in place of what root_ held); the
  // first region.
  IRcalc1d& parsed(const std::string& text) {
    root_.clear();
    parseWithDefaults(root_, text);
    return region(root_);
  }

  KorvellaInputRoot root_;
};

}  // namespace KORVparse::test
