// OutputSingleHistory: time series of chosen quantities at chosen items, written as text with
// CR LF line ends: one "<prefix>_<item label>_th.dat" per item, or one
// "<prefix>_<type label>_combined_th.dat" for all items, a row per output time, and at the end
// "<prefix>_min_max_int_values.dat" with the accumulated values when any were requested.
//
//   #  Time[s]  	           depth 	      velocity_x 	
//   100 	       1.2345678 	     0.051234567 	
//
// Columns are 16 characters wide, followed by " \t"; numbers have 8 significant digits (the
// table of accumulated values 6). Every file name passes the process-wide registry, so a
// repeated output gets ".1". Records are flushed every flush interval (none: at closing).
//
// An output that sends to an external sub-domain (sendTo) writes no files: at every due call it
// sends one data packet per item and plain value (its first component), stamped with the time
// set by setNetworkCurrentRunTime and the hydraulic step, located by the item label and typed
// by the value label. It is neither initialized nor finalized and accumulates nothing.
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcoupling/DataPacket.h"
#include "KORVplane/output/KPOutputCommon.h"

#include <memory>
#include <string>
#include <vector>

namespace Korvella {
class NetworkCommunicator;
}

namespace KorvPlane {

class OutputSingleHistory : public OutputCommon {
public:
  OutputSingleHistory(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters,
                      double startTime, double interval, std::string prefix, bool combined,
                      int flushInterval);

  void writeIfDue(const OutputTime& time) override;
  // Opens the files and writes their headers; in a continued run a file of the name keeps its
  // rows up to the time continued from, and the run's follow.
  void initialize(const OutputTime& time) override;
  // Closes the files and writes the table of accumulated values.
  void finalize(const OutputTime& time) override;
  void setNetworkCurrentRunTime(double time) override { networkRunTime_ = time; }
  // Writes the rows held to the files, whatever the flush interval; a file that takes them no
  // more (a full disk) is an error naming it.
  void flushRows() override;

  // Sends the records to the external sub-domain of that name instead of writing files; a
  // name without connection is an error of the communicator.
  void sendTo(Korvella::NetworkCommunicator& communicator, const std::string& partner);

  virtual std::string getItemLabel(std::size_t item) const = 0;
  virtual std::string getTypeLabel() const = 0;

private:
  // The file of that name (one the registry gave out), opened for writing or going on with the
  // kept records; else the failure.
  std::unique_ptr<Korvella::CrLfFile> openFile(const std::string& name, const std::string& failure,
                                               Korvella::ContinuedFile* continued = nullptr,
                                               Korvella::OutputTextFile::Kind kind = Korvella::OutputTextFile::Kind::records) const;
  std::string header(std::size_t firstItem, std::size_t endItem) const;
  void writeRow(Korvella::CrLfFile& file, double t, std::size_t firstItem, std::size_t endItem) const;
  void writeTrackTable() const;
  void sendRecord(double t, double step);

  bool combined_;
  int flushInterval_;
  int rowCount_ = 0;
  std::vector<std::unique_ptr<Korvella::CrLfFile>> files_;
  std::vector<std::string> fileNames_;  // of files_, as opened
  std::vector<Korvella::ContinuedFile> continued_;  // the continued files, until the run's first row
  Korvella::NetworkCommunicator* communicator_ = nullptr;  // not owned; none: files
  int socket_ = -1;
  std::unique_ptr<Korvella::DataPacket> packet_;
  double networkRunTime_ = 0.0;
};

}  // namespace KorvPlane
