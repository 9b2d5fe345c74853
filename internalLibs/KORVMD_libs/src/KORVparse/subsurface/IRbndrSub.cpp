/*
 * Reads and checks one boundary of the subsurface lattice. The constructors set defaults and bind
 * the input tags to the members; validate then runs the base checks, translates the texts of type
 * and face into codes, and tests the series file and the coordinate ranges. The lists of kinds at
 * the top steer both sides: defineTags uses them to offer the types and to decide which tags a
 * type needs, and the maps must know every text that the tags let through. The codes hold their
 * defaults until validate has passed the base checks.
 */
#include "KORVparse/subsurface/IRbndrSub.h"

#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/StaticDefaults.h"

#include <map>

namespace KORVparse {

namespace {
namespace defaults = Korvella::defaults::subsurface;

// validate looks the type up with at(), which throws on a missing key, so a kind added to
// latticeKinds needs an entry here as well. The order of the entries has no effect; the numbers
// come from the enum.
const std::map<std::string, int> kindCodes = {{"bounce_back", IRbndrSub::BounceBack},
                                              {"saturation", IRbndrSub::Saturation},
                                              {"pressure", IRbndrSub::Pressure},
                                              {"hydrostatic", IRbndrSub::Hydrostatic},
                                              {"seepage", IRbndrSub::Seepage},
                                              {"zero_gradient", IRbndrSub::ZeroGradient},
                                              {"coupling_korvplane", IRbndrSub::CouplingKorvplane}};

// The keys must cover the values offered by the 'face' tag and also the default face, because
// validate looks a face up for the coupling kind too, where the tag is not required.
const std::map<std::string, char> faceLetters = {{"north", 'n'}, {"east", 'e'}, {"west", 'w'},
                                                 {"south", 's'}, {"back", 'b'}, {"front", 'f'}};

// These kinds lie on a rectangle of a face and therefore require face, from_to1 and from_to2. The
// coupling kind is kept apart because it needs a name instead and has tags of its own.
const std::vector<std::string> latticeKinds = {"bounce_back", "pressure",      "saturation",
                                               "hydrostatic", "zero_gradient", "seepage"};
const std::string coupling = "coupling_korvplane";
// Kept as text because the tag takes its default as text; resetMembers converts the same constant,
// so the member and the tag cannot drift apart.
const std::string depthMin = "0.01";
const std::string zReduction = "0.0";
}  // namespace

IRbndrSub::IRbndrSub(InputBlock* logicalParent)
    : InputBlock("BOUNDARY", logicalParent, false, true) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
}

// An actual block defines its tags anew instead of sharing those of its master, since each tag is
// bound to `this` and to the addresses of this object's members.
IRbndrSub::IRbndrSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : InputBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  addKeyTagName("name");
}

// Members not set here start from their own initialisation: the texts, lists and series are empty,
// and z_reduction has its value in the class.
void IRbndrSub::resetMembers() {
  face = defaults::boundaryFace;
  kind_code = BounceBack;
  face_letter = 'n';
  file = defaults::boundaryFile;
  depth_min = KORVtools::toDouble(depthMin);
  name = "undefined";
}

std::string IRbndrSub::getShortDescription() const {
  return "Defines boundary conditions for subsurface model. ";
}

std::string IRbndrSub::getLongDescription() const {
  return "Where no boundary condition is given for a part of the boundary or for the whole "
         "boundary, a bounce-back boundary is assumed. Every different boundary condition needs "
         "a BOUNDARY block of its own.";
}

std::string IRbndrSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   BOUNDARY\n"
         "   {\n"
         "      type = pressure\n"
         "      face = west\n"
         "      from_to1 = ( 0.0 1.0 )\n"
         "      from_to2 = ( 0.0 1.0 )\n"
         "      file = pressure_in_time.txt\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRbndrSub::validate() {
  int errors = InputBlock::validate();
  // Leaving here protects the lookups below, which would throw on a type or face that is not in
  // the maps.
  if (errors != 0) return errors;
  kind_code = kindCodes.at(type);
  face_letter = faceLetters.at(face);
  const bool appliesValues =
      kind_code == Saturation || kind_code == Pressure || kind_code == Hydrostatic;
  // The default file name serves as the mark for 'no file given', so entering that very name
  // counts as none. Bounce-back, seepage, zero_gradient and the coupling pass without a file.
  if (appliesValues && file == defaults::boundaryFile) {
    addError("No file is given for boundary type '" + type + "'. Please correct the input.");
    ++errors;
  }
  // Supplies the index 1 that the tag's description promises for an empty list. It is set for
  // every kind, though the tag belongs to the coupling.
  if (material_index.empty()) material_index.push_back(1);
  return errors + validateRanges();
}

