// What the setup says of the temperature's inputs before the run. The model takes its water,
// air and bed temperatures in degrees Celsius: a value above warmestTemperature (hardly any
// river, and no weather, is that warm) most likely stands in Kelvin (283.15 K for 10 degrees C),
// which makes the heat exchange run wild. Nothing is computed before `temperature_start`: a start
// after the last change of every series of the block loses all that they give. Both are warned
// about; the run goes on.
#pragma once

namespace api {
class ICommandFileReader;
}

namespace setup {

inline constexpr double warmestTemperature = 60.0;  // [degrees C]

// Every judgement above on the command file's TEMPERATURE block, as warnings on the output.
// Nothing without a TEMPERATURE block.
void warnOfTemperatureInputs(api::ICommandFileReader* reader);

}  // namespace setup
