/*
 * Defines one result output of the subsurface model and checks that its settings fit together. The
 * tag type steers the rest: defineTags ties the other tags except the interval to certain kinds of
 * output, and validate applies the rules that span several tags. Line positions use a reserved
 * number for "not given", which comes from one default text shared by the tags, the presets and
 * the checks. validate also changes members, so the values to be used are those present after it
 * has run.
 */
#include "KORVparse/subsurface/IRspecoutSub.h"

#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/subsurface/IRoutputSub.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"
#include "KorvException.h"

namespace KORVparse {

namespace {
// Both the tags and unsetPosition start from this one text, so an untouched position equals the
// marker exactly and comparing doubles with == and != is reliable.
const std::string& unsetText = Korvella::defaults::subsurface::specialOutputCoordinate;
// Serves both as the permitted texts of type and as the condition for tags that apply to every
// kind; a new kind added here reaches both uses, but validate needs its own branch for it.
const std::vector<std::string> allKinds = {"cut_plane", "cut_line", "seepage_line"};
}  // namespace

IRspecoutSub::IRspecoutSub(InputBlock* logicalParent)
    : InputBlock("SPECIAL_OUTPUT", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

IRspecoutSub::IRspecoutSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  // An actual block can only stand inside an OUTPUT block. The cast gives null for another parent,
  // which the assertion reports.
  parent_ = dynamic_cast<IRoutputSub*>(actualParent);
  KORV_ASSERT(parent_ != nullptr, "KORVparse/subsurface/IRspecoutSub", "this->parent_ != nullptr");
  resetMembers();
  defineTags();
  addKeyTagName("type");
}

double IRspecoutSub::unsetPosition() { return KORVtools::toDouble(unsetText); }

// The presets of type and format are placeholders outside the permitted texts, so they match none
// of the branches in validate. The line positions must start at the marker and not at 0.0, since
// 0.0 may be a real coordinate.
void IRspecoutSub::resetMembers() {
  type = "undefinedType";
  cut_plane_position = 0.0;
  output_time_step = 100.0;
  cut_plane = "xz";
  format = "undefinedFormat";
  cut_line_position_x = unsetPosition();
  cut_line_position_y = unsetPosition();
  cut_line_position_z = unsetPosition();
}

// A text outside the three shares index 0 with "xz", so the result alone does not tell them apart.
int IRspecoutSub::getCutPlaneIndex() const {
  if (cut_plane == "yz") return 1;
  if (cut_plane == "xy") return 2;
  return 0;
}

std::string IRspecoutSub::getShortDescription() const {
  return "The Special Output block defines a desired output of a simulation. ";
}

std::string IRspecoutSub::getLongDescription() const {
  return "Every distinct output needs its own SPECIAL_OUTPUT block, and every output can have "
         "its own output time step.";
}

std::string IRspecoutSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   [...]\n"
         "   OUTPUT\n"
         "   {\n"
         "      output_time_step = 10.0\n"
         "      console_time_step = 10.0\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = cut_plane\n"
         "         format = ascii\n"
         "         values = (hlb theta)\n"
         "         cut_plane = xz\n"
         "         cut_plane_position = 20\n"
         "         output_time_step = 100.0\n"
         "      }\n"
         "      SPECIAL_OUTPUT\n"
         "      {\n"
         "         type = seepage_line\n"
         "         format = ascii\n"
         "         cut_plane = xz\n"
         "         cut_plane_position = 20\n"
         "         output_time_step = 10.0\n"
         "      }\n"
         "   }\n"
         "}\n";
}

