// The series file of a plane's BOUNDARY block against its region, at validation: what the run
// would refuse only when it reaches the boundary, or show only as a wrong result.
#include "KORVparse/plane/IRbndr2d.h"

#include "KORVparse/plane/IRgeom2d.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRtimestep2d.h"
#include "KORVparse/top/TimeSeriesChecks.h"

#include "KORVcore/KorvTools.h"
#include "text/RatingCurve.h"
#include "text/SeriesSpan.h"

#include <algorithm>

namespace KORVparse {

// Phrases the boundary for messages. name_ still holding its placeholder would tell the user
// nothing, so the STRINGDEF string then identifies the block instead.
std::string IRbndr2d::described() const {
  if (name_ == "unspecified_name") return "boundary on the string '" + string_name_ + "' (" + type_ + ")";
  return "boundary '" + name_ + "' (" + type_ + ", string '" + string_name_ + "')";
}

// Time-driven types are checked against the run time and by checkTimeSeries, h-Q types as a rating
// curve. A weir passes through two stages: its series first, then its crest against the mesh.
// Warnings leave the returned count unchanged; types not named here return 0.
int IRbndr2d::checkSeriesAgainstRegion() {
  const IRkorvplane* region = parent_ != nullptr ? parent_->parent_ : nullptr;
  if (region == nullptr) return 0;
  const IRgeom2d* geometry = region->geom_ptr;
  if (type_ == "hydrograph" || type_ == "zhydrograph" || type_ == "weir" || type_ == "gate") {
    if (type_ != "weir" && type_ != "gate" && region->timestep_ptr != nullptr)
      if (const auto span =
              korv::text::seriesAgainstRun(file_, described(), series_, region->timestep_ptr->total_run_time_))
        addWarning(*span);
    const std::string value = type_ == "hydrograph"    ? "discharge"
                              : type_ == "zhydrograph" ? "water-surface elevation"
                              : type_ == "weir"        ? "weir level"
                                                       : "gate level";
    // An error ends the check here, so the crest comparison further down sees only a weir series
    // that passed.
    const int errors =
        checkTimeSeries(*this, {file_, described(), region->startTime(), type_ == "hydrograph", value}, series_);
    if (errors != 0 || type_ != "weir") return errors;
  }
  if (type_ == "hqrelation" || type_ == "coupling_hqrelation") {
    // Without a geometry block the bed stays empty, and the curve is checked without a bed level.
    const std::optional<double> bed = geometry != nullptr ? geometry->lowestBedAlong(string_name_) : std::nullopt;
    const korv::text::RatingCurveFindings findings = korv::text::checkRatingCurve(series_, bed);
    const std::string curve = "The rating curve '" + file_ + "' of the " + described() + ": ";
    // Warnings are passed on before the fault is looked at, so the user gets both when a curve has
    // both.
    for (const std::string& warning : findings.warnings) addWarning(curve + warning);
    if (!findings.fault) return 0;
    addError(curve + *findings.fault);
    return 1;
  }
  if (type_ == "weir" && geometry != nullptr) {
    const MeshFile* mesh = geometry->mesh();
    if (mesh == nullptr || mesh->nodes().empty()) return 0;
    // The crest is the second column, as the boundary reads it.
    const auto crest = [](const std::vector<double>& row) { return row.size() > 1 ? row[1] : row.back(); };
    // The lowest crest over the whole series decides, because one row at or below the highest node
    // is enough for water to pass. With crests 412.5 and 411.0 and a highest node at 410.2, the
    // lowest is 411.0 and the warning appears; with 410.2 it would not.
    double lowestCrest = crest(series_.front());
    for (const std::vector<double>& row : series_) lowestCrest = std::min(lowestCrest, crest(row));
    const double highestNode = mesh->elevationRange().second;
    if (lowestCrest > highestNode)
      addWarning("The weir crest of the " + described() + " never falls below " + KORVtools::toString(lowestCrest) +
                 " m (the file '" + file_ + "'), above every node of the mesh '" + mesh->path() +
                 "', whose highest lies at " + KORVtools::toString(highestNode) +
                 " m: no water ever flows over it. A weir level is an elevation in the datum of the mesh; is it "
                 "written in another unit, or from another datum?");
  }
  return 0;
}

}  // namespace KORVparse
