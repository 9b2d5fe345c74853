// The start-up banner of KRv4_desktop: the product name in large letters, its subtitle, version
// and release, its makers and the notices of the libraries it builds on, in a frame 78
// characters wide inside. The console modes draw the frame with Unicode box characters, the
// windows (grid editor, About) with ASCII characters.
#pragma once

#include <string>

namespace Korvella {

std::string bannerText(bool asciiFrame, bool withNotices);
// Writes bannerText to the standard output stream.
void printBanner(bool asciiFrame, bool withNotices);

}  // namespace Korvella
