// OutputCommon: the parent of the outputs that write chosen quantities of chosen items (the
// histories). It turns the requested value list into value indices: "depth" asks for the value
// at each output time, "max[wse]", "min[wse]" and "integrate[depth]" for the maximum, minimum
// or time integral (trapezoidal) over the whole run, accumulated at every step. Every request
// makes its own column. The items, the quantities and their components come from the derived
// output.
//
// A booked rate (isBookedRate) is the rate of a volume that the output can also read summed since
// the run began, as the sediment balance books it step by step (the bed load over a boundary).
// A step's rate jumps where the step is short, and the records end the steps they fall in: a
// record gives the volume booked since the previous record over the time since, and the
// integral is the volume booked since the first accumulation; the extremes are the steps'.
//
// A step rate (isStepRate) is a flux that a step computes and moves its water (or sediment) by
// over the whole step, as the discharge over a boundary or a string: its integral books each
// step's value times the step's length, the volume that crossed. (The trapezoid over the steps'
// end values would take a step's flux for half of the next step: where the steps are cut to
// land on the output times and the outflow changes with their length, as on a steep chute with
// a history every 0.5 s, that made up to 1.4 % of the inflow.) A record still gives the last
// step's value.
#pragma once

#include "KORVplane/output/KPOutput2.h"

#include <functional>
#include <string>
#include <vector>

namespace KorvPlane {

// Splits a requested value "key[name]" (or a plain "name", key empty); an entry with "[" that
// does not end in "]" is an error.
void splitRequestedValue(const std::string& entry, std::string& key, std::string& name);

class OutputCommon : public Output2 {
public:
  using Output2::Output2;

  // Prepares the plain values and the accumulators; the first record is due at once.
  void initialize(const OutputTime& time) override;
  // The schedule, the accumulators and the booked volumes of the last record.
  std::vector<double> keptState() override;
  bool takeUpState(const std::vector<double>& state) override;

  virtual std::size_t getNumItems() const = 0;
  virtual void prepareValue(std::size_t value) = 0;
  virtual double getValue(std::size_t item, std::size_t value, std::size_t component) const = 0;
  virtual std::size_t getNumSubValues(std::size_t value) const = 0;
  virtual std::string getValueLabel(std::size_t value, std::size_t component) const = 0;
  virtual std::vector<std::string> getValueNames() const = 0;
  virtual int getColumnWidth() const { return 16; }
  virtual int getPrecision() const { return 8; }
  virtual bool isBookedRate(std::size_t) const { return false; }
  virtual bool isStepRate(std::size_t) const { return false; }
  // The volume of a booked rate since the run began.
  virtual double getBookedVolume(std::size_t, std::size_t, std::size_t) const { return 0.0; }

protected:
  // Parses the requested values; a name this output does not offer ("Value type 'depht' is
  // invalid!"), a key other than min, max and integrate, or a missing "]" is an error.
  void setValues(const std::vector<std::string>& values);
  // Calls `check` for every requested value, plain and accumulated (a value that the model
  // cannot give is refused there).
  void requireEach(const std::function<void(std::size_t)>& check) const;
  // Accumulates every tracked value at time t, where a step of length `step` ended; the first
  // call only takes the values.
  void updateTrackData(double t, double step);
  // What a record at time t gives of a plain value; markRecord(t) once the record is made.
  double getRecordValue(std::size_t item, std::size_t value, std::size_t component, double t) const;
  void markRecord(double t);

  enum class Track { Min, Max, Integrate };
  static const char* keyOf(Track track);

  std::vector<std::size_t> valueIdx_;       // plain values, in request order
  std::vector<std::size_t> trackValueIdx_;  // accumulated values, in request order
  std::vector<Track> trackKeys_;
  // Per accumulated value, per item and component (component + item * components): the
  // accumulated number, the previous value (integrals: of a booked rate the volume it started
  // from; of a step rate none is needed) and the time of the extreme.
  std::vector<std::vector<double>> trackData_;
  std::vector<std::vector<double>> trackPrevious_;
  std::vector<std::vector<double>> trackTimes_;
  double lastTime_ = 0.0;
  bool firstTrack_ = true;

private:
  // The number of values that keptState gives for the booked values' last record.
  std::size_t bookedRecordSize() const;
  // Whether the accumulator vv keeps previous values (all but the integrals of step rates).
  bool keepsPrevious(std::size_t vv) const;

  // The booked volumes at the last record, by value index, then component + item * components.
  std::vector<std::vector<double>> recordVolumes_;
  double recordTime_ = 0.0;
  bool recorded_ = false;
};

}  // namespace KorvPlane
