/*
 * Declares the input tags of the initial state of a 2D plane and checks what was read into them.
 * Both constructors set the defaults and then let defineTags hand each tag the address of the
 * member it fills. validate works on the filled members in a fixed order: inherited checks,
 * lengths of the index-table lists, those lists against the mesh, restart file, saturations. The
 * mesh checks depend on the earlier steps, because entry i of a list belongs to entry i of index_.
 * Each check adds its messages to the block and raises one shared error count, which validate
 * returns.
 */
#include "KORVparse/plane/IRic2d.h"

#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/InitialDepths.h"
#include "KORVparse/plane/InitialIndexes.h"
#include "KORVparse/plane/RestartFile.h"
#include "KORVparse/tags/InputTagCondUsedIf.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/TagMakers.h"
#include "KORVparse/tree/LinkedBlock.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <algorithm>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

const std::string dry = "dry";
// Kept as text because the tag takes its default as text; resetMembers converts the same constant,
// so the member and the documented default cannot drift apart.
const std::string lastStored = "-1.0";

// A whitespace list of any length, in use while `type` is "index_table".
template <typename T>
std::unique_ptr<InputTag> indexTableList(const std::string& name, const std::string& description,
                                         InputBlock* parent, std::vector<T>* member,
                                         const std::string& unit, bool mandatory) {
  return requiredIf(
      std::make_unique<InputTagList<T>>(name, description, "", "", parent, mandatory, false, member,
                                        "", std::vector<std::string>{}, unit,
                                        std::make_unique<WhiteSpaceListParser<T>>(0)),
      "type", {"index_table"});
}

}  // namespace

// The two flags make the block mandatory and single. The virtual defineTags called here resolves
// to this class's own version, as in any constructor.
IRic2d::IRic2d(InputBlock* logicalParent) : InputBlock("INITIAL", logicalParent, true, false) {
  resetMembers();
  defineTags();
}

IRic2d::IRic2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRhydr2d>(*this);
  defineTags();
}

// restart_solution_time_ has no initializer in the class, so without this call it would be
// indeterminate until a tag fills it.
void IRic2d::resetMembers() {
  type_ = dry;
  file_ = defaults::initialFile;
  restart_solution_time_ = KORVtools::toDouble(lastStored);
  for (std::vector<double>* list : {&wse_, &h_, &u_, &v_, &saturation, &zSaturation}) list->clear();
}

std::string IRic2d::getShortDescription() const {
  return "Defines the initial conditions for the hydraulics in 2D. Where nothing is specified, "
         "the initial condition is dry.";
}

std::string IRic2d::getLongDescription() const {
  return "There are three possibilities to define the initial conditions:<ul>"
         "<li><b>dry</b>: a dry bed.</li>"
         "<li><b>index_table</b>: the water depth or the water surface elevation and the "
         "velocities per material index of the mesh file.</li>"
         "<li><b>continue</b>: continuing from an old simulation, which needs the results file "
         "of that simulation.</li></ul>";
}

