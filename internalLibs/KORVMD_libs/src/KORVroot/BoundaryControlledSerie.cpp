/*
 * Lets a boundary read a controller's output through the ordinary series interface. A value
 * request first makes the controller step and then reads the stored entry, so the boundary sees
 * the result of that step. The operations that presume tabulated rows have no meaning here and go
 * through refuse, which reports the operation's name.
 */
#include "KORVroot/BoundaryControlledSerie.h"

#include "KORVroot/Controller.h"

#include "KORVcore/MessageReporter.h"
#include "KorvException.h"

namespace Korvella {

namespace {

void refuse(const std::string& operation) {
  getMessageReporter().report(
      1, "Error in BoundarySeries (internal error).\n" + operation +
             " is not available\nThe call to the respective function is senseless within the "
             "controlled series class.");
}

}  // namespace

BoundaryControlledSerie::BoundaryControlledSerie(Controller& controller, const double& startValue)
    : BoundarySerie(true), controller_(controller) {
  // Both entries exist from the start, so index 1 is valid before any controller step.
  newValue_ = {0.0, startValue};
}

double BoundaryControlledSerie::getValue(double t, double dt) {
  newValue_[0] = t;
  // The update must precede the read below; otherwise the boundary would receive the value of the
  // preceding step.
  controller_.update(t, dt);
  return getNewValue(1);
}

// Returns a reference into newValue_, so assigning through it changes the value the boundary reads
// next.
double& BoundaryControlledSerie::getNewValue(std::size_t index) {
  KORV_ASSERT(newValue_.size() > index, "KORVroot/BoundaryControlledSerie",
              "newValue_.size() > idx");
  return newValue_[index];
}

void BoundaryControlledSerie::setNewValue(const double& value, std::size_t index) {
  KORV_ASSERT(index < newValue_.size(), "KORVroot/BoundaryControlledSerie",
              "idx < newValue_.size()");
  newValue_[index] = value;
}

double BoundaryControlledSerie::calculateSlope(double) {
  refuse("calculateSlope");
  // A placeholder that satisfies the return type should the report return; it is not a computed
  // slope. The zeros of the other refused queries are the same.
  return 0.0;
}

void BoundaryControlledSerie::addValues(double, double) { refuse("addValues"); }

void BoundaryControlledSerie::addValuesNoCheck(double, double) { refuse("addValuesNoCheck"); }

std::size_t BoundaryControlledSerie::getSize() const {
  refuse("getSize");
  return 0;
}

double BoundaryControlledSerie::getValueAtTime(double) {
  refuse("getValueAtTime");
  return 0.0;
}

void BoundaryControlledSerie::printSerie(std::string) { refuse("printSerie"); }

double BoundaryControlledSerie::getMaxTime() const {
  refuse("getMaxTime");
  return 0.0;
}

void BoundaryControlledSerie::checkBoundarySerie(const double&) { refuse("checkBoundarySerie"); }

void BoundaryControlledSerie::addDoublePair(std::vector<double>, bool) {
  refuse("addDoublePair");
}

void BoundaryControlledSerie::getIntervalValues(std::size_t&, std::size_t&, double, double&,
                                                double&, double&, double&) {
  refuse("getIntervalValues");
}

}  // namespace Korvella
