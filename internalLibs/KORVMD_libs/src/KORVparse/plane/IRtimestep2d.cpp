/*
 * Describes the time control of the 2D plane as tags bound to members, and checks the result once
 * it is read. Both constructors first give the members their defaults and then define the tags,
 * which are handed the addresses of those members. The tags for the cycle step, its file and the
 * depth behind the wave celerity depend on the value of another tag. validate adds one check that
 * spans two tags, for dynamic cycles.
 */
#include "KORVparse/plane/IRtimestep2d.h"

#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// Defaults are kept as text because the tag makers take text; resetMembers converts the same
// constants, so member and tag start from one value. 'one' serves CFL, initial_time_step and
// cycle_step together, so a new default for one of them needs its own constant.
const std::string one = "1.0";
const std::string zero = "0.0";
const std::string maximumTimeStep = "100.0";
const std::string off = "off";

// A tag in use while the condition tag has the one value; never reported missing.
std::unique_ptr<InputTag> whileTagIs(std::unique_ptr<InputTag> tag, const std::string& condition,
                                     const std::string& value) {
  // The tag is moved on, so its ownership passes to the wrapper. The value has to match a text
  // that the condition tag allows, such as 'on' for ignore_wave_celerity.
  return requiredIf(std::move(tag), condition, {value});
}

}  // namespace

IRtimestep2d::IRtimestep2d(InputBlock* logicalParent)
    : InputBlock("TIMESTEP", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRtimestep2d::IRtimestep2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // The numeric members without an initializer hold no defined value until this call. defineTags
  // is called from this class because a base class constructor would not reach the override.
  resetMembers();
  defineTags();
}

void IRtimestep2d::resetMembers() {
  using KORVtools::toDouble;
  // This comes from the number in the header, while the CFL tag uses the text 'one'; both are 1.0
  // and have to change together. start_time_ is not reset here, as its initializer in the class
  // gives -1.0.
  CFL_ = defaultCFL;
  total_run_time_ = toDouble(zero);
  initial_time_step_ = toDouble(one);
  minimum_time_step_ = toDouble(defaults::minimumTimeStep);
  maximum_time_step_ = toDouble(maximumTimeStep);
  ignore_wave_celerity_ = off;
  maximum_waterdepth_ = toDouble(zero);
  morph_cycle_ = off;
  cycle_step_ = toDouble(one);
  cycle_step_file_ = defaults::cycleStepFile;
  cycle_step_series_.clear();
}

std::string IRtimestep2d::getShortDescription() const {
  return "The TIMESTEP block is used to specify numerical parameters related to the time and "
         "timestep for the simulation, as time step, total run time, CFL number etc.";
}

std::string IRtimestep2d::getLongDescription() const {
  return "Only the total_run_time has to be defined; all other tags have defaults. Changing "
         "these parameters leads either to faster and more stable simulations or, in the worst "
         "case, to a collapse of the simulation. The CFL number is the parameter changed most "
         "often.";
}

std::string IRtimestep2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   [...]\n"
         "   TIMESTEP\n"
         "   {\n"
         "      CFL = 1.0\n"
         "      initial_time_step = 0.01\n"
         "      minimum_time_step = 0.0001\n"
         "      total_run_time = 3600.0\n"
         "      start_time = 0.0\n"
         "      // the simulation starts at t = 0.0 s\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRtimestep2d::validate() {
  const int errors = InputBlock::validate();
  if (errors > 0) return errors;
  // The default file name stands for 'not given': with morph_cycle = dynamic and no
  // cycle_step_file, the member equals defaults::cycleStepFile and the block fails with one error.
  // A file that really bears that name is refused too. With 'off' or 'constant' the name is not
  // looked at.
  if (morph_cycle_ == "dynamic" &&
      (cycle_step_file_.empty() || cycle_step_file_ == defaults::cycleStepFile)) {
    addError("A 'filename' must be defined for a morph cycle with dynamic cycle steps in time. ");
    return 1;
  }
  return 0;
}

std::unique_ptr<InputBlock> IRtimestep2d::createActual(InputBlock* actualParent) {
  return makeActual<IRtimestep2d>(actualParent);
}

