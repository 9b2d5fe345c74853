/*
 * Builds the framed text of the mesh report and writes its number lists. The header functions pass
 * a title and a dash count to one framing function; a listing holds its header back until the
 * first number arrives, so a check that finds nothing writes nothing. The closing count belongs
 * after the last add.
 */
#include "KORVcore/MeshCheckReport.h"

#include <filesystem>
#include <sstream>

namespace Korvella {

std::string meshCheckReportPath(const std::string& meshFile) {
  std::filesystem::path path(meshFile);
  // stem drops the last extension: run/river.2dm gives run/river_Grid.err.
  path.replace_filename(path.stem().string() + "_Grid.err");
  return path.string();
}

std::string meshCheckHeader(const std::string& title, int dashes) {
  const std::string line = " " + std::string(static_cast<std::size_t>(dashes), '-') + " \n";
  return "\n" + line + title + line;
}

std::string disjointNodesHeader() {
  return meshCheckHeader(" Following nodes don't belong any element!!! \n", 43);
}

std::string flatElementsHeader() {
  return meshCheckHeader(" Following elements have no area (corners on one line or at one place)! \n", 72);
}

std::string thinElementsHeader(double minAspectRatio) {
  std::ostringstream title;
  title << " Following elements are too thin! (Aspect ratio < " << minAspectRatio << ") \n";
  return meshCheckHeader(title.str(), 34);
}

std::string concaveElementsHeader() {
  return meshCheckHeader(" Following concave quadrilateral elements have been found!\n", 34);
}

void MeshCheckListing::add(int number) {
  if (count_ == 0) file_ << header_;
  file_ << static_cast<unsigned>(number) << '\t';
  if (++count_ % 11 == 0) file_ << '\n';
}

void MeshCheckListing::close(const std::string& countText) {
  // The leading line break ends a row of fewer than eleven numbers.
  if (count_ > 0 && !countText.empty()) file_ << '\n' << countText << count_ << '\n';
}

}  // namespace Korvella
