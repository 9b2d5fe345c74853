// A small subsurface region that validates, written as KRC text: a 4 x 4 x 4 lattice of 0.25 m
// cells with one default zone, one van Genuchten soil, a theta initial state, one seepage
// boundary on the east face and one plane cut as output. It needs no file.
#pragma once

#include <string>

namespace KORVparse::test {

inline std::string subsurfaceRegion(const std::string& name) {
  return R"(   KORVSUB {
      region_name = )" +
         name + R"(
      GEOMETRY {
         ref_coordinates = ( 0.0 0.0 0.0 )
         base_vector_i = ( 1.0 0.0 0.0 )
         base_vector_j = ( 0.0 1.0 0.0 )
         cell_size = 0.25
         no_cells_i = 4
         no_cells_j = 4
         no_cells_k = 4
         ZONE {
            name = all
            type = default
         }
      }
      TIMESTEP {
         time_step = 1.0
         total_run_time = 10
      }
      PARAMETER {
      }
      INITIAL {
         type = theta
         value = 0.5
      }
      BOUNDARY {
         type = seepage
         face = east
         from_to1 = ( 0.0 0.5 )
         from_to2 = ( 0.0 1.0 )
      }
      MATERIAL {
         SOIL_DEF {
            zone = all
            kf = 0.0001
            RETENTION_MODEL {
               type = van_genuchten
               alpha = 3.6
               n = 1.56
            }
         }
      }
      OUTPUT {
         output_time_step = 10
         console_time_step = 1
         SPECIAL_OUTPUT {
            type = cut_plane
            format = ascii
            values = ( hlb theta )
            cut_plane = xz
            cut_plane_position = 0.5
            output_time_step = 5
         }
      }
   }
)";
}

}  // namespace KORVparse::test
