// OutputSMS2: the whole-domain output of format "sms": SMS ASCII data sets, one file per
// component of every plain value ("<prefix>_nds_depth.sol", "<prefix>_els_susp_grain_conc_0.sol")
// and one per vector ("<prefix>_els_velocity.sol"), each a header and one "TS 0" block per output
// time. Before each block the file steps back over its closing "ENDDS", so a file always ends in
// one "ENDDS" and can be read while the run goes on. A continued run goes on with the data sets of
// its names (Korvella::ContinuedFile: the header and the blocks up to the restart's time kept,
// closed by "ENDDS" again). Data lines run over the mesh-file numbers
// 1 to the largest (ND, NC of the header): a number no node or element carries gets a filler
// line, whatever order the mesh lists them in. An element_centered output also writes the
// element centres as "<prefix>_element_geometry.2dm". At the end every accumulated value gives
// "<stem>_<label>_<key>.sol" and "<stem>_<label>_<key>time.sol" (its times).
//
// Times in the blocks have 12 digits after the point, values 5 (scientific); the accumulated
// files are written in fixed notation with 6. Lines end in CR LF; a file that cannot be opened
// is an error naming it.
#pragma once

#include "KORVcore/ContinuedFile.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVplane/output/KPOutputAllBaseFile.h"

#include <memory>
#include <optional>
#include <vector>

namespace KorvPlane {

class OutputSMS2 : public OutputAllBaseFile {
public:
  // referenceJulianDate: the OUTPUT block's reference_time as a Julian date.
  OutputSMS2(const OutputAllSetup& setup, double referenceJulianDate);
  ~OutputSMS2() override { joinQuietly(); }

protected:
  void openOutput() override;
  void beginStep() override;
  void writeValues() override;
  void closeOutput() override;
  void writeTracks() override;

private:
  // A data set file with its header; continued: a data set of the main files goes on with the
  // file of its name.
  std::unique_ptr<Korvella::CrLfFile> openDataSet(const std::string& name, bool vector,
                                                  const std::string& dataSetName, bool continued = false);
  void writeGeometry() const;
  // The lines of numbers 1 to the largest: the location's `line`, else `filler`.
  template <class Line> void writeLines(Korvella::CrLfFile& file, const char* filler, Line line) const;
  std::string stem() const { return prefix_ + (nodeCentered_ ? "_nds" : "_els"); }

  std::vector<std::unique_ptr<Korvella::CrLfFile>> dataSetFiles_;
  std::vector<std::optional<Korvella::ContinuedFile>> continued_;  // per data set, until its first block
  std::vector<int> locationOfNumber_;  // per mesh-file number: the output location, -1 for none
  double referenceJulianDate_;
};

}  // namespace KorvPlane
