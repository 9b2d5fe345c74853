/*
 * Defines the GRAVITATIONAL_TRANSPORT block: its tags, the members their values go to, its help
 * texts and its own consistency check. Each object, logical or actual, runs defineTags and then
 * resetMembers in its constructor, so its tags are tied to its own members. validate afterwards
 * compares the filled lists with each other, which a single tag cannot do. The three failure angle
 * lists run parallel to index: the entry at position k of each belongs to the material index at
 * position k.
 */
#include "KORVparse/plane/IRGravitationalTransport.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

namespace KORVparse {

namespace {

// These texts serve both as arguments of the tags and, for several members, as the source of the
// start values in resetMembers, so one change reaches both places. They are built during static
// initialisation; a static object in another source file must not construct this block, since
// these strings might not exist yet.
const std::string all = "all";
const std::string maxDeltaZ = "0.001";
const std::string maxIterations = "10";
const std::string noCycle = "0";
const std::string no = "no";
const std::string fullyWetted = "fully_wetted";
const std::string minChangedVolume = "0.01";
const std::string degree = "[Degree]";

}  // namespace

IRGravitationalTransport::IRGravitationalTransport(InputBlock* logicalParent)
    : InputBlock("GRAVITATIONAL_TRANSPORT", logicalParent, false, false) {
  defineTags();
  resetMembers();
}

IRGravitationalTransport::IRGravitationalTransport(InputBlock* logicalMaster,
                                                   InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The tags of the logical master cannot be reused here: defineTags passes this and the addresses
  // of members, which differ for each object.
  defineTags();
  resetMembers();
}

void IRGravitationalTransport::resetMembers() {
  // The numbers are converted from the same texts that defineTags gives to the tags, so "0",
  // "0.001" and "10" become 0, 0.001 and 10 without a second set of constants.
  cycle_step = KORVtools::toInt(noCycle);
  angle_failure_deposited.clear();
  angle_failure_wetted.clear();
  angle_failure_dry.clear();
  max_delta_z = KORVtools::toDouble(maxDeltaZ);
  gravity_transport_on_cells = all;
  max_iterations = KORVtools::toInt(maxIterations);
  only_subsurface_angle = no;
  index.clear();
}

std::string IRGravitationalTransport::getShortDescription() const {
  return "This block deals with transport due to slope failures in 2D morphology."
         "It enables slope failures where elements are steep."
         "The approach rests on failure angles that decide when a slope fails.";
}

std::string IRGravitationalTransport::getExample() const {
  // The example has to satisfy validate: index has two entries, and so does each of the three
  // angle lists. The unit may stand behind the last value because the parser removes comments.
  return "GRAVITATIONAL_TRANSPORT\n"
         "{\n"
         "    index = ( 1 2 ) \n"
         "    angle_failure_dry = ( 60.0 60.0 ) \n"
         "    angle_failure_wetted = ( 30.0 30.0 ) \n"
         "    angle_failure_deposited = ( 10.0 10.0 ) \n"
         "    max_iterations = 20 \n"
         "    cycle_step = 1 \n"
         "    min_changed_volume = 0.001 // [m3]\n"
         "}\n";
}

int IRGravitationalTransport::validate() {
  const int inherited = InputBlock::validate();
  // With errors already found by the base class the lists may be incomplete, and comparing their
  // lengths would only add follow-on messages.
  if (inherited > 0) return inherited;
  // Without an index there is nothing to compare the angles with, so no error is counted here,
  // even if angles were given.
  if (index.empty()) return 0;
  int errors = 0;
  // Adds one message and one count for each list that differs in length. For index ( 1 2 ), a dry
  // list ( 60.0 ) and two entries in both other lists, validate returns 1; if all three differ it
  // returns 3, so one run shows the user every mismatch.
  const auto checkCount = [this, &errors](const std::vector<double>& angles,
                                          const std::string& tag) {
    if (angles.size() == index.size()) return;
    addError("Number of entries in 'index' and '" + tag +
             "' do not match in GRAVITATIONAL_TRANSPORT block for MORPHOLOGY.");
    ++errors;
  };
  checkCount(angle_failure_deposited, "angle_failure_deposited");
  checkCount(angle_failure_dry, "angle_failure_dry");
  checkCount(angle_failure_wetted, "angle_failure_wetted");
  return errors;
}

std::unique_ptr<InputBlock> IRGravitationalTransport::createActual(InputBlock* actualParent) {
  // The template argument decides the class of the new block, so a block class modelled on this
  // one has to name itself here.
  return makeActual<IRGravitationalTransport>(actualParent);
}

void IRGravitationalTransport::defineTags() {
  // Each list tag stands alone and accepts its own number of entries; that the angle lists match
  // index in length is enforced only in validate. A further list per material needs a checkCount
  // call there as well.
  addLogicalTag(integerListTag("index",
                               "Material indices of the elements subject to gravitational "
                               "transport; at least one must be given, and the failure angles "
                               "are given separately for each index.",
                               this, &index, {}, Presence::Mandatory));
  addLogicalTag(realListTag("angle_failure_dry",
                            "Angle whose excess makes any element fail: the largest possible "
                            "slope angle, which can exceed the angle of repose because of "
                            "negative pore pressures. Partially saturated elements (river banks, "
                            "reservoir dams) get an angle between this one and "
                            "'angle_failure_wetted' after their saturation.",
                            this, &angle_failure_dry, degree, 0, Presence::Mandatory));
  addLogicalTag(realListTag("angle_failure_wetted",
                            "Failure angle of wetted or completely dry elements; it should be "
                            "close to the angle of repose.",
                            this, &angle_failure_wetted, degree, 0, Presence::Mandatory));
  addLogicalTag(realListTag("angle_failure_deposited",
                            "Failure angle of material deposited after transport or a slope "
                            "failure; it may be smaller than the angle of repose, for instance "
                            "to let material slide on after a collapse in dam-breach "
                            "modelling.",
                            this, &angle_failure_deposited, degree, 0, Presence::Mandatory));
  // The choices are spelled with blanks here but with underscores in angle_wetted_criterion. The
  // members hold the text itself, so code that compares them has to use the spelling of the tag
  // concerned.
  addLogicalTag(textTag("gravity_transport_on_cells",
                        "Cells on which gravitational transport acts: 'all'; 'fully wetted', "
                        "cells whose nodes all lie below the water surface; 'partially wetted', "
                        "cells whose midpoint lies below the water surface.",
                        all, all, this, &gravity_transport_on_cells,
                        {"all", "fully wetted", "partially wetted"}));
  // Zero is excluded by this range, whereas min_changed_volume and stabilization_height below
  // accept it.
  addLogicalTag(realTag("max_delta_z",
                        "Deposition height beyond which the deposited-material angle applies; "
                        "usually needs no change.",
                        maxDeltaZ, maxDeltaZ, this, &max_delta_z, "[m]", positiveRealRange()));
  // The range starts at 0 inclusive and has no upper limit; its last 0 is a filler. The value 0
  // has to stay allowed because noCycle, the text resetMembers also reads, is "0".
  addLogicalTag(integerTag("cycle_step",
                           "Number of cycles of the sediment routine between two computations of "
                           "gravitational transport: 5 computes after every fifth cycle; 0 and 1 "
                           "compute at every cycle.",
                           "5", noCycle, this, &cycle_step,
                           makeIntRange(true, true, 0, false, false, 0)));
  addLogicalTag(realTag("min_changed_volume",
                        "Abort criterion: the iteration of a time step stops once the summed "
                        "change of transported volume falls below this value.",
                        minChangedVolume, minChangedVolume, this, &min_changed_volume, "[m3]",
                        notNegativeRealRange()));
  addLogicalTag(integerTag("max_iterations",
                           "Abort criterion: the largest number of iterations; more iterations "
                           "make a slope fail faster.",
                           maxIterations, maxIterations, this, &max_iterations,
                           makeIntRange(true, true, 0, false, false, 0)));
  addLogicalTag(textTag("angle_wetted_criterion",
                        "Which cells get the wetted angle: 'fully_wetted', cells whose nodes all "
                        "lie below the water surface; 'partially_wetted', cells with at least "
                        "their centre below it (recommended for dam-break simulations).",
                        fullyWetted, fullyWetted, this, &angle_wetted_criterion,
                        {"fully_wetted", "partially_wetted"}));
  addLogicalTag(
      textTag("only_subsurface_angle", "", no, no, this, &only_subsurface_angle, {"yes", "no"}));
  // The member receives the word "yes" or "no" as text, not a bool, so a test of it has to compare
  // strings.
  addLogicalTag(textTag("check_hydrostatic_stabilization", "", no, no, this,
                        &check_hydrostatic_stabilization, {"yes", "no"}));
  addLogicalTag(realTag("stabilization_height", "", "0.00", "0.00", this, &stabilization_height,
                        "[m]", notNegativeRealRange()));
}

}  // namespace KORVparse
