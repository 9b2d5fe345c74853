// The smallest MORPHOLOGY block of a plane region that validates, as KRC text: default
// parameters, one grain class of 2 mm with its mixture and soil on both material indices, a
// fresh bed, bed load by Meyer-Peter and Mueller. Tests of the parser and of whole runs start
// from it.
#pragma once

#include <string>

namespace KORVparse::test {

inline const std::string planeMorphology = R"(      MORPHOLOGY {
         PARAMETER {
         }
         BEDMATERIAL {
            GRAIN_CLASS {
               diameters = ( 2 )
            }
            MIXTURE {
               name = gravel
               volume_fraction = ( 100 )
            }
            SOIL_DEF {
               name = bed
               LAYER {
                  mixture = gravel
                  bottom_elevation = -1.0
               }
            }
            SOIL_ASSIGNMENT {
               index = ( 1 2 )
               soil = ( bed bed )
            }
         }
         INITIAL {
            type = initial_mesh
         }
         BEDLOAD {
            FORMULA {
               bedload_formula = mpm
            }
            PARAMETER {
            }
         }
      }
)";

}  // namespace KORVparse::test
