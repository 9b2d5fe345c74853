// BoundaryControlledSerie: the series that a controller hands to each boundary it manipulates
// (a weir crest, a gate, an inflow). A boundary holds it like a series read from a file and
// asks getValue (t, dt); the series has no rows: each request runs the controller's update
// step for that time (which does nothing when the controller has already stepped within 1e-5 s
// of it) and returns the value the controller has set.
//
// newValue_ holds {time of the last request, controlled value}: {0, start value} at first.
// The controller owns its series; the sub-domains' boundaries only borrow them and never
// delete them (the Domain deletes the sub-domains before the controllers). Every other
// operation of BoundarySerie is refused with an error (level 1).
#pragma once

#include "KORVcore/BoundarySerie.h"

namespace Korvella {

class Controller;

class BoundaryControlledSerie : public BoundarySerie {
public:
  BoundaryControlledSerie(Controller& controller, const double& startValue);

  double getValue(double t, double dt) override;

  // Entry index of newValue_ (0 time, 1 value); an index beyond it is a fatal assertion.
  double& getNewValue(std::size_t index);
  void setNewValue(const double& value, std::size_t index);
  // The controlled value (entry 1), without a new request.
  using BoundarySerie::getNewValue;

  double calculateSlope(double x) override;
  void addValues(double x, double y) override;
  void addValuesNoCheck(double x, double y) override;
  std::size_t getSize() const override;
  double getValueAtTime(double x) override;
  void printSerie(std::string name) override;
  double getMaxTime() const override;
  void checkBoundarySerie(const double& endTime) override;
  void addDoublePair(std::vector<double> row, bool check) override;
  void getIntervalValues(std::size_t& lower, std::size_t& upper, double x, double& x1, double& x2,
                         double& y1, double& y2) override;

private:
  Controller& controller_;
};

}  // namespace Korvella
