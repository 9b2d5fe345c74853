// The window mode of KRv4_desktop: errors no longer end the process, the console echo stops,
// and the 1D grid editor opens as the main window.
#pragma once

namespace Korvella {

int runWindowMode(int argc, char** argv);

}  // namespace Korvella
