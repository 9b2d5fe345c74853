/*
 * Runs the series checks of korv::text on one series and files their messages with the block, as
 * errors or as warnings. The optional fields of TimeSeriesUse decide which checks apply.
 */
#include "KORVparse/top/TimeSeriesChecks.h"

#include "KORVparse/tree/InputBlock.h"

#include "text/SeriesSpan.h"

namespace KORVparse {

int checkTimeSeries(InputBlock& block, const TimeSeriesUse& use, const Korvella::SerieTable& rows) {
  int errors = 0;
  if (const auto fault = korv::text::seriesTimesOutOfOrder(use.file, use.boundary, rows)) {
    block.addError(*fault);
    ++errors;
  }
  // Without a start time this check is skipped, not failed.
  if (use.start)
    if (const auto fault = korv::text::seriesStartsAfterTheStart(use.file, use.boundary, rows, *use.start)) {
      block.addError(*fault);
      ++errors;
    }
  if (use.inflow)
    if (const auto warning = korv::text::negativeInflow(use.file, use.boundary, rows)) block.addWarning(*warning);
  // Only the first row is measured; an empty table is excluded before front() is read.
  if (!use.value.empty() && !rows.empty() && rows.front().size() > 2)
    block.addWarning("The series file '" + use.file + "' of the " + use.boundary + " holds " +
                     std::to_string(rows.front().size()) + " columns, but the boundary reads only the first two, time "
                     "and " + use.value + ", and leaves the others unread. Is its second column the " + use.value +
                     "? (A file of time, level and discharge would give the levels as discharges.)");
  // Warnings are not in this number, so a series with warnings alone returns 0.
  return errors;
}

}  // namespace KORVparse
