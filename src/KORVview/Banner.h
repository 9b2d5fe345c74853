// The start-up banner of KRv4_desktop: the product name in large letters, its subtitle, version
// and release, its makers and the notices of the libraries it builds on, in a frame 78
// characters wide inside. The console modes draw the frame with Unicode box characters, the
// windows (grid editor, About) with ASCII characters.
#pragma once

#include <string>

namespace Korvella {

// The desktop program's version and release texts: in -version, the banner, the header of the
// run's log files and the simulation window.
inline constexpr const char* desktopVersionText = "v2.8.2-94-ge3e99da21";
inline constexpr const char* desktopReleaseDate = "January-2023";

std::string bannerText(bool asciiFrame, bool withNotices);
// Writes bannerText to the standard output stream.
void printBanner(bool asciiFrame, bool withNotices);

}  // namespace Korvella
