/*
 * Declares the tags that read the settings for slope failures along a 1D chain, with the range
 * each number has to keep. Both constructors run resetMembers and then defineTags, so the members
 * hold their start values before tags are bound to them. The constructor of the definition passes
 * the keyword and the flags for optional and single, the actual one a logical master instead. The
 * block adds no validate of its own, so these ranges are the only limits set here.
 */
#include "KORVparse/chain/IRGravitationalTransport1d.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// For each bound the flags say whether it exists and whether it is included: 0 and 89.9 are
// accepted, 90 is not, as the tangent has no value there.
ValueRange<double> belowRightAngle() { return makeRealRange(true, true, 0.0, true, false, 90.0); }
ValueRange<int> notNegative() { return makeIntRange(true, true, 0, false, false, 0); }

}  // namespace

IRGravitationalTransport1d::IRGravitationalTransport1d(InputBlock* logicalParent)
    : InputBlock("GRAVITATIONAL_TRANSPORT", logicalParent, false, false) {
  resetMembers();
  defineTags();
}

IRGravitationalTransport1d::IRGravitationalTransport1d(InputBlock* logicalMaster,
                                                       InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
}

// The numbers have no initialisers in the class, so both constructors depend on this call. The
// same texts appear as defaults in defineTags and have to change together with them.
void IRGravitationalTransport1d::resetMembers() {
  failureAngle = KORVtools::toDouble("30.0");
  thresholdAngle = KORVtools::toDouble("0.1");
  maxIterations = KORVtools::toInt("10");
  cycleStep = KORVtools::toInt("0");
}

std::string IRGravitationalTransport1d::getShortDescription() const {
  return "The GRAVITATIONAL_TRANSPORT block for morphology in 1D deals with transport due to "
         "longitudinal slope failures. Use this block to enable slope failures in cases slopes "
         "between elements within the domain. This approach bases on a failure-angle which "
         "determine when a slope failure takes place.";
}

std::string IRGravitationalTransport1d::getExample() const {
  return "GRAVITATIONAL_TRANSPORT\n{\n   failure_angle = 30\n   threshold_angle = 0.1\n"
         "   max_iterations = 20\n   cycle_step = 1\n}\n";
}

std::unique_ptr<InputBlock> IRGravitationalTransport1d::createActual(InputBlock* actualParent) {
  return makeActual<IRGravitationalTransport1d>(actualParent);
}

void IRGravitationalTransport1d::defineTags() {
  addLogicalTag(realTag("failure_angle",
                        "Critical failure angle: a slope between two elements that is steeper "
                        "fails and is brought back to this angle.",
                        "", "30.0", this, &failureAngle, "[Degree]", belowRightAngle(),
                        Presence::Mandatory));
  // With 30 and 0.1 degrees the limit is 0.5774 + 0.0017 = 0.5791, a slope of just under 30.1
  // degrees.
  addLogicalTag(realTag("threshold_angle",
                        "Margin above the failure angle: a slope fails only when its tangent "
                        "exceeds tan(failure_angle) + tan(threshold_angle), which keeps the "
                        "iterations from chasing very small excesses.",
                        "0.1", "0.1", this, &thresholdAngle, "[Degree]", belowRightAngle()));
  // A value of 4 leaves out four steps and computes on the fifth. The range keeps the period
  // cycleStep + 1 at 1 or more.
  addLogicalTag(integerTag("cycle_step",
                           "Number of sediment steps between two gravitational transport "
                           "computations; 0 computes it in every step.",
                           "5", "0", this, &cycleStep, notNegative()));
  addLogicalTag(integerTag("max_iterations",
                           "Largest number of sweeps in one gravitational transport computation; "
                           "0 disables the sweeps.",
                           "10", "10", this, &maxIterations, notNegative()));
}

}  // namespace KORVparse
