/*
 * Chooses the class for a format and drives its batches between the step's thread and the
 * writer's. The caches, the batch's time and flags and the accumulated data are shared by both
 * threads without a lock here; instead, the step's side calls join before it touches them. A new
 * method that reads or changes them from the step's side has to do the same.
 */
#include "KORVplane/output/KPOutputAllBaseFile.h"

#include "KORVplane/output/KPOutputAllAscii.h"
#include "KORVplane/output/KPOutputSMS2.h"
#include "KORVplane/output/KPOutputShape.h"
#include "KORVplane/output/KPOutputTecplot.h"
#include "KORVplane/output/KPOutputVTKfile.h"
#include "KorvException.h"

namespace KorvPlane {

std::unique_ptr<OutputAllBaseFile> OutputAllBaseFile::create(const OutputAllFormat& format,
                                                             const OutputAllSetup& setup) {
  if (format.name == "ascii") return std::make_unique<OutputAllAscii>(setup, format.idsInsteadCoords);
  if (format.name == "vtk") return std::make_unique<OutputVTKfile>(setup, format.splitFile);
  if (format.name == "sms") return std::make_unique<OutputSMS2>(setup, format.referenceJulianDate);
  if (format.name == "shape") return std::make_unique<OutputShape>(setup);
  if (format.name == "tecplot") return std::make_unique<OutputTecplot>(setup, format.binary, format.splitFile);
  korv::fail("unknown output format: \"" + format.name + "\"");
}

void OutputAllBaseFile::initialize(const OutputTime& time) {
  OutputCommon::initialize(time);
  // Has to be set before openOutput, which decides by it whether to go on with existing files.
  continuedFrom_ = time.continuedFrom;
  if (!valueIdx_.empty()) openOutput();
}

// A step with nothing to hand over does not wait for the writer: a record due every n steps may
// take n steps to write.
void OutputAllBaseFile::writeIfDue(const OutputTime& time) {
  // Asked at every step, before the early return, so that the schedule is followed even when
  // nothing is handed over.
  const bool due = takeDue(time.time);
  const std::vector<std::size_t>& list = due ? neededValueIdx_ : trackOnlyIdx_;
  if (list.empty()) return;
  join();
  batchDue_ = due;
  takeValues(list);
  dataTime_ = time.time;
  dataStep_ = time.step;
  start();
}

void OutputAllBaseFile::run() {
  convertValues(batchDue_ ? neededValueIdx_ : trackOnlyIdx_);
  if (batchDue_ && !valueIdx_.empty()) {
    beginStep();
    writeValues();
  }
  // Runs for every batch, due or not, and after the conversion, because it accumulates values at
  // the output locations.
  updateTrackData(dataTime_, dataStep_);
}

std::vector<double> OutputAllBaseFile::keptState() {
  join();
  return OutputCommon::keptState();
}

void OutputAllBaseFile::finalize(const OutputTime&) {
  join();
  // Closed before writeTracks, since a format may use the same stream for both tables, as
  // OutputAllAscii does.
  closeOutput();
  if (!trackValueIdx_.empty()) writeTracks();
}

}  // namespace KorvPlane
