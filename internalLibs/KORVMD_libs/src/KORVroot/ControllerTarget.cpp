/*
 * Turns the rows of a target table into one or more series and evaluates them for a time and a
 * reference discharge. The constructor picks the reading: a single series, or one time series per
 * discharge column. Evaluation picks its branch from the reference index and from whether series_
 * and discharges_ were filled, so the two readers must leave these in matching states.
 */
#include "KORVroot/ControllerTarget.h"

#include "KORVcore/Assertions.h"
#include "KORVcore/MessageReporter.h"

#include <iomanip>
#include <iostream>
#include <sstream>

namespace Korvella {

namespace {

// Names the place of the trace lines "TT = " and "Q = ".
const char* const traceSuffix = "  (ControllerTarget)";

}  // namespace

ControllerTarget::ControllerTarget(int monitoredIndex, int referenceIndex, const SerieTable& rows)
    : monitoredIndex_(monitoredIndex), referenceIndex_(referenceIndex) {
  if (!KORVMD_INPUT_CHECK(!rows.empty(), "series.size() > 0")) return;
  // With a reference, the width of the first row decides: two columns are a series over discharge,
  // three or more a discharge-time table with at least two discharges to interpolate between.
  if (referenceIndex_ == -1 || rows.front().size() < 3)
    readSingleSeries(rows);
  else
    readDischargeTimeTable(rows);
}

void ControllerTarget::readSingleSeries(const SerieTable& rows) {
  series_.emplace_back(rows);
  const bool overTime = referenceIndex_ == -1;
  std::ostringstream text;
  text << "Controller: " << " monitored var " << monitoredIndex_ << " has a "
       << (overTime ? " time-serie " : " flow-serie ") << " target with values:\n"
       << (overTime ? "T" : "Q");
  for (const std::vector<double>& row : rows) text << " \t" << row[0];
  text << "\n ";
  for (const std::vector<double>& row : rows) text << " \t" << (row.size() > 1 ? row[1] : 0.0);
  getMessageReporter().report(3, text.str());
}

void ControllerTarget::readDischargeTimeTable(const SerieTable& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (!KORVMD_INPUT_CHECK(!rows[i].empty(), "series[ii].size() > 0")) return;
    if (!KORVMD_INPUT_CHECK(rows[i].size() == rows.front().size(),
                            "row " + std::to_string(i) + " of the discharge - time table holds " +
                                std::to_string(rows[i].size()) + " values, the discharge row " +
                                std::to_string(rows.front().size())))
      return;
    // Row 0 holds the discharges and row 1 the first time, so row 2 is the first with a time to
    // compare against.
    if (i >= 2) {
      std::ostringstream text;
      text << "time points are not in ascending order for time point " << i << " ("
           << rows[i][0] << " while last was " << rows[i - 1][0] << ")";
      if (!KORVMD_INPUT_CHECK(rows[i][0] >= rows[i - 1][0], text.str())) return;
    }
    std::cout << "TT = " << rows[i][0] << traceSuffix << '\n';
  }
  const std::vector<double>& header = rows.front();
  for (std::size_t k = 1; k < header.size(); ++k) {
    discharges_.push_back(header[k]);
    std::cout << "Q = " << header[k] << traceSuffix << '\n';
    // Equal discharges are refused as well, because getTargetValue divides by the difference of
    // neighbours.
    if (k >= 2) {
      std::ostringstream text;
      text << "flows in table are not given in ascending order! flow in col " << k + 1 << " is "
           << header[k] << " while previous flow was " << header[k - 1];
      if (!KORVMD_INPUT_CHECK(header[k] > header[k - 1], text.str())) return;
    }
  }
  // Series are built only after all checks have passed, so a refused table leaves series_ empty
  // even when discharges_ already has entries. Column k becomes series_[k - 1], the same index as
  // its discharge.
  for (std::size_t k = 1; k < header.size(); ++k) {
    SerieTable column;
    for (std::size_t i = 1; i < rows.size(); ++i) column.push_back({rows[i][0], rows[i][k]});
    series_.emplace_back(column);
  }
  std::ostringstream text;
  text << "Controller: monitored var " << monitoredIndex_
       << " has discharge - time table with the following values:\nQ/T:\t";
  for (std::size_t i = 1; i < rows.size(); ++i) text << std::setw(15) << rows[i][0] << " ";
  text << '\n';
  for (std::size_t k = 1; k < header.size(); ++k) {
    text << header[k] << "\t";
    for (std::size_t i = 1; i < rows.size(); ++i) text << std::setw(15) << rows[i][k] << " ";
    text << '\n';
  }
  getMessageReporter().report(3, text.str());
}

double ControllerTarget::getTargetValue(const double& time,
                                        const double& referenceDischarge) const {
  if (series_.empty()) return 0.0;  // after the error of a faulty table
  if (referenceIndex_ == -1) return series_.front().getValue(time, 0);
  // Without discharge columns the single series runs over discharge, so the reference takes the
  // place of the time.
  if (discharges_.empty()) return series_.front().getValue(referenceDischarge, 0);
  if (referenceDischarge < discharges_.front()) return series_.front().getValue(time, 0);
  if (referenceDischarge > discharges_.back()) return series_.back().getValue(time, 0);
  // The two returns above keep the reference within the table, so b + 1 stays a valid index. With
  // discharges 10, 20, 40 and a reference of 25, b is 1 and w = 5 / 20 = 0.25, giving 0.75 of
  // series_[1] plus 0.25 of series_[2].
  std::size_t b = 0;
  while (referenceDischarge > discharges_[b + 1]) ++b;
  const double w = (referenceDischarge - discharges_[b]) / (discharges_[b + 1] - discharges_[b]);
  return (1.0 - w) * series_[b].getValue(time, 0) + w * series_[b + 1].getValue(time, 0);
}

}  // namespace Korvella