int IRspecoutSub::validate() {
  int errors = InputBlock::validate();
  // The rules below compare type, format and cut_plane with fixed texts, so they run only after
  // the tags themselves have been accepted.
  if (errors != 0) return errors;
  // A plane cut with cut_line_position_z = 5 gets a warning, the position goes back to the marker,
  // and the error count stays 0.
  if (type == "cut_plane" && cut_line_position_z != unsetPosition()) {
    addWarning(
        "The boundary type 'cut_plane' does not allow for specifying 'cut_z_position'. "
        "Value is ignored.");
    cut_line_position_z = unsetPosition();
  }
  if (type == "cut_line") errors += validateCutLine();
  if (type == "seepage_line") {
    if (format == "qgis") {
      addError(
          "The boundary type 'seepage_line' cannot be combined with format 'qgis'. Please "
          "correct the input.");
      ++errors;
    }
    // Users do not list values for a seepage line; the single quantity is set here. "wse" is not
    // among the permitted texts of the values tag, so it has to be assigned after the inherited
    // validation has checked them. It replaces whatever the input gave.
    values = {"wse"};
  }
  return errors;
}

// A line inside a plane is fixed by one coordinate along one of the plane's two axes, so exactly
// one of the two positions must be given. Format and position are checked independently: format =
// qgis with cut_plane = xy returns 2.
int IRspecoutSub::validateCutLine() {
  int errors = 0;
  // Reports and counts in one step, so the number returned matches the messages added.
  const auto fail = [&](const std::string& message) {
    addError(message);
    ++errors;
  };
  if (format == "qgis" || format == "tecplot")
    fail("The boundary type 'cut_line' cannot be combined with format '" + format +
         "'. Please correct the input.");
  const double unset = unsetPosition();
  // Reports the two wrong cases, both positions given or neither. For plane xz, x = 5 alone
  // passes, x = 5 with z = 2 is one error, and no position at all is one error.
  const auto bothOrNeither = [&](double first, double second, const std::string& plane,
                                 const std::string& firstTag, const std::string& secondTag) {
    const std::string kind = "The boundary type 'cut_line' at cut_plane = " + plane + ", ";
    const std::string tags = "'" + firstTag + "' and '" + secondTag + "' defined.";
    if (first == unset && second == unset)
      fail(kind + "requires either '" + firstTag + "' or '" + secondTag +
           "' to be defined. Please correct the input.");
    if (first > unset && second > unset)
      fail(kind + "must not have " + tags + " Please correct the input.");
  };
  // Only the two axes that span the chosen plane are looked at; a position along the plane's
  // normal is not checked here, as cut_plane_position covers that direction.
  if (cut_plane == "xz")
    bothOrNeither(cut_line_position_x, cut_line_position_z, "xz", "cut_line_position_x",
                  "cut_line_position_z");
  else if (cut_plane == "yz")
    bothOrNeither(cut_line_position_y, cut_line_position_z, "yz", "cut_line_position_y",
                  "cut_line_position_z");
  else
    fail("Line cutting is not supported for xy-plane. Please correct th input.");
  return errors;
}

std::unique_ptr<InputBlock> IRspecoutSub::createActual(InputBlock* actualParent) {
  return makeActual<IRspecoutSub>(actualParent);
}

