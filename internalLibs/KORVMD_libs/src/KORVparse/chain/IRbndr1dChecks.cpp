// A river chain's BOUNDARY block against its region, at validation: its time series (what the run
// refuses when it reaches them), and a weir or gate against the cross section at its end (what
// the run computes without a word).
#include "KORVparse/chain/IRbndr1d.h"

#include "KORVparse/chain/GeometryFile.h"
#include "KORVparse/chain/IRcalc1d.h"
#include "KORVparse/chain/IRgeom1d.h"
#include "KORVparse/chain/StructureChecks.h"
#include "KORVparse/top/TimeSeriesChecks.h"

namespace KORVparse {

namespace {

// Plain and coupled spellings count alike, so a coupled gate or weir gets the same structure
// check.
bool isGate(const std::string& type) { return type == "gate" || type == "coupling_gate"; }
bool isWeir(const std::string& type) { return type == "weir" || type == "coupling_weir"; }

}  // namespace

// Passes each series that was given to checkTimeSeries and sums the errors. An empty `start`, from
// a region that continues from a restart file, is handed on as it is.
int IRbndr1d::checkTimeSeriesOf(const IRcalc1d& chain) {
  const std::optional<double> start = chain.startTime();
  int errors = 0;
  const auto check = [&](const std::string& tag, const std::string& path, const Korvella::SerieTable& rows,
                         bool inflow, const std::string& value) {
    // The width and level series are tried for every type, so this line drops those whose tag was
    // not written or whose table has no rows.
    if (getNumTagsNamed(tag) == 0 || rows.empty()) return;
    errors += checkTimeSeries(*this, {path, described(), start, inflow, value}, rows);
  };
  // Other types, such as hqrelation, leave `file` out of this check.
  if (type == "hydrograph" || type == "zhydrograph")
    check("file", file, file_serie, type == "hydrograph",
          type == "hydrograph" ? "discharge" : "water-surface elevation");
  check("width_file", width_file, width_serie, false, "width");
  check("weir_level_file", weir_level_file, weir_level_serie, false, "weir level");
  check("gate_level_file", gate_level_file, gate_level_serie, false, "gate level");
  return errors;
}

int IRbndr1d::checkStructureAgainstSection(const IRcalc1d& chain) {
  if (!isGate(type) && !isWeir(type)) return 0;
  const int errors = isGate(type) ? refuseAGateBelowItsSill(*this, described(), gate_level, gate_level_file,
                                                            gate_level_serie, gate_bottom_level)
                                   : 0;
  const IRgeom1d* geometry = chain.geom_ptr;
  const GeometryFile* sections = geometry != nullptr ? geometry->geometryFile() : nullptr;
  // `errors` may already hold the gate's result, so this exit must return it and not 0.
  if (sections == nullptr || geometry->cross_section_order_.empty() || getNumTagsNamed("width") == 0) return errors;
  const std::vector<std::string>& order = geometry->cross_section_order_;
  // The order runs downstream: with sections A, B, C an upstream boundary is compared with A,
  // otherwise with C. A finding here is a warning and leaves `errors` unchanged.
  if (const GeometrySection* section = sections->find(area == "upstream" ? order.front() : order.back()))
    if (const auto wide = structureWiderThanItsSection(described(), width, *section, sections->path))
      addWarning(*wide);
  return errors;
}

}  // namespace KORVparse