// The model turns each range into node indices and walks them upwards: a reversed range would
// stop it on an assertion. Whether a range lies inside the lattice is known only there.
int IRbndrSub::validateRanges() {
  // An empty range is let through because the coupling kind needs none; for the lattice kinds the
  // tags themselves demand the ranges.
  const auto count = [](const std::vector<double>& range) {
    return range.size() == 0 || range.size() == 2;
  };
  if (!count(from_to1) || !count(from_to2)) {
    addError("The boundary range must contain 2 values (from->to) for boundary type '" + type +
             "'. Please correct the input.");
    // A wrong count in either list or in both is one error, and returning here keeps the loop from
    // comparing ranges when a list has the wrong length.
    return 1;
  }
  int errors = 0;
  const std::pair<const char*, const std::vector<double>*> ranges[] = {{"from_to1", &from_to1},
                                                                       {"from_to2", &from_to2}};
  // Each range is tested by itself, so two reversed ones give two errors. (0.8 0.2) is refused
  // because 0.8 > 0.2, while equal ends such as (0.5 0.5) pass.
  for (const auto& [tag, range] : ranges)
    if (range->size() == 2 && (*range)[0] > (*range)[1]) {
      addError(std::string("The boundary range '") + tag + "' runs backwards (from " +
               KORVtools::toString((*range)[0]) + " to " + KORVtools::toString((*range)[1]) +
               ") for boundary type '" + type + "'. Please give the smaller coordinate first.");
      ++errors;
    }
  return errors;
}

std::unique_ptr<InputBlock> IRbndrSub::createActual(InputBlock* actualParent) {
  return makeActual<IRbndrSub>(actualParent);
}

void IRbndrSub::defineTags() {
  // A copy is extended, because latticeKinds itself must stay free of the coupling: it is the
  // condition of the face and range tags below.
  std::vector<std::string> allKinds = latticeKinds;
  allKinds.push_back(coupling);
  const std::string range =
      "The boundary region is a rectangle on the face; the sequence of coordinates is xz, yz, "
      "xy.";
  addLogicalTag(textTag("type",
                        "Kind of boundary:<ul>"
                        "<li><b>pressure</b>: applies the given pressure on the boundary "
                        "nodes</li>"
                        "<li><b>saturation</b>: applies the given saturation</li>"
                        "<li><b>hydrostatic</b>: a hydrostatic pressure distribution over "
                        "depth</li>"
                        "<li><b>zero_gradient</b>: sets the probability distributions of the "
                        "incoming flow directions to those of the soil node across the face (no "
                        "change across it; where it meets another type at an edge of the "
                        "lattice, the other one holds)</li>"
                        "<li><b>seepage</b>: applies, depending on the saturation, either "
                        "bounce-back or a constant saturation of 1.0</li>"
                        "<li><b>coupling_korvplane</b>: couples with a KorvPlane sub-domain and "
                        "uses its water depths as hydrostatic boundaries. An 'external' COUPLING "
                        "whose SUBSURFACE block names this boundary as external_interface joins "
                        "them; the plane needs a MORPHOLOGY block, whose sediment parameters take "
                        "the soil's retention curve (with APPARENT_COHESION where the plane "
                        "moves its bed), and the lattice "
                        "must lie under cells of the plane of the boundary's material_index</li>"
                        "</ul>",
                        "", defaults::boundaryType, this, &type, allKinds, Presence::Mandatory));
  // requiredIf ties the demand to the value of 'type', so a coupling boundary may leave the face
  // out and then keeps the default.
  addLogicalTag(
      requiredIf(textTag("face", "The face of the cubic mesh on which the boundary is applied.", "",
                         defaults::boundaryFace, this, &face,
                         {"west", "east", "north", "south", "back", "front"}, Presence::Mandatory),
                 "type", latticeKinds));
  addLogicalTag(requiredIf(realListTag("from_to1", "The coordinate range at axis 1. " + range, this,
                                       &from_to1, "", 0, Presence::Mandatory),
                           "type", latticeKinds));
  addLogicalTag(requiredIf(realListTag("from_to2", "The coordinate range at axis 2. " + range, this,
                                       &from_to2, "", 0, Presence::Mandatory),
                           "type", latticeKinds));
  // No condition on 'type' stands here; validate is what demands a file for the three kinds that
  // apply values.
  addLogicalTag(seriesTag("file", "The name of the file holding the time series.",
                          defaults::boundaryFile, this, &file, &series));
  addLogicalTag(usedIf(realTag("depth_min",
                               "The minimum depth of the 2D sub-domain used to determine the "
                               "hydrostatic boundary conditions.",
                               depthMin, depthMin, this, &depth_min, "[-]"),
                       "type", coupling));
  addLogicalTag(
      usedIf(realTag("z_reduction", "", zReduction, zReduction, this, &z_reduction, "[-]"), "type",
             coupling));
  addLogicalTag(usedIf(integerListTag("material_index",
                                      "The material indices of the 2D elements used for the "
                                      "coupling with the subsurface model (1 without it); the "
                                      "columns under the other elements lie outside the plane.",
                                      this, &material_index),
                       "type", coupling));
  // The reverse of the face and range tags: only the coupling must be named. The constructors also
  // register 'name' as a key tag of the block.
  addLogicalTag(
      requiredIf(textTag("name", "The unique name of the boundary, needed for the coupling.", "",
                         "undefined", this, &name, {}, Presence::Mandatory),
                 "type", {coupling}));
}

}  // namespace KORVparse