// Each list of the first block has five entries like index, as checkIndexTable demands, and wse
// stands without h. Read by column, index 3 gets the water surface 0.0 with the velocity (1.5,
// 2.1).
std::string IRic2d::getExample() const {
  return "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = index_table\n"
         "      index = (  1    2    3   4    5    )\n"
         "      wse =   (  12.1 15.0 0.0 0.54 2.3  )\n"
         "      u   =   (  0.0  -3.2 1.5 0.0  5.6  )\n"
         "      v   =   (  0.0  0.0  2.1 3.0  0.1  )\n"
         "   }\n"
         "   [...]\n"
         "}\n"
         "\n"
         "HYDRAULICS\n"
         "{\n"
         "   [...]\n"
         "   INITIAL\n"
         "   {\n"
         "      type = continue\n"
         "      file = beispiel_old.sim\n"
         "      restart_solution_time = 100234.344 // fetch the solution from this time step\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Returns the number of errors, 0 for a valid block. Faults found by the inherited checks end the
// validation, since the later checks read members that may then hold no usable value.
int IRic2d::validate() {
  const int inherited = InputBlock::validate();
  if (inherited > 0) return inherited;
  int errors = 0;
  checkIndexTable(errors);
  // Runs only on lists of matching length, and the index check below only if the depths passed
  // too, so one mistake does not set off a chain of follow-up messages. The restart and saturation
  // checks do not wait for this and can report in the same pass.
  if (errors == 0) errors += checkInitialDepthsAgainstMesh(*this);
  if (errors == 0) errors += checkInitialIndexesAgainstMesh(*this);
  if (type_ == "continue") checkRestart(errors);
  checkSaturations(errors);
  return errors;
}

// Compares the lists with index_ and adds to the caller's count. With five indices, four values in
// u and five in v and wse, just the u message appears and errors rises by 1, which is enough for
// validate to skip the mesh checks. An empty index_ passes, as the lists belong to 'index_table'
// alone.
void IRic2d::checkIndexTable(int& errors) {
  if (index_.empty()) return;
  const std::size_t k = index_.size();
  const auto fail = [this, &errors](const std::string& message) {
    addError(message);
    ++errors;
  };
  const auto mismatch = [](const std::string& list) {
    return "Number of entries in 'index' and '" + list +
           "' do not match in INITIAL block for HYDRAULICS. Make sure, materialindex in "
           "'index' has assigned a velocity in '" +
           list + "'.";
  };
  if (v_.size() != k) fail(mismatch("v"));
  if (u_.size() != k) fail(mismatch("u"));
  if (h_.empty() && wse_.empty())
    fail("Neither 'h' nor 'wse' has been defined. You have to define at least one of these.");
  // h and wse are alternatives. If both are filled, that alone is reported and neither length is
  // compared, since one of the lists has to go anyway.
  if (!h_.empty()) {
    if (!wse_.empty())
      fail(
          "Both, 'h' and 'wse' have been assigned to a material index in INITIAL block for "
          "HYDRAULICS. Using 'index_table' as initial type, the definition of 'h' OR 'wse' is "
          "mandatory.");
    else if (h_.size() != k)
      fail(mismatch("h"));
  } else if (wse_.size() != k) {
    fail(mismatch("wse"));
  }
}

// checkRestartFile answers with a text: empty means the file and the time are accepted, anything
// else is the finished error message.
void IRic2d::checkRestart(int& errors) {
  const std::string error = checkRestartFile(*this, file_, restart_solution_time_);
  if (error.empty()) return;
  addError(error);
  ++errors;
}

// Leaving out both lists is allowed. Giving one alone fails on the other: saturations (0.2 0.8)
// without elevations pass the first test and give one error in the second, where the size is 0
// instead of 2.
void IRic2d::checkSaturations(int& errors) {
  if (saturation.empty() && zSaturation.empty()) return;
  if (saturation.size() != 2) {
    addError(
        "Exactly two values of effective saturations must be specified. A minimum and a "
        "maximum value. Please correct the input file.");
    ++errors;
  } else if (std::any_of(saturation.begin(), saturation.end(),
                         [](double s) { return !(s >= 0.0 && s <= 1.0); })) {
    // The range test is written as a negation, so a NaN counts as outside too; 0 and 1 themselves
    // are accepted.
    addError(
        "The effective saturations of 'saturations_lower_upper' must lie between 0 and 1. "
        "Please correct the input file.");
    ++errors;
  }
  if (zSaturation.size() != 2) {
    addError(
        "Exactly two values of elevation for effective saturations must be specified. A "
        "minimum and a maximum value. Please correct the input file.");
    ++errors;
  }
}

std::unique_ptr<InputBlock> IRic2d::createActual(InputBlock* actualParent) {
  return makeActual<IRic2d>(actualParent);
}

void IRic2d::defineTags() {
  addLogicalTag(textTag("type",
                        "Kind of initial condition: 'dry', 'index_table' or 'continue'. With "
                        "'index_table' every cell of the mesh carries a material index (an "
                        "integer of the .2dm file), and the lists 'u', 'v' and 'wse' or 'h' give "
                        "one value per entry of 'index': all lists must have as many values as "
                        "'index'.",
                        "", dry, this, &type_, {"dry", "continue", "index_table"},
                        Presence::Mandatory));
  addLogicalTag(
      requiredIf(std::make_unique<InputTagFile>(
                     "file", "Results file of an earlier run (HDF5) to continue from.", "",
                     defaults::initialFile, this, true, false, initRestrictedValues(false), &file_,
                     "Restart files (*.h5)", nullptr),
                 "type", {"continue"}));
  // Optional, unlike the file: a block that leaves it out gets the negative default and so
  // continues from the last stored solution.
  addLogicalTag(usedIf(realTag("restart_solution_time",
                               "Time of the stored solution to start from. A negative time "
                               "takes the last stored solution; any other time must be stored "
                               "in the file.",
                               lastStored, lastStored, this, &restart_solution_time_, "[s]",
                               makeRealRange(true, true, -1.0, false, false, 0.0)),
                       "type", "continue"));
  addLogicalTag(indexTableList<int>("index", "Material indices of the mesh (.2dm file).", this,
                                    &index_, "[-]", true));
  addLogicalTag(indexTableList<double>("u", "Velocity in x direction per material index.", this,
                                       &u_, "[m/s]", true));
  addLogicalTag(indexTableList<double>("v", "Velocity in y direction per material index.", this,
                                       &v_, "[m/s]", true));
  // Neither wse nor h is mandatory by itself, because a valid table has exactly one of them;
  // checkIndexTable enforces that choice.
  addLogicalTag(indexTableList<double>("wse", "Water surface elevation per material index.", this,
                                       &wse_, "[m]", false));
  addLogicalTag(
      indexTableList<double>("h", "Water depth per material index.", this, &h_, "[m]", false));
  // The saturation lists carry no condition on type, which is why validate checks them for every
  // kind of initial state.
  addLogicalTag(realListTag("saturations_lower_upper",
                            "Effective saturations (between 0 and 1) at the lower and the upper "
                            "elevation, over the whole mesh.",
                            this, &saturation));
  addLogicalTag(realListTag("saturations_z_lower_upper",
                            "The lower and the upper elevation of those saturations.", this,
                            &zSaturation));
}

}  // namespace KORVparse
