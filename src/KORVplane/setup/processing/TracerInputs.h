// What the setup says of the tracers' inputs before the run. A tracer's concentration is a
// volume fraction [m3/m3]: an initial value, an imposed inflow concentration ("concentration_in")
// or an imposed source concentration (SOURCE "concentration") outside 0 to 1 is refused (above 1
// most often mg/l, below 0 a value the first step clips away, so the tracer's volume is not what
// was given). Nothing enters before `tracers_start`: a start after every release is refused (the
// whole release would be lost), a start within one warned.
#pragma once

namespace api {
class ICommandFileReader;
}

namespace setup {

// Every judgement above on the command file's TRACERS block; a fault on the error stream clears
// valid, a warning goes to the output. Nothing without a TRACERS block.
void checkTracerInputs(api::ICommandFileReader* reader, bool& valid);

}  // namespace setup
