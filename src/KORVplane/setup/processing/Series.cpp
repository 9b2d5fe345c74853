// Series files: every file that a boundary or source block names in one of its file tags,
// numbered in order of first appearance, read once, checked (SeriesFile.h; a rating curve also
// against the bed along its node string) and stored as one block of key-value pairs per file,
// the unused tail holding the filler value. Data rows refer to a series by the position of its
// file in "series_files".
#include "ParameterStore.h"

#include "ContentCatalogue.h"
#include "IContent.h"
#include "KORVcommon/setup/parser/DataRow.h"
#include "KORVcommon/setup/parser/DataVocabulary.h"
#include "KORVcommon/setup/parser/SeriesFile.h"
#include "KorvException.h"
#include "Utilities.h"
#include "dataio/ICommandFileReader.h"
#include "model/ModelContracts.h"
#include "text/RatingCurve.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <utility>

namespace setup {

namespace {

const std::vector<std::string> boundaryFileTags = {
    "weir_elevation_file", "discharge_file", "spec_discharge_file", "hqrelation_file", "hqrelation2_file",
    "wse_file",            "sediment_discharge_file", "tracer1_file", "tracer2_file", "tracer3_file",
    "tracer4_file",        "tracer5_file",   "value_file", "data1_file", "data2_file",
    "data3_file",          "data4_file",     "data5_file", "k_file",     "eps_file",
    "rate_file",           "wse_up_file"};

const std::vector<std::string> sourceFileTags = {
    "data_file",     "data1_file",      "data2_file",  "data3_file",
    "data4_file",    "data5_file",      "air_temp_file", "wind_speed_file",
    "total_incoming_rad_file", "relative_humidity_file", "shade_factor_file", "bed_temp_file",
    "k_file",        "eps_file"};

// Appends the non-empty file tags of every block of the list at path that are not listed yet.
void collectFiles(api::ICommandFileReader* reader, const std::string& path, const std::vector<std::string>& tags,
                  std::vector<std::string>& files) {
  const std::int32_t blocks = reader->getArraySize(path);
  for (std::int32_t i = 0; i < blocks; ++i) {
    for (const std::string& tag : tags) {
      const std::string file = reader->getString(path, i, tag, std::string());
      if (!file.empty() && elementInVector(files, file) < 0) files.push_back(file);
    }
  }
}

// The lowest bed of the cells beside the edges of every node string of GEOMETRY/STRINGDEF, by name.
std::map<std::string, double> lowestBedOfStrings(api::IContent* content) {
  const std::vector<std::string> names = content->getParent(model::NodeStringNames)->getStrings();
  api::IContent* sizes = content->getParent(model::NodeStringSizes);
  api::IContent* edges = content->getParent(model::NodeStringEdges);
  api::IContent* cells = content->getParent(model::EdgeCells);
  api::IContent* bed = content->getParent(model::BottomElevation);
  std::map<std::string, double> lowest;
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    double level = std::numeric_limits<double>::infinity();
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(sizes->getInteger(i)); ++j) {
      const auto edge = static_cast<std::uint32_t>(edges->getInteger(i, j));
      for (std::uint32_t side = 0; side < 2; ++side) {
        const std::int32_t cell = cells->getInteger(edge, side);
        if (cell >= 0) level = std::min(level, bed->getReal(static_cast<std::uint32_t>(cell)));
      }
    }
    lowest[names[i]] = level;
  }
  return lowest;
}

