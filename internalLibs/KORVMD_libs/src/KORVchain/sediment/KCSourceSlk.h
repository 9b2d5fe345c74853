// Lateral bed-load sources of a river chain: material that enters or leaves the bed of one
// element beside the river (EXTERNAL_SOURCE blocks of the MORPHOLOGY SOURCE block). The
// bed-load calculus asks the source of an element for the volume rate of every grain class
// each sediment step (class 0 first) and keeps the integrated volume; the sources that print
// their volumes write it to a text file at the chain's output interval.
//
//   DischargeSource        a series of solid volume rate [m3/s] split by a mixture; a sink
//                          takes at most what the bed holds (type code 0)
//   BedLoadFunctionSource  Qb(Q) of the lateral hydraulic source at its cross section, split
//                          by a mixture; writes time and Q to "<section>Source.txt" (code 4)
#pragma once

#include "KORVchain/outputs/KCCountedLines.h"
#include "KORVchain/sediment/KCSedimentSource.h"

#include <string>
#include <vector>

namespace Korvella {
class BoundarySerie;
class GrainMixture;
}  // namespace Korvella

namespace KorvChain {

class LateralSourceTime;

class SourceSlk : public SedimentSource {
public:
  enum Type { Discharge = 0, Dredge = 1, BedLoadFunction = 4 };
  virtual int getType() const = 0;
  // One line of the clock and the integrated volume when the output interval has passed.
  virtual void writeVolumes();
  // Added by the bed-load calculus: the step's volume [m3] (solid, positive into the bed).
  void addVolume(double volume) { volume_ += volume; }
  double getVolume() const { return volume_; }
  // What a continued run takes up: the volume, the clock and the last output time (a dredge
  // adds its spell); such a list back, false when it does not read so.
  virtual std::vector<double> keptState() const { return {volume_, clock_, lastOutput_}; }
  virtual bool takeUpState(const std::vector<double>& state);

protected:
  double volume_ = 0.0;
  CountedLines file_;  // its lines flushed and checked, continued by their count
  double clock_ = 0.0;       // advanced by the source each sediment step [s]
  double lastOutput_ = 0.0;  // [s]
  double interval_ = 0.0;    // [s]
};

// Settings shared by the volume-writing sources.
struct SourceClock {
  double startTime = 0.0;
  double outputInterval = 0.0;
  // How their files open: the region's opener, which continues them in a continued run
  // (CountedLines.h); none: written anew.
  CountedLines::Opener openFile;
};

// Opens the volume file of a source in the working directory with "Time [s]" in 20 characters
// and the header in width, through the clock's opener; a name with '/', '\' or '..' is refused.
void openVolumeFile(CountedLines& file, const std::string& name, const std::string& header, int width,
                    const SourceClock& clock);

class DischargeSource : public SourceSlk {
public:
  // The volume file "source_sediment_discharge_<section>.txt" only with printVolumes.
  DischargeSource(const Korvella::BoundarySerie* serie, const Korvella::GrainMixture* mixture,
                  const SedParameters& parameters, bool erodeBelowFixedBed,
                  const SourceClock& clock, const std::string& sectionName, bool printVolumes);
  int getType() const override { return Discharge; }
  double getSource(std::size_t classIndex, double perClassValue, Element& element, double dt,
                   double phi, bool flag) override;

protected:
  const Korvella::BoundarySerie* serie_;
  const Korvella::GrainMixture* mixture_;

private:
  const SedParameters& parameters_;
  bool erodeBelowFixedBed_;
};

class BedLoadFunctionSource : public SourceSlk {
public:
  // function: Qb over Q; lateralSource: the hydraulic lateral source of the element, whose
  // discharge series (a coupled source's comes with its coupling) is read at every step.
  BedLoadFunctionSource(Korvella::BoundarySerie* function, const Korvella::GrainMixture* mixture,
                        const LateralSourceTime* lateralSource,
                        const SourceClock& clock, const std::string& sectionName);
  int getType() const override { return BedLoadFunction; }
  double getSource(std::size_t classIndex, double perClassValue, Element& element, double dt,
                   double phi, bool flag) override;
  // Its file holds the discharges, written with the rates.
  void writeVolumes() override {}

private:
  Korvella::BoundarySerie* function_;
  const Korvella::GrainMixture* mixture_;
  const LateralSourceTime* lateralSource_;
};

}  // namespace KorvChain