void IRtimestep2d::defineTags() {
  addLogicalTag(realTag("CFL",
                        "Courant-Friedrichs-Lewy number that scales the time step: smaller "
                        "values give smaller steps. A cell never takes a longer step than the "
                        "one at which the explicit scheme stays stable on it, its stable "
                        "Courant number (on still water 0.45 on squares, 0.6 on equilateral "
                        "triangles, about 0.75 on right-angled ones, up to 0.9 on flat ones): a "
                        "larger CFL is used as that, and the set-up warns. The default lies "
                        "above all of them: each cell takes its stable step.",
                        one, one, this, &CFL_, "[-]",
                        makeRealRange(true, false, 0.0, true, true, 2.0)));
  addLogicalTag(realTag("minimum_time_step",
                        "Only a warning threshold: the simulation warns on the console when its "
                        "time step falls below this value; the step itself is not changed.",
                        defaults::minimumTimeStep, defaults::minimumTimeStep, this,
                        &minimum_time_step_, "[s]", positiveRealRange()));
  addLogicalTag(realTag("maximum_time_step", "The time step never exceeds this value.",
                        maximumTimeStep, maximumTimeStep, this, &maximum_time_step_, "[s]",
                        positiveRealRange()));
  addLogicalTag(realTag("initial_time_step",
                        "Time step used while the CFL criterion does not apply (no flow, e.g. "
                        "a dry start): large enough to wet some dry cells, small enough for "
                        "accuracy.",
                        one, one, this, &initial_time_step_, "[s]", positiveRealRange()));
  // An end time, not a duration: with start_time = 600 and total_run_time = 3600 the run covers
  // 3000 s. The tag is mandatory, so 0.0 is no more than a starting value.
  addLogicalTag(realTag("total_run_time",
                        "Simulation time at which the run stops and all output is written. With "
                        "a later start the computed span is this time minus the start time.",
                        "", zero, this, &total_run_time_, "[s]", positiveRealRange(),
                        Presence::Mandatory));
  // No range is passed, unlike for the other times, because a negative value has a meaning of its
  // own here.
  addLogicalTag(realTag("start_time",
                        "Time at which the simulation starts. A negative value (the default) "
                        "means the restart time of initial conditions that continue from a "
                        "restart file, else 0.0 s.",
                        "-1.0", "-1.0", this, &start_time_, "[s]"));
  addLogicalTag(textTag("ignore_wave_celerity",
                        "'on': the time step follows the CFL condition without the local wave "
                        "celerity c = sqrt(g*h), which helps in deep still water such as a river "
                        "entering a lake, and may cause instabilities.",
                        off, off, this, &ignore_wave_celerity_, {"off", "on"}));
  // By c = sqrt(g*h) with g = 9.81, a depth of 2 m gives about 4.4 m/s, while the default 0.0
  // gives no wave celerity at all.
  addLogicalTag(
      whileTagIs(realTag("maximum_waterdepth",
                         "Depth from which the wave celerity is computed while "
                         "ignore_wave_celerity is 'on'. Give a value other than 0.0: "
                         "the expected depth of the flowing part.",
                         zero, zero, this, &maximum_waterdepth_, "[m]", notNegativeRealRange()),
                 "ignore_wave_celerity", "on"));
  // 'constant' and 'dynamic' are repeated as conditions of the two tags below, and 'dynamic' in
  // validate, so a renamed value has to change in each place.
  addLogicalTag(textTag("morph_cycle",
                        "Cycling of the hydraulics within a morphological computation: the "
                        "hydraulics are recomputed only after a number of sediment steps, "
                        "'constant' or given over time ('dynamic'). Without a MORPHOLOGY block "
                        "it has no effect. The flow is taken as steady over a cycle: the steps "
                        "between two hydraulic steps move the water on the last one's fluxes as "
                        "they follow the depths (its velocities as those of uniform flow, its "
                        "pressure acting at the hydraulic steps only), and the next hydraulic "
                        "step goes on from that water, so what boundaries, sources and couplings "
                        "bring or take in between reaches the hydraulics. It suits flows that "
                        "change slowly over a cycle. A cycle is cut short, said once, where its "
                        "water would empty a cell and where its bed-load step would carry the "
                        "bed's waves across more than a hundredth of a cell.",
                        off, off, this, &morph_cycle_, {"off", "constant", "dynamic"}));
  addLogicalTag(whileTagIs(
      realTag("cycle_step", "", one, one, this, &cycle_step_, "[-]", notNegativeRealRange()),
      "morph_cycle", "constant"));
  // The tag has two targets: cycle_step_file_ for the name, which validate tests, and
  // cycle_step_series_ for the table. With rows of 5 at 0 s and 10 at 100 s, interpolation gives
  // 7.5 at 50 s; a sharp change needs two rows close together in time.
  addLogicalTag(whileTagIs(
      seriesTag("cycle_step_file",
                "Text file of the cycle step over time: first column the time in seconds, "
                "second the cycle step. Give step functions, since values between the rows are "
                "interpolated.",
                defaults::cycleStepFile, this, &cycle_step_file_, &cycle_step_series_),
      "morph_cycle", "dynamic"));
}

}  // namespace KORVparse