// A rating curve lists the water-surface elevation, then the discharge at it: the levels rise
// from row to row, the discharge never falls while they do, and they reach above the bed along
// the boundary's node string (korv::text's checks, as the multi-domain road makes them). A
// curve whose discharge falls is most often one with its columns swapped; one below the bed one
// of depths or of another datum. Both refused, naming the file.
void checkRatingCurves(api::ICommandFileReader* reader, const std::string& path,
                       const std::map<std::string, double>& lowestBeds, bool& valid) {
  const std::int32_t blocks = reader->getArraySize(path);
  for (std::int32_t i = 0; i < blocks; ++i) {
    for (const char* tag : {"hqrelation_file", "hqrelation2_file"}) {
      const std::string file = reader->getString(path, i, tag, std::string());
      if (file.empty()) continue;
      const std::vector<double> pairs = readSeriesFile(file);
      std::vector<double> levels, discharges;
      for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
        levels.push_back(pairs[k]);
        discharges.push_back(pairs[k + 1]);
      }
      // A string the mesh does not hold is refused with the boundaries.
      const auto bed = lowestBeds.find(reader->getString(path, i, "string_name", std::string()));
      const std::optional<std::string> fault =
          korv::text::checkRatingCurve(levels, discharges,
                                       bed != lowestBeds.end() ? std::optional<double>(bed->second) : std::nullopt)
              .fault;
      if (fault) {
        std::cerr << " -> rating curve <" << file << "> of " << reader->indexedPath(path, i, tag) << ": " << *fault
                  << std::endl;
        valid = false;
        return;
      }
    }
  }
}

// The inflows of a domain whose every outflow is a rating curve (the capacity of the other
// outflows the setup cannot tell) may reach at most this many times the curves' highest
// discharges together before it warns: beyond, the water rises far above the curves and the
// banks, as when a discharge is given in l/s.
constexpr double inflowBeyondRatingCurves = 10.0;

// The largest value of a series file (the second of each pair), with the key it has there.
std::pair<double, double> largestValueOf(const std::string& file) {
  const std::vector<double> pairs = readSeriesFile(file);
  std::pair<double, double> largest = {-std::numeric_limits<double>::infinity(), 0.0};
  for (std::size_t k = 0; k + 1 < pairs.size(); k += 2) {
    if (pairs[k + 1] > largest.first) largest = {pairs[k + 1], pairs[k]};
  }
  return largest;
}

void warnInflowBeyondRatingCurves(api::ICommandFileReader* reader) {
  const std::string path = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/BOUNDARY/STANDARD";
  double inflow = 0.0, outflow = 0.0;
  std::ostringstream inflows, outflows;
  for (std::int32_t i = 0; i < reader->getArraySize(path); ++i) {
    const std::string type = reader->getString(path, i, "type", std::string());
    if (type == "uniform_in" || type == "froude_in") {
      const std::string file = reader->getString(path, i, "discharge_file", std::string());
      const double peak = file.empty() ? reader->getDouble(path, i, "discharge", 0.0) : largestValueOf(file).first;
      inflows << (inflows.tellp() > 0 ? ", " : "")
              << (file.empty() ? reader->indexedPath(path, i, "discharge")
                               : reader->indexedPath(path, i, "discharge_file") + " <" + file + ">")
              << ": " << peak << " m3/s";
      inflow += peak;
    } else if (type == "hqrelation_out") {
      const std::string file = reader->getString(path, i, "hqrelation_file", std::string());
      const auto [discharge, level] = largestValueOf(file);
      outflows << (outflows.tellp() > 0 ? ", " : "") << reader->indexedPath(path, i, "hqrelation_file") << " <" << file
               << ">: " << discharge << " m3/s at " << level << " m";
      outflow += discharge;
    } else {
      return;
    }
  }
  // A source that brings a discharge of its own (a spring, a tributary given as a source) is an
  // inflow too.
  const std::string sources = "SETUP/KORVHPC/KORVPLANE_2D/HYDRAULICS/SOURCE";
  for (std::int32_t i = 0; i < reader->getArraySize(sources); ++i) {
    if (reader->getString(sources, i, "type", std::string()) != "total") continue;
    const std::string file = reader->getString(sources, i, "data_file", std::string());
    const double peak = file.empty() ? reader->getDouble(sources, i, "data", 0.0) : largestValueOf(file).first;
    if (!(peak > 0.0)) continue;
    inflows << (inflows.tellp() > 0 ? ", " : "")
            << (file.empty() ? reader->indexedPath(sources, i, "data")
                             : reader->indexedPath(sources, i, "data_file") + " <" + file + ">")
            << ": " << peak << " m3/s";
    inflow += peak;
  }
  if (!(outflow > 0.0 && inflow > inflowBeyondRatingCurves * outflow)) return;
  std::cout << " -> WARNING: the inflows reach " << inflow << " m3/s (" << inflows.str() << "), " << std::round(inflow / outflow)
            << " times the " << outflow << " m3/s that the rating curves of the outflows pass at their highest levels ("
            << outflows.str() << "): the water would rise far above the curves and the banks. Is a discharge given "
            << "in l/s (" << inflow / 1000.0 << " m3/s)?" << std::endl;
}

