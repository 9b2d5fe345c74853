/*
 * Reads the box of the subsurface lattice, its origin, two base vectors, cell size and cell
 * counts, together with the ZONE blocks inside it. The constructors set defaults, define the tags
 * and link the ZONE children to zones_ptrV, the list on which the zone checks work. validate runs
 * the base checks first and then both the zone and the lattice checks, adding up their errors so
 * that one run reports the faults of both.
 */
#include "KORVparse/subsurface/IRgeomSub.h"

#include "KORVparse/tags/InputTagNumber.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/KorvTools.h"

#include <algorithm>
#include <cmath>

namespace KORVparse {

// The logical block also registers an IRzoneSub as the pattern of its children, which it owns
// through the unique_ptr. The constructor for an actual block leaves this out and only links.
IRgeomSub::IRgeomSub(InputBlock* logicalParent)
    : LinkedBlock("GEOMETRY", logicalParent, true, false) {
  resetMembers();
  defineTags();
  addLogicalBlock(std::make_unique<IRzoneSub>(this));
  linkSubBlocks();
}

IRgeomSub::IRgeomSub(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  resetMembers();
  defineTags();
  linkSubBlocks();
}

void IRgeomSub::resetMembers() {
  cell_size = KORVtools::toDouble("1.0");
  no_cells_i = static_cast<int>(KORVtools::toDouble("0"));
  no_cells_j = no_cells_i;
  no_cells_k = no_cells_i;
  ref_coordinates.clear();
  base_vector_i.clear();
  base_vector_j.clear();
  zones_ptrV.clear();
}

// Ties the name ZONE to the member list, so validateZones can work on typed pointers without
// searching the child blocks. Both constructors need this call, as the link refers to this
// object's own member.
void IRgeomSub::linkSubBlocks() { links_.list("ZONE", zones_ptrV, "zones_ptrV"); }

std::string IRgeomSub::getShortDescription() const {
  return "Defines the cubic mesh for this 3D-simulation. The cube dimensions and coordinates have "
         "to be specified.";
}

std::string IRgeomSub::getLongDescription() const {
  return "The GEOMETRY block defines the 3D lattice of the lattice-Boltzmann simulation (LBM). "
         "Two .2dm meshes can be given which define an inner region in which the simulation "
         "takes place. The outer regions are set inactive and are not used for the "
         "simulation.<br/>";
}

std::string IRgeomSub::getExample() const {
  return "KORVSUB\n"
         "{\n"
         "   region_name = dike_bddy\n"
         "   GEOMETRY\n"
         "   {\n"
         "      cell_size = 1.0\n"
         "      ref_coordinates = (0.0 0.0 0.0)\n"
         "      base_vector_i = (1.0 0.0 0.0)\n"
         "      base_vector_j = (0.0 1.0 0.0)\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

int IRgeomSub::validate() {
  const int errors = InputBlock::validate();
  // The checks below rely on values that the base validation accepted, so they are skipped when it
  // reports errors.
  if (errors != 0) return errors;
  return validateZones() + validateLattice();
}

int IRgeomSub::validateZones() {
  // With no zone or a single one there are no names to compare, and a single zone need not be of
  // type 'default'; that demand starts with two.
  if (zones_ptrV.size() < 2) return 0;
  int errors = 0;
  // Each pair is compared once, and each equal pair is an error of its own: three zones of one
  // name give 3 errors, from the pairs 0-1, 0-2 and 1-2.
  for (std::size_t a = 0; a < zones_ptrV.size(); ++a)
    for (std::size_t b = a + 1; b < zones_ptrV.size(); ++b)
      if (zones_ptrV[a]->name == zones_ptrV[b]->name) {
        addError("Two zone definitions in ZONE blocks share the same name: '" +
                 zones_ptrV[a]->name + "' Every zone definition should have a unique name.");
        ++errors;
      }
  const bool hasDefault =
      std::any_of(zones_ptrV.begin(), zones_ptrV.end(),
                  [](const IRzoneSub* zone) { return zone->type == "default"; });
  if (!hasDefault) {
    addError("A ZONE with type 'default'  must be given in the ZONE blocks.");
    ++errors;
  }
  return errors;
}

// The model takes the first three values of each list, normalises the base vectors, divides
// by the cell size and builds one node more than cells along each axis (counts as unsigned).
int IRgeomSub::validateLattice() {
  int errors = 0;
  // Returns whether the list has three values, which decides if needLength may index it. The error
  // is counted here through the captured `errors`.
  const auto needThree = [&](const std::vector<double>& values, const std::string& what) {
    if (values.size() == 3) return true;
    addError("Exactly three " + what + " must be given. Only '" + std::to_string(values.size()) +
             "' are given. \nPlease correct the input.");
    ++errors;
    return false;
  };
  const auto needLength = [&](const std::vector<double>& vector, const std::string& tag) {
    // The three-argument hypot gives the length of the vector. Any positive length will do, so (0
    // 0 2) passes and (0 0 0) is refused; written this way round, the test also refuses a NaN.
    if (std::hypot(vector[0], vector[1], vector[2]) > 0.0) return;
    addError("The vector '" + tag +
             "' has the length 0 and gives no direction of the lattice. Please correct the "
             "input.");
    ++errors;
  };
  // The result is not needed here: a reference point may be zero in all coordinates, so there is
  // no length to test.
  needThree(ref_coordinates, "reference coordinates");
  if (needThree(base_vector_i,
                "vector coordinates for the base vector in i-direction of the lattice"))
    needLength(base_vector_i, "base_vector_i");
  if (needThree(base_vector_j,
                "vector coordinates for the base vector in j-direction of the lattice"))
    needLength(base_vector_j, "base_vector_j");
  // The negated comparison refuses zero, negative values and NaN alike, where cell_size <= 0.0
  // would let a NaN pass.
  if (!(cell_size > 0.0)) {
    addError("The value of 'cell_size' must be larger than 0, but it is '" +
             KORVtools::toString(cell_size) + "'. Please correct the input.");
    ++errors;
  }
  const std::pair<const char*, int> counts[] = {
      {"no_cells_i", no_cells_i}, {"no_cells_j", no_cells_j}, {"no_cells_k", no_cells_k}};
  // Each axis is checked by itself, so one wrong count does not hide the others. The extent is
  // tested only for a positive count and cell size, which avoids a second message about a value
  // already refused. A cell_size of 1e160 with one cell fails: its square, 1e320, exceeds the
  // largest double of about 1.8e308 and becomes infinite.
  for (const auto& [tag, count] : counts) {
    if (count <= 0) {
      addError(std::string("The value of '") + tag + "' must be larger than 0, but it is '" +
               std::to_string(count) + "'. Please correct the input.");
      ++errors;
    } else if (cell_size > 0.0 && !std::isfinite(std::pow(cell_size * count, 2.0))) {
      // Coordinates and the squares of distances in the lattice must stay finite numbers.
      addError("The lattice of 'cell_size' = " + KORVtools::toString(cell_size) + " m and '" + tag +
               "' = " + std::to_string(count) +
               " cells is too large to be computed: its extent is no finite number of metres. "
               "Please correct the input.");
      ++errors;
    }
  }
  return errors;
}

std::unique_ptr<InputBlock> IRgeomSub::createActual(InputBlock* actualParent) {
  return makeActual<IRgeomSub>(actualParent);
}

void IRgeomSub::defineTags() {
  // Builds the three alike tags for the cell counts. Their range is unbounded and their default is
  // 0, so it is validateLattice that refuses counts of zero or below, including a count left at
  // its default.
  const auto count = [this](const char* name, const char* description, int* member) {
    return std::make_unique<InputTagNumber<int>>(
        name, description, "", "0", this, true, false, initRestrictedValues(false), member,
        makeUnboundedIntRange(), "[-]", makeUnboundedIntRange());
  };
  addLogicalTag(realListTag("ref_coordinates",
                            "Reference point of lower, left edge of groundwater lattice. "
                            "Coordinates (xref, yref, zref) are expected.",
                            this, &ref_coordinates, "", 0, Presence::Mandatory));
  addLogicalTag(realListTag("base_vector_i",
                            "Base vector in i-direction of sub-surface Lattice. Coordinates (i_x, "
                            "i_y, i_z) are expected.",
                            this, &base_vector_i, "", 0, Presence::Mandatory));
  addLogicalTag(realListTag("base_vector_j",
                            "Base vector in j-direction of sub-surface Lattice. Coordinates (j_x, "
                            "j_y, j_z) are expected.",
                            this, &base_vector_j, "", 0, Presence::Mandatory));
  // The default text '1.0' agrees with the value set in resetMembers; a change to one needs the
  // same change to the other.
  addLogicalTag(realTag("cell_size", "Size (length) of cubic cells", "", "1.0", this, &cell_size,
                        "[m]", {}, Presence::Mandatory));
  addLogicalTag(count("no_cells_i", "Number of cells of domain in i-direction", &no_cells_i));
  addLogicalTag(count("no_cells_j", "Number of cells of domain in j-direction", &no_cells_j));
  addLogicalTag(
      count("no_cells_k", "Number of cells of domain in vertical k-direction", &no_cells_k));
}

}  // namespace KORVparse
