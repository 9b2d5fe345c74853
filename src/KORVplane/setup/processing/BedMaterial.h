// What the processing units of the bed material share: the command-file block, the soil
// markers, and the rows of the fixed-bed cells.
//
// A soil is a stack of at most two layers, uppermost first, each with the elevation of its
// bottom relative to the mesh surface (z_rel <= 0) and a mixture; "soil_elevation_info" holds
// MissingLayerElevation and "soil_mixture_info" MissingMixture where a soil has no such layer,
// and "soil_fixedbedel" the z_rel of the lowest layer, NoFixedBed for a soil without layers. A
// soil gives its cells a fixed bed only when that level lies above NoFixedBed.
#pragma once

#include "dataio/ICommandFileReader.h"

#include <cstdint>
#include <string>

namespace setup {

inline const std::string bedMaterialPath = "SETUP/KORVHPC/KORVPLANE_2D/MORPHOLOGY/BEDMATERIAL/";

inline constexpr std::int32_t MaxSoilLayers = 2;
inline constexpr double MissingLayerElevation = -999.9;
inline constexpr double NoFixedBed = -999.0;
inline constexpr std::int32_t MissingMixture = -1;

// The bed material comes from the results file of an earlier run ("BEDMATERIAL/INITIAL"): the
// soils are not used.
inline bool bedMaterialRestarts(api::ICommandFileReader* reader) {
  return reader->existAll({bedMaterialPath + "INITIAL"});
}

// "cells_fixbed_info": one row per fixed-bed cell in CellsFix order, ascending cell index.
namespace fixedBedCell {
inline constexpr std::uint32_t cell = 0;
inline constexpr std::uint32_t origin = 1;  // the region (index in "matid_region_names") or:
}  // namespace fixedBedCell
enum FixedBedOrigin : std::int32_t {
  FixedBedFromMesh = -1,  // the element elevation of the fixed-bed mesh
  FixedBedFromSoil = -2,  // the lowest layer of the cell's soil
};

}  // namespace setup
