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
#pragma once

#include "KORVplane/output/KPOutputCommon.h"

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace KorvPlane {

class OutputSingleHistory : public OutputCommon {
public:
  OutputSingleHistory(Grid* grid, GridV* bedloadGrid, SedParameters* sedimentParameters,
                      double startTime, double interval, std::string prefix, bool combined,
                      int flushInterval);

  void writeIfDue(const OutputTime& time) override;
  // Opens the files and writes their headers.
  void initialize(const OutputTime& time) override;
  // Closes the files and writes the table of accumulated values.
  void finalize(const OutputTime& time) override;

  virtual std::string getItemLabel(std::size_t item) const = 0;
  virtual std::string getTypeLabel() const = 0;

private:
  std::unique_ptr<std::ofstream> openFile(const std::string& name, const std::string& failure) const;
  void writeHeader(std::ofstream& file, std::size_t firstItem, std::size_t endItem) const;
  void writeRow(std::ofstream& file, double t, std::size_t firstItem, std::size_t endItem) const;
  void writeTrackTable() const;

  bool combined_;
  int flushInterval_;
  int rowCount_ = 0;
  std::vector<std::unique_ptr<std::ofstream>> files_;
};

}  // namespace KorvPlane
