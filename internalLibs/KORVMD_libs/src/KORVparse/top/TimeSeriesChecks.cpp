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
  if (use.start)
    if (const auto fault = korv::text::seriesStartsAfterTheStart(use.file, use.boundary, rows, *use.start)) {
      block.addError(*fault);
      ++errors;
    }
  if (use.inflow)
    if (const auto warning = korv::text::negativeInflow(use.file, use.boundary, rows)) block.addWarning(*warning);
  return errors;
}

}  // namespace KORVparse