// The conditions refer to the steering tag by the text "type", and so does addKeyTagName in the
// constructors; a new name for it must be carried to all of these places.
void IRspecoutSub::defineTags() {
  // The kinds for which the user must list values. The seepage line is left out because validate
  // supplies its quantity.
  const std::vector<std::string> cuts = {"cut_plane", "cut_line"};
  // Builds the three position tags alike, differing in name, axis and target. They are not
  // mandatory, since a line needs just one of them, and which one depends on cut_plane;
  // validateCutLine decides that.
  const auto linePosition = [this](const char* name, const char* axis, double* member) {
    return usedIf(
        realTag(name,
                std::string("Location of the additional line cut on the ") + axis +
                    "-axis, in the coordinates of the BOUNDARY ranges (the lattice's "
                    "ref_coordinates plus the distance along its axis); the line takes the first "
                    "node layer at or past it, which must be a node of the soil.",
                "", unsetText, this, member),
        "type", "cut_line");
  };
  addLogicalTag(textTag("type",
                        "Kind of output:<ul>"
                        "<li><b>cut_plane</b>: a plane cut through the lattice with scalar and "
                        "vector data in the chosen format</li>"
                        "<li><b>cut_line</b>: a line cut with scalar data at an additional "
                        "position. Only possible for ASCII-format. </li>"
                        "<li><b>seepage_line</b>: the seepage line of a plane cut along a "
                        "coordinate axis</li></ul>",
                        "", "undefinedType", this, &type, allKinds, Presence::Mandatory));
  // Carries no condition on type, because each kind of output is written at an interval.
  addLogicalTag(realTag("output_time_step",
                        "Interval of the output in seconds. Choosing '0' produces an output at "
                        "every timestep.",
                        "", "100.0", this, &output_time_step, "[s]",
                        makeRealRange(true, true, 0.0, false, false, 0.0), Presence::Mandatory));
  // The list parser splits the entries at white space, so (hlb theta) gives two values in that
  // order. A new quantity has to be added to the permitted texts as well as to the description.
  addLogicalTag(requiredIf(
      std::make_unique<InputTagList<std::string>>(
          "values",
          "The quantities written, in list order:<ul>"
          "<li><b>hlb</b>: pore-water pressure as a height [m], scalar</li>"
          "<li><b>theta</b>: effective water saturation [-], scalar; it can exceed 1.0 because "
          "the medium is treated as compressible</li>"
          "<li><b>lambda</b>: scalar</li>"
          "<li><b>velocity_x</b>, <b>velocity_y</b>: the x and y components of the velocity "
          "[m/s]</li>"
          "<li><b>velocity_total</b>: the absolute value of the velocity [m/s]</li>"
          "<li><b>velocity</b>: the velocity vector [m/s]</li></ul>",
          "", "", this, true, false, &values, "",
          std::vector<std::string>{"hlb", "theta", "lambda", "velocity_x", "velocity_y",
                                   "velocity_total", "velocity"},
          "", std::make_unique<WhiteSpaceListParser<std::string>>(0)),
      "type", cuts));
  addLogicalTag(requiredIf(textTag("format",
                                   "File format of the output:<ul>"
                                   "<li><b>ascii</b>: text output for plotting programs</li>"
                                   "<li><b>qgis</b>: output for GIS mesh viewers and SMS "
                                   "(*.dat). Only usable for 'cut_plane'. Experimental!.</li>"
                                   "<li>'tecplot' produces an output for further use within the "
                                   "TECPLOT program (*.sol). </li>"
                                   "</ul>",
                                   "", "", this, &format, {"ascii", "qgis", "tecplot"},
                                   Presence::Mandatory),
                           "type", allKinds));
  addLogicalTag(
      usedIf(textTag("cut_plane",
                     "Orientation of the cut plane:<ul><li><b>xz</b></li>"
                     "<li><b>yz</b></li><li><b>xy</b></li></ul>"
                     "(For type = seepage_line, no x-y plane output is supported)",
                     "", "off", this, &cut_plane, {"xz", "yz", "xy"}, Presence::Mandatory),
             "type", allKinds));
  // Has no range, because the position is a coordinate that includes the lattice's reference and
  // may be negative.
  addLogicalTag(usedIf(realTag("cut_plane_position",
                               "Location of the cut plane along the axis normal to it (y for "
                               "'xz', x for 'yz', z for 'xy'), in the coordinates of the BOUNDARY "
                               "ranges (the lattice's ref_coordinates plus the distance along its "
                               "axis); the plane takes the nearest node layer.",
                               "", "0.0", this, &cut_plane_position, "", {}, Presence::Mandatory),
                       "type", allKinds));
  // Each tag writes straight into the member passed here, so name, axis and pointer must be
  // changed together.
  addLogicalTag(linePosition("cut_line_position_z", "z", &cut_line_position_z));
  addLogicalTag(linePosition("cut_line_position_y", "y", &cut_line_position_y));
  addLogicalTag(linePosition("cut_line_position_x", "x", &cut_line_position_x));
}

}  // namespace KORVparse
