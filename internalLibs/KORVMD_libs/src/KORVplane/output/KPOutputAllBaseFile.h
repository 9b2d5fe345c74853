// OutputAllBaseFile: the whole-domain outputs written to files (OutputAllAscii "ascii",
// OutputVTKfile "vtk", OutputSMS2 "sms", OutputShape "shape", OutputTecplot "tecplot"; create
// picks one by the block's format). Each writes on a thread of its own while the simulation goes on:
//
//   writeIfDue (the step's thread)   when a record is due or values accumulate: waits for the
//                                    previous batch (its failure is raised here), takes the
//                                    values of this time (OutputAllBase::takeValues) and starts
//                                    the writer on them
//   run (the writer's thread)        converts them, writes the record when the time was due,
//                                    accumulates the min/max/integrate values
//   finalize                         waits for the last batch, closes the files, writes the
//                                    accumulated values
//
// So one batch per output is in flight, the simulation waits for a writer only when it has the
// next batch for it, and a failing writer (a file that cannot be opened or written) stops the run
// with its message at its next hand-over or at finalize. A step at which no record is due hands
// over only the accumulated values; without any, nothing.
//
// A format implements openOutput (when there are plain values; files and headers; in a continued
// run, continuedFrom_ set, it goes on with the files of its names, Korvella::ContinuedFile), beginStep
// and writeValues (one due time), closeOutput and writeTracks (when there are accumulated
// values); they run on the writer's thread except openOutput, closeOutput and writeTracks. Its
// destructor waits for the writer (joinQuietly) before its members go.
#pragma once

#include "KORVcore/KorvThread.h"
#include "KORVplane/output/KPOutputAllBase.h"

#include <memory>
#include <optional>
#include <string>

namespace KorvPlane {

// The format options of a whole-domain file output.
struct OutputAllFormat {
  std::string name;               // "ascii", "vtk", "sms", "shape" or "tecplot" (exactly)
  bool idsInsteadCoords = false;  // ascii: mesh-file numbers instead of coordinates
  bool splitFile = false;         // vtk, tecplot: one file per value
  bool binary = false;            // tecplot: TecIO binary files
  double referenceJulianDate = 2433282.5;  // sms: RT_JULIAN
};

class OutputAllBaseFile : public OutputAllBase, public Korvella::KorvThread {
public:
  // Another format name is an error.
  static std::unique_ptr<OutputAllBaseFile> create(const OutputAllFormat& format, const OutputAllSetup& setup);

  using OutputAllBase::OutputAllBase;

  void initialize(const OutputTime& time) override;
  void writeIfDue(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;
  void run() override;
  // After the batch in flight, which accumulates.
  std::vector<double> keptState() override;
  // The batch in flight written (each format flushes its records), before a restart takes the
  // state of its time.
  void flushRows() override { join(); }

protected:
  virtual void openOutput() {}
  virtual void beginStep() {}
  virtual void writeValues() = 0;
  virtual void closeOutput() {}
  virtual void writeTracks() {}

  // The time of the values being written [s].
  double dataTime_ = 0.0;
  // In a continued run, the time it continues from (OutputTime::continuedFrom).
  std::optional<double> continuedFrom_;

private:
  bool batchDue_ = false;  // the batch is a record, not only accumulated values
  double dataStep_ = 0.0;  // the step that ended at dataTime_ [s]
};

}  // namespace KorvPlane
