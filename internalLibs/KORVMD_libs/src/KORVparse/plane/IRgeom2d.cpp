/*
 * Declares the GEOMETRY block's tags and sub-blocks, checks the mesh and its nodestrings, and
 * answers questions about the mesh for other blocks. Every look at the mesh goes through mesh() to
 * readMesh(), which keeps a single result in lastRead_ and reads again when the path, time of
 * change or size differs. The validation reads through the sibling HYDRAULICS block, reached by
 * parent_, for the least aspect ratio and for the strings of inner boundaries. The checkString
 * functions are meant for boundary blocks: they write their errors to the block passed in and
 * return how many they wrote.
 */
#include "KORVparse/plane/IRgeom2d.h"

#include "KORVparse/plane/IRkorvplane.h"
#include "KORVparse/plane/IRhydr2d.h"
#include "KORVparse/plane/IRinnerboundary2d.h"
#include "KORVparse/plane/IRparam2d.h"
#include "KORVparse/plane/IRstringdef2d.h"
#include "KORVparse/plane/MeshChecks.h"
#include "KORVparse/plane/MeshStrings.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/TagMakers.h"

#include "KORVcore/Settings.h"
#include "KORVcore/StaticDefaults.h"
#include "text/NodeStringLine.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <system_error>

namespace KORVparse {

namespace {

namespace defaults = Korvella::defaults::plane2d;

// What identifies the content of a file that was read: its time of change and its size; none
// when the file cannot be examined.
std::optional<std::pair<std::filesystem::file_time_type, std::uintmax_t>> stamp(
    const std::string& path) {
  // The overloads with an error code report a missing or unreadable file without throwing. The
  // code is tested after each call, so a file that vanishes between the two calls also gives none.
  std::error_code error;
  const auto modified = std::filesystem::last_write_time(path, error);
  if (error) return std::nullopt;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return std::nullopt;
  return std::pair{modified, size};
}

// What a block on a nodestring inside the mesh is told: why it needs the rim, and what to do.
const std::string boundaryOnTheRim =
    "a boundary lies on the rim of the mesh, where its cells have no neighbour. Give it a nodestring along the rim.";
const std::string structureAcrossACut =
    "a structure lets the water pass across a cut of the mesh, from the rim on one side of the cut to the rim on "
    "the other. Cut the mesh along the structure (the cells on either side of it with nodes of their own at the "
    "same places), with one string on each side.";

}  // namespace

// Only the definition adds the logical sub-blocks STRINGDEF and MOVABLE_BED; the constructor of
// the actual block takes its logical master instead. parent_ stays null here, which is why the
// checks that go through it test for null first.
IRgeom2d::IRgeom2d(InputBlock* logicalParent)
    : LinkedBlock("GEOMETRY", logicalParent, true, false) {
  resetMembers();
  defineTags();
  addLogicalBlock(std::make_unique<IRstringdef2d>(this));
  addLogicalBlock(std::make_unique<IRgeombc2d>(this));
  linkSubBlocks();
}

// The tags are defined again for the actual block because defineTags() hands out the addresses of
// this object's own type_ and file_.
IRgeom2d::IRgeom2d(InputBlock* logicalMaster, InputBlock* actualParent)
    : LinkedBlock(logicalMaster, actualParent) {
  resetMembers();
  parent_ = actualParentAs<IRkorvplane>(*this);
  defineTags();
  linkSubBlocks();
}

// Ties each keyword to the member through which the rest of the class reaches the sub-blocks: a
// list for STRINGDEF, a single pointer for MOVABLE_BED. Both constructors call it, so a new
// sub-block needs its link here and its logical block in the definition's constructor.
void IRgeom2d::linkSubBlocks() {
  links_.list("STRINGDEF", stringdef_ptrV, "stringdef_ptrV");
  links_.single("MOVABLE_BED", geombc_ptr, "geombc_ptr");
}

void IRgeom2d::resetMembers() {
  type_ = defaults::geometryType;
  file_ = defaults::geometryFile;
}

std::string IRgeom2d::getShortDescription() const {
  return "Defines the topography for this 2D-simulation. The type of input format and the name "
         "of the geometry input file have to be specified.";
}

std::string IRgeom2d::getLongDescription() const {
  return "This block defines the input file that holds the computational grid. Its type and "
         "name must be given; '.2dm' is the only supported format of 2D grids at present. It is "
         "written by several mesh generators, for example:<br/>"
         " - SMS (Surface-water Modeling System)<br/>"
         " - BASEmesh (a QGIS plugin)<br/>"
         " - Gmsh, with a converter to .2dm<br/>"
         "<br/>"
         "The inner block STRINGDEF defines connected node strings, mostly for boundary "
         "conditions. A mesh imported from a .2dm file can give every cell a material index (an "
         "integer), which other blocks use to assign:<ul>"
         "<li>friction factor n</li><li>constant viscosity v</li>"
         "<li>initial condition WSE</li><li>initial condition u</li>"
         "<li>initial condition v</li><li>soil index</li>"
         "<li>rock elevation (fixed bed)</li></ul>"
         "<br/>"
         "The inner block MOVABLE_BED enforces changes of the bed elevation with time.";
}

std::string IRgeom2d::getExample() const {
  return "KORVPLANE_2D\n"
         "{\n"
         "   region_name = RhineDelta\n"
         "   GEOMETRY\n"
         "   {\n"
         "      type = 2dm\n"
         "      file = mesh.2dm\n"
         "   }\n"
         "   [...]\n"
         "}\n";
}

// Works in stages: the inherited checks end the validation if they fail, then the mesh is checked,
// then the names of the strings. The result is the number of errors; warnings do not count towards
// it.
int IRgeom2d::validate() {
  int errors = InputBlock::validate();
  if (errors > 0) return errors;
  const std::string path = meshPath();
  // The trial opening separates a wrong path, which gets a hint about relative paths, from a file
  // that opens but does not read as a mesh. Setting errors to 1 loses nothing, since it is 0 at
  // this point.
  if (!std::ifstream(path)) {
    addError("Gridfile (.2dm) '" + path +
             "' cannot be opened, please check your input. Note: Relative path can be inserted "
             "manually, e.g. ../gridFolder/grid.2dm (not over the 'load file' botton).");
    errors = 1;
  } else if (const MeshFile* read = mesh()) {
    // Without its PARAMETER block (an error of its own) no cell is thin.
    const IRparam2d* parameters =
        parent_ != nullptr && parent_->hydr_ptr != nullptr ? parent_->hydr_ptr->param_ptr : nullptr;
    // -1.0 is the limit handed over when the region has no HYDRAULICS block or that block has no
    // PARAMETER block.
    const double minAspectRatio = parameters != nullptr ? parameters->geo_min_aspect_ratio_ : -1.0;
    const MeshFindings findings = checkMesh(*read, minAspectRatio);
    for (const std::string& error : findings.errors) addError(error);
    for (const std::string& warning : findings.warnings) addWarning(warning);
    errors += static_cast<int>(findings.errors.size());
    // The strings are made of the cells' sides; on a mesh the plane refuses they are not looked at.
    for (const IRstringdef2d* string : stringdef_ptrV)
      if (const auto fault = findings.errors.empty() ? nodeStringOffTheSides(*read, string->name_) : std::nullopt) {
        // At most one fault is reported for each STRINGDEF block, and none when checkMesh has
        // already found errors.
        addError(*fault);
        ++errors;
      }
    // A cut under a structure has separate nodes at the same places on purpose, so the nodes of
    // the inner boundaries' strings are handed along with the mesh. What is found is only a
    // warning and leaves the error count as it is.
    if (const auto seam = nodesAtOnePlace(*read, nodesOfCuts(*read))) addWarning(*seam);
  } else {
    // Reached when the file opens but mesh() gave null. While the file stays unchanged,
    // meshFault() takes its text from the result kept by that same read.
    addError(meshFault());
    ++errors;
  }
  // Compares each pair of blocks once and runs even when the mesh could not be read. Every equal
  // pair is an error, so three strings of one name give three: first with second, first with
  // third, second with third.
  for (std::size_t i = 0; i < stringdef_ptrV.size(); ++i)
    for (std::size_t j = i + 1; j < stringdef_ptrV.size(); ++j)
      if (stringdef_ptrV[i]->name_ == stringdef_ptrV[j]->name_) {
        addError("Two string definitions in STRINGDEF blocks share the same name: '" +
                 stringdef_ptrV[i]->name_ + "' Every string definition should have a unique name.");
        ++errors;
      }
  return errors;
}

std::unique_ptr<InputBlock> IRgeom2d::createActual(InputBlock* actualParent) {
  return makeActual<IRgeom2d>(actualParent);
}

// The tags receive the addresses of type_ and file_, so these members must stay in place as long
// as the block lives. "2dm" is the only value listed for the type.
void IRgeom2d::defineTags() {
  addLogicalTag(textTag("type",
                        "The only supported file type for 2D-grids is '2dm' at the moment. This "
                        "requires a file with the .2dm-format.",
                        "", defaults::geometryType, this, &type_, {"2dm"}, Presence::Mandatory));
  addLogicalTag(std::make_unique<InputTagFile>(
      "file", "Filename of the gridfile.", "", defaults::geometryFile, this, true, false,
      initRestrictedValues(false), &file_, "Grid files (*.2dm)", nullptr));
}

// Searches from the back, so that of several blocks with one name the last in file order wins.
// Duplicates are refused by validate(), but a lookup may come before that check and still needs a
// definite answer.
IRstringdef2d* IRgeom2d::lastStringDef(const std::string& name) const {
  for (auto it = stringdef_ptrV.rbegin(); it != stringdef_ptrV.rend(); ++it)
    if ((*it)->name_ == name) return *it;
  return nullptr;
}

// Names that the mesh does not know are passed over here. The set holds a node once even if
// several strings run through it; without a HYDRAULICS block it is empty.
std::set<std::int32_t> IRgeom2d::nodesOfCuts(const MeshFile& mesh) const {
  std::set<std::int32_t> nodes;
  if (parent_ == nullptr || parent_->hydr_ptr == nullptr) return nodes;
  for (const IRinnerboundary2d* structure : parent_->hydr_ptr->innerbndr_ptrV)
    for (const std::string* name : {&structure->string_name1_, &structure->string_name2_}) {
      const auto found = mesh.nodeStrings().find(*name);
      if (found != mesh.nodeStrings().end()) nodes.insert(found->second.begin(), found->second.end());
    }
  return nodes;
}

// Returns 0 or 1. A type other than "2dm" or a mesh that cannot be read gives 0, so one bad grid
// file does not raise a further error at every boundary.
int IRgeom2d::checkStringOnTheRim(InputBlock& boundary, const std::string& string,
                                  const std::string& described) const {
  const MeshFile* read = type_ == "2dm" ? mesh() : nullptr;
  if (read == nullptr) return 0;
  const auto inside = nodeStringInsideTheMesh(*read, string, described, boundaryOnTheRim);
  if (!inside) return 0;
  boundary.addError(*inside);
  return 1;
}

// The checks build on each other: both names must be found before the node counts are compared,
// and the position in the mesh is looked at last. Unequal counts do not end the function, so a
// pair can collect errors of both kinds in one run.
int IRgeom2d::checkStringPair(InputBlock& boundary, const std::string& type, const std::string& first,
                              const std::string& second, const std::string& described, bool ownSides) const {
  int errors = 0;
  // Adds its error to the boundary and raises the outer count itself. Both names are looked up
  // before the function returns, so two unknown names are reported together and give 2.
  const auto lookUp = [&](const std::string& name) {
    const IRstringdef2d* found = lastStringDef(name);
    if (found == nullptr) {
      boundary.addError("Inner Boundary string_name '" + name +
                        "' not found in STRINGDEF block. Make sure the Inner Boundary string_name "
                        "has the same name as a defined unique string in the STRINGDEF block.");
      ++errors;
    }
    return found;
  };
  const IRstringdef2d* upstream = lookUp(first);
  const IRstringdef2d* downstream = lookUp(second);
  if (upstream == nullptr || downstream == nullptr) return errors;
  // The node counts come from the mesh itself, so that a STRINGDEF validated after the boundary
  // counts as well as one validated before it.
  const std::optional<std::vector<int>> upstreamNodes = upstream->meshNodeIds();
  const std::optional<std::vector<int>> downstreamNodes = downstream->meshNodeIds();
  // The counts are compared only when both are known. Strings of 12 and 13 nodes give one error
  // here; a string without nodes in the mesh gives none at this point.
  if (upstreamNodes && downstreamNodes && upstreamNodes->size() != downstreamNodes->size()) {
    boundary.addError("The two cross_strings for an inner boundary of type '" + type +
                      "' do not have the same number of nodes! Both STRINGDEF's need an equal "
                      "number of nodes for this inner boundary condition.");
    ++errors;
  }
  const MeshFile* read = type_ == "2dm" ? mesh() : nullptr;
  if (read == nullptr) return errors;
  // As the plane refuses them: a string inside the mesh (each named once), then strings that share a side.
  std::vector<std::optional<std::string>> faults{nodeStringInsideTheMesh(*read, first, described, structureAcrossACut)};
  // When both names are the same, the string is examined once, so that its fault is not reported
  // twice.
  if (second != first) faults.push_back(nodeStringInsideTheMesh(*read, second, described, structureAcrossACut));
  if (ownSides) faults.push_back(nodeStringsShareASide(*read, first, second, described));
  for (const std::optional<std::string>& fault : faults)
    if (fault) {
      boundary.addError(*fault);
      ++errors;
    }
  return errors;
}

// Resolved anew at each call, so that a change of file_ shows in readMesh() as a different path
// and leads to a new read.
std::string IRgeom2d::meshPath() const {
  return Korvella::resolvePath(file_, "");
}

// Failures are kept like successes: mesh is then empty and fault says why, and the same unchanged
// file is not parsed again just to fail again. Since one result is kept, a new read replaces the
// old one and ends the life of pointers into it.
const IRgeom2d::ReadMesh& IRgeom2d::readMesh() const {
  const std::string path = meshPath();
  // The stamp is taken before the file is read. If the file is changed during the read, the kept
  // stamp is the older one, and the next call sees a difference and reads again.
  const auto current = stamp(path);
  if (lastRead_ && current && lastRead_->path == path && lastRead_->modified == current->first &&
      lastRead_->size == current->second)
    return *lastRead_;
  ReadMesh read{path, current ? current->first : std::filesystem::file_time_type{}, current ? current->second : 0,
                std::nullopt, std::string()};
  try {
    // Two kinds of failure end in the same field: an empty result means that the file could not be
    // opened, a KorvException that its content has a fault. Callers need only test whether there
    // is a mesh.
    read.mesh = MeshFile::read(path);
    if (!read.mesh) read.fault = "Cannot open the grid file '" + path + "'.";
  } catch (const KorvException& fault) {
    read.fault = fault.report();
  }
  // A file that cannot be examined is read again next time.
  lastRead_ = std::move(read);
  return *lastRead_;
}

// The pointer leads into lastRead_. Do not keep it across a later call that may find the file
// changed.
const MeshFile* IRgeom2d::mesh() const {
  const ReadMesh& read = readMesh();
  return read.mesh ? &*read.mesh : nullptr;
}

// Empty when the mesh was read without a fault.
std::string IRgeom2d::meshFault() const { return readMesh().fault; }

const IRgeom2d::NodeStrings* IRgeom2d::meshNodeStrings() const {
  const MeshFile* read = mesh();
  return read != nullptr ? &read->nodeStrings() : nullptr;
}

// The first node gives the starting value, which is why an empty string of nodes is turned away
// before. Elevations of 412.3, 411.8 and 412.0 give 411.8.
std::optional<double> IRgeom2d::lowestBedAlong(const std::string& stringName) const {
  const MeshFile* read = mesh();
  const auto nodes = read != nullptr ? read->stringNodes(stringName) : std::nullopt;
  if (!nodes || nodes->empty()) return std::nullopt;
  double lowest = nodes->front()->z;
  for (const korv::text::NodeCard* node : *nodes) lowest = std::min(lowest, node->z);
  return lowest;
}

// Needs at least two nodes, that is one segment; elevations are left out. Nodes at (0, 0), (3, 4)
// and (3, 10) give 5 + 6 = 11.
std::optional<double> IRgeom2d::lengthOf(const std::string& stringName) const {
  const MeshFile* read = mesh();
  const auto nodes = read != nullptr ? read->stringNodes(stringName) : std::nullopt;
  if (!nodes || nodes->size() < 2) return std::nullopt;
  double length = 0.0;
  for (std::size_t i = 1; i < nodes->size(); ++i)
    length += std::hypot((*nodes)[i]->x - (*nodes)[i - 1]->x, (*nodes)[i]->y - (*nodes)[i - 1]->y);
  return length;
}

}  // namespace KORVparse
