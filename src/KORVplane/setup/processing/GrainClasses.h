// The number of grain classes of a command file, as content 270 (parameter NGrains) stores it.
//
// A model without a MORPHOLOGY block carries no sediment: 0 classes. With one, the list
// "MORPHOLOGY/BEDMATERIAL/GRAIN_CLASS/diameters" must hold 1 to 10 diameters; more are refused
// with "The number of provided grain size diameters <n> exceeds the maximum number of 10 grain
// fractions.", none with "At least one grain size diameter must be provided." (condition
// reports: KorvException).
#pragma once

#include "dataio/ICommandFileReader.h"

#include <cstdint>

namespace setup {

inline constexpr std::int32_t MaxGrainClasses = 10;

std::int32_t grainClassCount(api::ICommandFileReader* reader);

}  // namespace setup