void seriesFiles(ProcessContent content, ProcessReader reader, bool& valid, const bool& write) {
  if (!write) return;
  const std::map<std::string, double> lowestBeds = lowestBedOfStrings(content);
  for (const ModuleVocabulary& module : moduleVocabulary()) {
    if (module.boundaryPath.empty()) continue;
    for (const std::string& kind : boundaryKinds())
      checkRatingCurves(reader, module.boundaryPath + kind, lowestBeds, valid);
  }
  if (!valid) return;
  warnInflowBeyondRatingCurves(reader);
  std::vector<std::string> files;
  for (const ModuleVocabulary& module : moduleVocabulary()) {
    if (module.boundaryPath.empty()) continue;
    for (const std::string& kind : boundaryKinds()) collectFiles(reader, module.boundaryPath + kind, boundaryFileTags, files);
  }
  for (const ModuleVocabulary& module : moduleVocabulary()) {
    if (!module.sourcePath.empty()) collectFiles(reader, module.sourcePath, sourceFileTags, files);
  }
  content->allocate(static_cast<std::uint32_t>(files.size()));
  for (std::uint32_t i = 0; i < files.size(); ++i) content->setString(i, files[i]);
}

void seriesSet(ProcessContent content, ProcessReader reader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::int32_t>(content->getParent(model::SeriesFiles)->getLength());
  std::cout << " -> Number of Series files: " << count << std::endl;
  setIntegerParameter(content, reader, "", count, write);
}

void seriesValues(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::uint32_t>(content->getParent(model::SeriesSet)->getInteger());
  api::IContent* files = content->getParent(model::SeriesFiles);
  content->allocate(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string name = files->getString(i);
    const std::vector<double> v = readSeriesFile(name);
    KORV_ASSERT(v.size() <= content->getSize(), "KORVplane/setup/processing/Series",
                "too many series data points in <" + name + ">");
    double* row = content->editRealItem(i);
    for (std::uint32_t k = 0; k < content->getSize(); ++k) row[k] = k < v.size() ? v[k] : fillerValue;
  }
}

// The number of values before the first filler of every series.
void seriesLengths(ProcessContent content, ProcessReader, bool&, const bool& write) {
  if (!write) return;
  const auto count = static_cast<std::uint32_t>(content->getParent(model::SeriesSet)->getInteger());
  api::IContent* values = content->getParent(model::SeriesValues);
  content->allocate(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const double* row = values->getRealItem(i);
    std::int32_t length = 0;
    while (static_cast<std::uint32_t>(length) < values->getSize() && row[length] != fillerValue) ++length;
    content->setInteger(i, length);
  }
}

ContentCatalogue seriesFunctions() {
  ContentCatalogue part;
  part.processFunctions = {
      {model::SeriesFiles, seriesFiles},
      {model::SeriesSet, seriesSet},
      {model::SeriesValues, seriesValues},
      {171, seriesLengths},
  };
  return part;
}

const ContentRegistration registration("series", seriesFunctions);

}  // namespace

}  // namespace setup
