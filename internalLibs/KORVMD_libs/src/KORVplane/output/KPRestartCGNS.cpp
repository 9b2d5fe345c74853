#include "KORVplane/output/KPRestartCGNS.h"

#include "KORVcore/CgnsRestart.h"
#include "KORVcore/ContinuedFile.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/RestartGeometry.h"
#include "KORVcore/Settings.h"
#include "KORVcore/WrittenFiles.h"
#include "KORVplane/bedload/KPGridV.h"
#include "KORVplane/grid/KPGrid.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVplane/sediment/KPSedParameters.h"
#include "KORVplane/sediment/KPVegetation.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVcoupling/KeptSeries.h"
#include "KORVcoupling/SubDomain.h"
#include "GeometryDigest.h"
#include "KorvException.h"
#include "OutputClaims.h"
#include "Temporaries.h"

#include <cgns_io.h>
#include <cgnslib.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <sstream>
#include <utility>

namespace KorvPlane {

namespace {

namespace cgns = Korvella::cgns;
constexpr std::size_t nameWidth = 32;  // of a solution name and a pointer

// Dimensional exponents: mass, length, time, temperature, angle.
const float length[5] = {0, 1, 0, 0, 0};
const float volume[5] = {0, 3, 0, 0, 0};
const float velocity[5] = {0, 1, -1, 0, 0};
const float stress[5] = {1, -1, -2, 0, 0};
const float none[5] = {0, 0, 0, 0, 0};

const float* exponentsOf(const std::string& quantity) {
  if (quantity == "taucriticerosion") return stress;
  if (quantity == "suspended_load_water_volume") return volume;
  if (quantity.rfind("hydraulic_velocity", 0) == 0) return velocity;
  for (const char* name : {"hydraulic_depth", "z_bed", "zdown_cv", "thickness_cv", "zfix", "d90armoured", "zdown_layer", "lowest_bed",
                           "bed_at_stop", "d90_cv"})
    if (quantity.rfind(name, 0) == 0) return length;
  return none;
}

// The user data of a cell solution that hold the vegetation's schedules and whether the run had
// taken its first step, and that of a vertex solution with the steps since the last
// gravitational transport.
const char* const scheduleNode = "VegetationSchedule";
const char* const timeStepNode = "TimeStep";
const char* const gravitationalNode = "GravitationalTransport";
// The user data of a cell solution with what the region's objects kept (KeptStates), what its
// coupled interfaces kept and the records of the "mdpm" suspension's edges. The first two hold
// one child per entry, "1", "2", ..., with its name (which may be longer than a node's) as the
// Descriptor_t "Name" and its values as "Values".
const char* const keptStatesNode = "KeptStates";
const char* const couplingSeriesNode = "CouplingSeries";
const char* const mdpmEdgesNode = "MdpmEdges";
const char* const entryNameNode = "Name";
const char* const entryValuesNode = "Values";
// Every array of values has the Descriptor_t "Checksum": the 16 hexadecimal digits of the FNV-1a
// digest (GeometryDigest.h) of its values as written, which a reader compares when present.
const char* const checksumNode = "Checksum";

std::string checksumOf(const std::vector<double>& values) { return korv::GeometryDigest().add(values).text(); }

std::string numberText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

// A count as the library's size type; a larger one is an error naming the file.
cgsize_t librarySize(std::size_t count, const std::string& path) {
  if (count > static_cast<std::size_t>(std::numeric_limits<cgsize_t>::max()))
    korv::fail("The CGNS restart file '" + path + "' cannot hold " + std::to_string(count) +
               " entries: the CGNS library's sizes end at " + std::to_string(std::numeric_limits<cgsize_t>::max()) + ".");
  return static_cast<cgsize_t>(count);
}

std::string libraryError() { return cg_get_error(); }

std::string nodeLayerError() {
  char text[CGIO_MAX_ERROR_LENGTH + 1] = {};
  cgio_error_message(text);
  return text;
}

}  // namespace

// A node of a file being written, through the library's node layer, released when it goes.
// The solutions are written so, not by the library's own calls, because these keep every node
// they make open until the file closes, and HDF5 walks all open nodes whenever a node is
// replaced and at every flush: a solution would cost the more the more solutions the file holds.
class RestartCGNS::Node {
public:
  Node(const RestartCGNS& owner, int cgio, double id) : owner_(owner), cgio_(cgio), id_(id) {}
  Node(Node&& other) noexcept : owner_(other.owner_), cgio_(other.cgio_), id_(std::exchange(other.id_, 0.0)) {}
  Node(const Node&) = delete;
  Node& operator=(const Node&) = delete;
  ~Node() {
    if (id_ != 0.0) cgio_release_id(cgio_, id_);
  }

  // The zone of the file.
  static Node zoneOf(const RestartCGNS& owner, int file) {
    int cgio = 0;
    double root = 0.0, zone = 0.0;
    if (cg_get_cgio(file, &cgio) != CG_OK || cgio_get_root_id(cgio, &root) != CG_OK ||
        cgio_get_node_id(cgio, root, (std::string("/") + cgns::baseName + "/" + cgns::zoneName).c_str(), &zone) != CG_OK)
      owner.failWithout("its zone cannot be reached: " + nodeLayerError());
    return Node(owner, cgio, zone);
  }
  // A new child with its data (none for type "MT").
  Node add(const std::string& name, const char* label, const char* type, std::vector<cgsize_t> sizes = {},
           const void* data = nullptr) const {
    // The node layer copies names and labels as whole fixed-length fields, so each goes in a
    // zero-filled buffer of that length.
    if (name.size() > CGIO_MAX_NAME_LENGTH) owner_.failWithout("the node name '" + name + "' is too long");
    char nameField[CGIO_MAX_NAME_LENGTH + 1] = {};
    char labelField[CGIO_MAX_LABEL_LENGTH + 1] = {};
    char typeField[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
    const auto fill = [](char* field, const char* text, std::size_t length) {
      std::memcpy(field, text, std::min(std::strlen(text), length));
    };
    fill(nameField, name.c_str(), CGIO_MAX_NAME_LENGTH);
    fill(labelField, label, CGIO_MAX_LABEL_LENGTH);
    fill(typeField, type, CGIO_MAX_DATATYPE_LENGTH);
    double child = 0.0;
    if (cgio_new_node(cgio_, id_, nameField, labelField, typeField, static_cast<int>(sizes.size()), sizes.data(),
                      data, &child) != CG_OK)
      owner_.failWithout("the node '" + name + "': " + nodeLayerError());
    return Node(owner_, cgio_, child);
  }
  // A text child (a Descriptor_t).
  void addText(const std::string& name, const std::string& text) const {
    add(name, "Descriptor_t", "C1", {static_cast<cgsize_t>(text.size())}, text.data());
  }
  // An array of values with its checksum; an empty one holds no data.
  Node addArray(const std::string& name, const std::vector<double>& values) const {
    // (as user data: the library reads no data array without data)
    if (values.empty()) return add(name, "UserDefinedData_t", "MT");
    Node array = add(name, "DataArray_t", "R8", {librarySize(values.size(), owner_.prefix_)}, values.data());
    array.addText(checksumNode, checksumOf(values));
    return array;
  }
  // A field of one value per element or node, with its dimensional exponents.
  void addField(const std::string& name, const std::vector<double>& values, const float* exponents) const {
    addArray(name, values).add("DimensionalExponents", "DimensionalExponents_t", "R4", {5}, exponents);
  }
  // Named values in a user data node.
  void addUserData(const char* name, const std::vector<std::pair<const char*, double>>& values) const {
    const Node node = add(name, "UserDefinedData_t", "MT");
    for (const auto& [value, number] : values) node.addArray(value, {number});
  }
  // Named arrays in a user data node, one child per array (see keptStatesNode); none: no node.
  void addNamedArrays(const char* name, const std::map<std::string, std::vector<double>>& arrays) const {
    if (arrays.empty()) return;
    const Node node = add(name, "UserDefinedData_t", "MT");
    std::size_t k = 0;
    for (const auto& [key, values] : arrays) {
      const Node entry = node.add(std::to_string(++k), "UserDefinedData_t", "MT");
      entry.addText(entryNameNode, key);
      entry.addArray(entryValuesNode, values);
    }
  }
  // Removes the child of that name, if there is one.
  void remove(const std::string& name) const {
    double child = 0.0;
    if (cgio_get_node_id(cgio_, id_, name.c_str(), &child) != CG_OK) return;
    if (cgio_delete_node(cgio_, id_, child) != CG_OK)
      owner_.failWithout("replacing the solution '" + name + "': " + nodeLayerError());
  }

private:
  const RestartCGNS& owner_;
  int cgio_;
  double id_;
};

// An open restart file being read, closed when it goes (also when a refusal leaves its
// constructor).
struct RestartCGNS::Reading {
  Reading(const RestartCGNS& owner, std::size_t expectedNodes, std::size_t expectedElements)
      : guard(cgns::lock()), path(announcedPath(owner)), opened(path), file(opened.index()) {
    if (!opened.isOpen())
      korv::fail("The CGNS restart file '" + path + "' of the region '" + owner.subDomainName_ + "' cannot be opened: " +
                 opened.failure());
    char name[nameWidth + 1] = {};
    cgsize_t size[3] = {0, 0, 0};
    if (cg_zone_read(file, 1, 1, name, size) != CG_OK)
      korv::fail("The CGNS restart file '" + path + "' holds no zone: " + libraryError());
    if (static_cast<std::size_t>(size[0]) != expectedNodes || static_cast<std::size_t>(size[1]) != expectedElements)
      korv::fail("The CGNS restart file '" + path + "' holds a mesh of " + std::to_string(size[0]) + " nodes and " +
                 std::to_string(size[1]) + " elements; the region's mesh has " + std::to_string(expectedNodes) +
                 " and " + std::to_string(expectedElements) + ".");
    checkGeometry(owner);
    char base[nameWidth + 1] = {};
    int cellDimension = 0, physicalDimension = 0;
    if (cg_base_read(file, 1, base, &cellDimension, &physicalDimension) != CG_OK || cg_get_cgio(file, &cgio) != CG_OK)
      korv::fail("The CGNS restart file '" + path + "' holds no base: " + libraryError());
    zonePath = std::string(base) + "/" + name;
  }

  // The command file's check said what it found of a file of another digest
  // (KORVcore/RestartGeometry.h); here only another mesh stops the run, and nodes numbered
  // otherwise are read at their places.
  void checkGeometry(const RestartCGNS& owner) {
    const Grid::MeshIdentity& mesh = owner.grid_->getMeshIdentity();
    const std::optional<std::string> digest = cgns::storedGeometryDigest(file);
    if (mesh.digest.empty() || !digest || *digest == mesh.digest) return;
    const std::string restart = "the CGNS restart file '" + path + "'";
    const Korvella::MeshFit& fit = owner.grid_->restartFit(path, [&] {
      const std::optional<Korvella::PlaneMeshPlan> stored = cgns::storedMeshPlan(file);
      if (!stored)
        return Korvella::MeshFit{Korvella::MeshFit::Kind::other,
                                 Korvella::otherGeometryRefusal(owner.subDomainName_, restart, digest,
                                                                "the mesh '" + mesh.file + "'", mesh.digest),
                                 {}};
      return Korvella::judgeMeshFit(owner.subDomainName_, restart, *stored, "the mesh '" + mesh.file + "'",
                                    owner.grid_->meshPlan());
    });
    if (fit.kind == Korvella::MeshFit::Kind::other) korv::fail(fit.text);
    if (fit.kind == Korvella::MeshFit::Kind::renumbered) storedNode = &fit.storedNode;
  }

  // The n values of a node field of the solution, at the region's nodes.
  std::vector<double> readNodeField(int solution, const std::string& name, std::size_t n) const {
    std::vector<double> values = readField(solution, name, n);
    if (storedNode == nullptr) return values;
    std::vector<double> atNodes(values.size());
    for (std::size_t i = 0; i < atNodes.size(); ++i) atNodes[i] = values[(*storedNode)[i]];
    return atNodes;
  }

  // The path of the owner's file, reported as the one a continue opens.
  static std::string announcedPath(const RestartCGNS& owner) {
    std::string path = Korvella::resolvePath(owner.prefix_, "");
    Korvella::getMessageReporter().report(4, "restart file -> open initial file " + path + " for continue.");
    return path;
  }

  // The solution of the prefix within 0.001 s of t (the latest for a negative t); what continues
  // from it ("the bed") names a file without such solutions.
  int findSolution(const char* prefix, double t, const std::string& neededBy) const {
    int solutions = 0;
    if (cg_nsols(file, 1, 1, &solutions) != CG_OK)
      korv::fail("The solutions of the CGNS restart file '" + path + "' cannot be read: " + libraryError());
    int found = 0;
    double foundTime = 0.0;
    std::string valid;
    for (int s = 1; s <= solutions; ++s) {
      char name[nameWidth + 1] = {};
      CGNS_ENUMT(GridLocation_t) location{};
      double time = 0.0;
      if (cg_sol_info(file, 1, 1, s, name, &location) != CG_OK || !cgns::solutionTime(name, prefix, time)) continue;
      char text[64];
      std::snprintf(text, sizeof text, "%.3f ", time);
      valid += text;
      if (t < 0.0 ? (found == 0 || time > foundTime) : (found == 0 && std::fabs(time - t) < 0.001)) {
        found = s;
        foundTime = time;
      }
    }
    if (valid.empty())
      korv::fail("The CGNS restart file '" + path + "' holds no solution " + prefix + " for " + neededBy +
                 " to continue from.");
    if (found == 0)
      korv::fail("The CGNS restart file '" + path + "' holds no solution within 0.001 s of " + std::to_string(t) +
                 " s. Valid times are: " + valid);
    return found;
  }

  bool hasField(int solution, const std::string& name) const {
    int fields = 0;
    cg_nfields(file, 1, 1, solution, &fields);
    bool present = false;
    for (int f = 1; f <= fields && !present; ++f) {
      char fieldName[nameWidth + 1] = {};
      CGNS_ENUMT(DataType_t) type{};
      present = cg_field_info(file, 1, 1, solution, f, &type, fieldName) == CG_OK && name == fieldName;
    }
    return present;
  }

  // The n values of a field of the solution; a missing, damaged or unreadable one is an error.
  std::vector<double> readField(int solution, const std::string& name, std::size_t n) const {
    const std::string solutionName = nameOf(solution);
    if (!hasField(solution, name))
      korv::fail("The CGNS restart file '" + path + "' lacks the field '" + name + "' in the solution '" + solutionName + "'.");
    return readValues(solutionName + "/" + name, n, "the field '" + name + "' of the solution '" + solutionName + "'");
  }

  // The named values of a solution's user data node; a missing node or value is an error
  // naming what they are.
  std::vector<double> readUserData(int solution, const char* node, const std::vector<const char*>& names,
                                   const std::string& what) const {
    const std::string solutionName = nameOf(solution);
    if (!holds(solutionName + "/" + node)) korv::fail("The CGNS restart file '" + path + "' lacks " + what + ".");
    std::vector<double> values;
    for (const char* name : names) {
      if (!holds(solutionName + "/" + node + "/" + name))
        korv::fail("The CGNS restart file '" + path + "' lacks the '" + name + "' of " + what + ".");
      values.push_back(readValues(solutionName + "/" + node + "/" + name, 1, "the '" + std::string(name) + "' of " + what)
                           .front());
    }
    return values;
  }

  // The arrays of a user data node of the solution (Node::addNamedArrays) by their names; none
  // for a file written before it kept them.
  std::map<std::string, std::vector<double>> readNamedArrays(int solution, const char* node, const std::string& what) const {
    std::map<std::string, std::vector<double>> arrays;
    const std::string parent = nameOf(solution) + "/" + node;
    if (!holds(parent)) return arrays;
    for (int k = 1; holds(parent + "/" + std::to_string(k)); ++k) {
      const std::string entry = parent + "/" + std::to_string(k);
      const std::string name = readText(entry + "/" + entryNameNode, what);
      arrays[name] = readValues(entry + "/" + entryValuesNode, std::nullopt, what + " '" + name + "'");
    }
    return arrays;
  }

  // The name of the solution.
  std::string nameOf(int solution) const {
    char name[nameWidth + 1] = {};
    CGNS_ENUMT(GridLocation_t) location{};
    if (cg_sol_info(file, 1, 1, solution, name, &location) != CG_OK)
      korv::fail("The solutions of the CGNS restart file '" + path + "' cannot be read: " + libraryError());
    return name;
  }

  // A node below the zone (its path relative to the zone), released when it goes; none where
  // the file has no such node.
  struct Id {
    Id(int cgio, double id) : cgio(cgio), id(id) {}
    Id(const Id&) = delete;
    Id& operator=(const Id&) = delete;
    ~Id() {
      if (id != 0.0) cgio_release_id(cgio, id);
    }
    int cgio;
    double id;
  };
  Id nodeAt(const std::string& below) const {
    double root = 0.0, id = 0.0;
    if (cgio_get_root_id(cgio, &root) != CG_OK ||
        cgio_get_node_id(cgio, root, ("/" + zonePath + "/" + below).c_str(), &id) != CG_OK)
      id = 0.0;
    return Id(cgio, id);
  }
  bool holds(const std::string& below) const { return nodeAt(below).id != 0.0; }

  std::string readText(const std::string& below, const std::string& what) const {
    const Id node = nodeAt(below);
    char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
    int dimensions = 0;
    cgsize_t size[CGIO_MAX_DIMENSIONS] = {};
    if (node.id == 0.0 || cgio_get_data_type(cgio, node.id, type) != CG_OK || std::string(type) != "C1" ||
        cgio_get_dimensions(cgio, node.id, &dimensions, size) != CG_OK || dimensions != 1 || size[0] < 0)
      korv::fail("The CGNS restart file '" + path + "' lacks the text '" + below + "' of " + what + ".");
    std::string text(static_cast<std::size_t>(size[0]), '\0');
    if (!text.empty() && cgio_read_all_data_type(cgio, node.id, "C1", text.data()) != CG_OK)
      korv::fail("The text '" + below + "' of the CGNS restart file '" + path + "' cannot be read: " + nodeLayerError());
    return text;
  }

  // The values of the array at the path (below the zone), n of them where n is given: read, held
  // against their checksum where the file keeps one, and finite; else an error naming the file
  // and what they are.
  std::vector<double> readValues(const std::string& below, std::optional<std::size_t> n, const std::string& what) const {
    const Id node = nodeAt(below);
    if (node.id == 0.0) korv::fail("The CGNS restart file '" + path + "' lacks " + what + ".");
    char type[CGIO_MAX_DATATYPE_LENGTH + 1] = {};
    int dimensions = 0;
    cgsize_t size[CGIO_MAX_DIMENSIONS] = {};
    if (cgio_get_data_type(cgio, node.id, type) != CG_OK || cgio_get_dimensions(cgio, node.id, &dimensions, size) != CG_OK)
      korv::fail("The " + what + " in the CGNS restart file '" + path + "' cannot be read: " + nodeLayerError());
    const bool empty = std::string(type) == "MT";
    if (!empty && (std::string(type) != "R8" || dimensions != 1 || size[0] < 0))
      korv::fail("The CGNS restart file '" + path + "' is damaged: " + what + " is no list of 64-bit reals (" + type +
                 ", " + std::to_string(dimensions) + " dimensions).");
    const std::size_t count = empty ? 0 : static_cast<std::size_t>(size[0]);
    if (n && count != *n)
      korv::fail("The CGNS restart file '" + path + "' holds " + std::to_string(count) + " values in " + what + ", not " +
                 std::to_string(*n) + ".");
    std::vector<double> values(count);
    if (count > 0 && cgio_read_all_data_type(cgio, node.id, "R8", values.data()) != CG_OK)
      korv::fail("The " + what + " in the CGNS restart file '" + path + "' cannot be read: " + nodeLayerError());
    const std::string checksum = below + "/" + checksumNode;
    if (holds(checksum) && readText(checksum, what) != checksumOf(values))
      korv::fail("The CGNS restart file '" + path + "' is damaged: " + what + " fails its checksum.");
    for (std::size_t i = 0; i < values.size(); ++i)
      if (!std::isfinite(values[i]))
        korv::fail("The CGNS restart file '" + path + "' holds " + numberText(values[i]) + " in row " +
                   std::to_string(i + 1) + " of " + std::to_string(values.size()) + " of " + what +
                   ": a run continues only from finite values.");
    return values;
  }

  std::lock_guard<std::mutex> guard;
  std::string path;
  const cgns::ReadFile opened;
  const int file;        // its CGNS index
  int cgio = 0;          // the file in the library's node layer
  std::string zonePath;  // "<base>/<zone>"
  // Of a file whose mesh numbers its nodes otherwise: its node at each node of the region.
  const std::vector<std::size_t>* storedNode = nullptr;
};

RestartCGNS::RestartCGNS(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime,
                         double interval, double minWaterDepth, std::string subDomainName, std::string fileName)
    : Output2(grid, bedloadGrid, sedimentParameters, startTime, interval, minWaterDepth, std::move(subDomainName),
              std::move(fileName)) {}

RestartCGNS::~RestartCGNS() { close(); }

void RestartCGNS::fail(const std::string& what) const { failWithout(what + ": " + libraryError()); }

void RestartCGNS::failWithout(const std::string& what) const {
  korv::fail("Writing the CGNS restart file '" + prefix_ + "' of the region '" + subDomainName_ + "' failed: " + what);
}

void RestartCGNS::close() {
  if (file_ < 0 && shadow_ < 0) return;
  const std::lock_guard<std::mutex> guard(cgns::lock());
  closeUnlocked();
}

void RestartCGNS::closeUnlocked() {
  for (int* file : {&file_, &shadow_})
    if (*file >= 0) cg_close(std::exchange(*file, -1));
  std::error_code ignored;
  std::filesystem::remove(KORVtools::temporaryName(prefix_), ignored);
}

void RestartCGNS::initialize(const OutputTime& time) {
  if (time.endTime < nextOutputTime_) nextOutputTime_ = time.endTime;
  continuedFrom_ = time.continuedFrom;
}

void RestartCGNS::flush(int file) {
  int cgio = 0;
  if (cg_get_cgio(file, &cgio) != CG_OK || cgio_flush_to_disk(cgio) != CG_OK) fail("flushing it to disk");
}

void RestartCGNS::writeIfDue(const OutputTime& time) {
  if (!takeDueUntil(time.time, time.endTime)) return;
  // The first solution takes the file's name when the run begins (Korvella::OutputsOnHold): a
  // run that does not start leaves an earlier file of the name as it was.
  if (writeSolution(time)) firstSolution_ = std::make_unique<Korvella::AtRunStart>([this] { nameFirstSolution(); });
}

bool RestartCGNS::writeSolution(const OutputTime& time) {
  const std::lock_guard<std::mutex> guard(cgns::lock());
  // Each solution goes into the twin first, which is flushed and then takes the file's name,
  // the file the twin's; the new twin takes the solution too. So the file is never written
  // while it has its name: a run killed or failing at any moment leaves it with the solutions
  // before, and no solution costs more than writing it twice.
  const std::string twin = KORVtools::temporaryName(prefix_);
  try {
    if (file_ < 0) {
      // What killed runs left beside the file goes; a continued run goes on with the earlier
      // file's solutions before the time it continues from. The earlier file stays whole until
      // the first solution takes its place.
      korv::claimOutputFile(prefix_);
      KORVtools::removeLeftTemporaries(prefix_);
      if (!openEarlierFile(twin)) shadow_ = createFile(twin);
    }
  } catch (...) {
    closeUnlocked();
    throw;
  }
  const std::vector<double> times = times_;  // what the file holds, should this solution fail
  const std::vector<std::string> cellNames = cellNames_, vertexNames = vertexNames_;
  try {
    const Slot slot = placeSolution(time.time);
    writeSolution(shadow_, time, slot);
    writeIterativeData(shadow_);
    flush(shadow_);
    if (file_ < 0) return true;
    if (!KORVtools::exchangeFiles(prefix_, twin))
      failWithout("the folder cannot give it the name of its twin '" + twin + "': " + std::strerror(errno) +
                  " (the file is renamed there through a hard link)");
    std::swap(file_, shadow_);
    Korvella::recordWrittenFile(prefix_);
    writeSolution(shadow_, time, slot);
    writeIterativeData(shadow_);
  } catch (...) {
    times_ = times;
    cellNames_ = cellNames;
    vertexNames_ = vertexNames;
    // The twin, whose writing failed, is left open: the library cannot close a file whose data
    // does not reach the disk without damaging its own state (and with it the file's, which
    // still holds every solution before and is closed).
    shadow_ = -1;
    closeUnlocked();
    throw;
  }
  return false;
}

void RestartCGNS::nameFirstSolution() {
  namespace fs = std::filesystem;
  const std::lock_guard<std::mutex> guard(cgns::lock());
  const std::string twin = KORVtools::temporaryName(prefix_);
  try {
    cg_close(std::exchange(shadow_, -1));
    if (!korv::takeName(twin, prefix_))
      failWithout("its first solution cannot take its name from '" + twin + "': " + std::strerror(errno));
    Korvella::recordWrittenFile(prefix_);
    std::error_code failed;
    // The new twin: a copy of the file, which holds the solution already.
    fs::copy_file(prefix_, twin, fs::copy_options::overwrite_existing, failed);
    if (failed) failWithout("its twin '" + twin + "' cannot be made: " + failed.message());
    if (cg_open(prefix_.c_str(), CG_MODE_MODIFY, &file_) != CG_OK ||
        cg_open(twin.c_str(), CG_MODE_MODIFY, &shadow_) != CG_OK)
      fail("opening it to go on with its solutions");
  } catch (...) {
    closeUnlocked();
    throw;
  }
}

void RestartCGNS::finalize(const OutputTime&) { close(); }

bool RestartCGNS::openEarlierFile(const std::string& twin) {
  namespace fs = std::filesystem;
  std::error_code failed;
  if (!continuedFrom_ || !fs::exists(prefix_, failed)) return false;
  const std::string anew = ": the run continued from " + numberText(*continuedFrom_) +
                           " s writes it anew, without the solutions before that time.";
  const auto writtenAnew = [&](const std::string& why) {
    fs::remove(twin, failed);
    Korvella::getMessageReporter().report(2, "The CGNS restart file '" + prefix_ + "' of the region '" +
                                                 subDomainName_ + "' " + why + anew);
    return false;
  };
  // The earlier file stays whole under its name until its copy, cut, takes it.
  fs::copy_file(prefix_, twin, fs::copy_options::overwrite_existing, failed);
  if (failed) return writtenAnew("cannot be copied (" + failed.message() + ")");
  std::string unfit;
  {
    const cgns::ReadFile check(twin);  // a damaged file is not handed to the library
    if (!check.isOpen()) return writtenAnew("cannot be read (" + check.failure() + ")");
  }
  int file = -1;
  if (cg_open(twin.c_str(), CG_MODE_MODIFY, &file) != CG_OK)
    return writtenAnew("cannot be opened (" + libraryError() + ")");
  unfit = keepSolutionsBefore(file, *continuedFrom_);
  if (unfit.empty() && !times_.empty()) writeIterativeData(file);
  if (cg_close(file) != CG_OK && unfit.empty()) unfit = "cannot be written (" + libraryError() + ")";
  if (!unfit.empty() || times_.empty()) {
    times_.clear();
    cellNames_.clear();
    vertexNames_.clear();
    if (unfit.empty()) {
      fs::remove(twin, failed);  // no solution before the time: written anew, as a new run writes it
      return false;
    }
    return writtenAnew(unfit);
  }
  if (cg_open(twin.c_str(), CG_MODE_MODIFY, &shadow_) != CG_OK) fail("opening its copy to go on with its solutions");
  return true;
}

std::string RestartCGNS::keepSolutionsBefore(int file, double time) {
  cgsize_t size[3] = {0, 0, 0};
  char name[nameWidth + 1] = {};
  if (cg_zone_read(file, 1, 1, name, size) != CG_OK) return "holds no zone";
  const std::string& digest = grid_->getMeshIdentity().digest;
  const std::optional<std::string> held = cgns::storedGeometryDigest(file);
  const bool fits = held && !digest.empty()
                        ? *held == digest
                        : static_cast<std::size_t>(size[0]) == grid_->getNumNodes() &&
                              static_cast<std::size_t>(size[1]) == grid_->getNumElements();
  if (!fits) return "holds another mesh";
  // The times of its solutions in writing order (the base's iterative data), and its solutions.
  int steps = 0;
  char iterName[nameWidth + 1] = {};
  std::vector<double> times;
  if (cg_biter_read(file, 1, iterName, &steps) == CG_OK && steps > 0) {
    times.resize(static_cast<std::size_t>(steps));
    if (cg_goto(file, 1, "BaseIterativeData_t", 1, "end") != CG_OK ||
        cg_array_read_as(1, CGNS_ENUMV(RealDouble), times.data()) != CG_OK)
      return "holds no times of its solutions that can be read";
  }
  int solutions = 0;
  if (cg_nsols(file, 1, 1, &solutions) != CG_OK) return "holds no solutions that can be read";
  std::vector<std::string> names;
  for (int s = 1; s <= solutions; ++s) {
    CGNS_ENUMT(GridLocation_t) location{};
    char solution[nameWidth + 1] = {};
    if (cg_sol_info(file, 1, 1, s, solution, &location) != CG_OK) return "holds a solution that cannot be read";
    names.emplace_back(solution);
  }
  const auto holds = [&names](const std::string& solution) {
    return std::find(names.begin(), names.end(), solution) != names.end();
  };
  std::vector<std::string> gone;
  for (const double t : times) {
    const std::string cell = cgns::cellSolutionName(t), vertex = cgns::vertexSolutionName(t);
    if (Korvella::ContinuedFile::before(t, time) && holds(cell)) {
      times_.push_back(t);
      cellNames_.push_back(cell);
      vertexNames_.push_back(holds(vertex) ? vertex : std::string());
    }
  }
  // Every solution of no time kept goes (also one the iterative data did not list).
  for (const std::string& solution : names)
    if (std::find(cellNames_.begin(), cellNames_.end(), solution) == cellNames_.end() &&
        std::find(vertexNames_.begin(), vertexNames_.end(), solution) == vertexNames_.end())
      gone.push_back(solution);
  const Node zone = Node::zoneOf(*this, file);
  for (const std::string& solution : gone) zone.remove(solution);
  return "";
}

int RestartCGNS::createFile(const std::string& path) {
  const std::size_t nodes = grid_->getNumNodes();
  const std::size_t elements = grid_->getNumElements();
  std::vector<cgsize_t> connectivity, offsets = {0};
  for (std::size_t e = 0; e < elements; ++e) {
    const Element& element = grid_->getElementConst(e);
    offsets.push_back(static_cast<cgsize_t>(connectivity.size() + 1 + element.getNumNodes()));
    connectivity.push_back(element.getNumNodes() == 3 ? CGNS_ENUMV(TRI_3) : CGNS_ENUMV(QUAD_4));
    for (std::size_t k = 0; k < element.getNumNodes(); ++k) connectivity.push_back(element.getNode(k).index + 1);
  }
  cgsize_t sizes[3] = {librarySize(nodes, prefix_), librarySize(elements, prefix_), 0};
  librarySize(connectivity.size(), prefix_);
  // Made, then opened to be modified: the iterative arrays are replaced after every solution.
  int file = -1;
  if (cg_open(path.c_str(), CG_MODE_WRITE, &file) != CG_OK || cg_close(file) != CG_OK ||
      cg_open(path.c_str(), CG_MODE_MODIFY, &file) != CG_OK)
    korv::fail("ERROR opening CGNS file '" + path + "', error: " + libraryError());
  int base = 0, zone = 0, index = 0;
  if (cg_base_write(file, cgns::baseName, 2, 3, &base) != CG_OK) fail("the base");
  const std::string& digest = grid_->getMeshIdentity().digest;
  if (!digest.empty() && !cgns::writeGeometryDigest(file, digest)) fail("the base's geometry digest");
  if (cg_zone_write(file, base, cgns::zoneName, sizes, CGNS_ENUMV(Unstructured), &zone) != CG_OK) fail("the zone");
  std::vector<double> coordinate(nodes);
  const char* names[3] = {"CoordinateX", "CoordinateY", "CoordinateZ"};
  for (int c = 0; c < 3; ++c) {
    for (std::size_t n = 0; n < nodes; ++n) {
      const Korvella::Node& node = grid_->getNode(n);
      coordinate[n] = c == 0 ? node.x : c == 1 ? node.y : node.z;
    }
    if (cg_coord_write(file, base, zone, CGNS_ENUMV(RealDouble), names[c], coordinate.data(), &index) != CG_OK)
      fail(names[c]);
  }
  if (cg_poly_section_write(file, base, zone, "Elem", CGNS_ENUMV(MIXED), 1, sizes[1], 0, connectivity.data(),
                            offsets.data(), &index) != CG_OK)
    fail("the elements");
  if (cg_simulation_type_write(file, base, CGNS_ENUMV(TimeAccurate)) != CG_OK ||
      cg_ziter_write(file, base, zone, "ZoneIterativeData") != CG_OK || cg_goto(file, base, "end") != CG_OK ||
      cg_dataclass_write(CGNS_ENUMV(Dimensional)) != CG_OK ||
      cg_units_write(CGNS_ENUMV(Kilogram), CGNS_ENUMV(Meter), CGNS_ENUMV(Second), CGNS_ENUMV(Kelvin),
                     CGNS_ENUMV(Degree)) != CG_OK)
    fail("the base's kind and units");
  return file;
}

RestartCGNS::Slot RestartCGNS::placeSolution(double t) {
  const std::string cellName = cgns::cellSolutionName(t);
  Slot slot{times_.size(), false, {}};
  for (std::size_t k = 0; k < cellNames_.size(); ++k)
    if (cellNames_[k] == cellName) slot.index = k;
  if (slot.index == times_.size()) {
    times_.push_back(t);
    cellNames_.push_back(cellName);
    vertexNames_.emplace_back();
  } else {
    // The same name again: the solution of this time replaces the earlier one.
    times_[slot.index] = t;
    slot.replaces = true;
    slot.replacedVertex = std::exchange(vertexNames_[slot.index], std::string());
  }
  if (writeMorphology_) vertexNames_[slot.index] = cgns::vertexSolutionName(t);
  return slot;
}

void RestartCGNS::writeSolution(int file, const OutputTime& time, const Slot& slot) {
  const Node zone = Node::zoneOf(*this, file);
  const std::string& cellName = cellNames_[slot.index];
  if (slot.replaces) zone.remove(cellName);
  if (!slot.replacedVertex.empty()) zone.remove(slot.replacedVertex);
  const std::string cellCenter = "CellCenter";
  const Node solution = zone.add(cellName, "FlowSolution_t", "MT");
  solution.add("GridLocation", "GridLocation_t", "C1", {static_cast<cgsize_t>(cellCenter.size())}, cellCenter.data());
  const std::size_t elements = grid_->getNumElements();
  values_.resize(elements);
  for (int code = 0; code < 3; ++code) {
    for (std::size_t e = 0; e < elements; ++e) {
      const ConsVar& state = grid_->getElementConst(e).consVar_;
      values_[e] = code == 0 ? restartDepth(state, minWaterDepth_) : code == 1 ? state.u_ : state.v_;
    }
    solution.addField(code == 0 ? "Depth" : code == 1 ? "VelocityX" : "VelocityY", values_, code == 0 ? length : velocity);
  }
  for (std::size_t e = 0; e < elements; ++e) values_[e] = grid_->getElementConst(e).consVar_.h_;
  solution.addField(heldDepthName, values_, length);
  for (std::size_t e = 0; e < elements; ++e) values_[e] = fullyWetValue(grid_->getElementConst(e));
  solution.addField(fullyWetName, values_, none);
  solution.addUserData(timeStepNode, {{firstStepTakenName, time.firstStepTaken ? 1.0 : 0.0}});
  const auto writeCells = [&](const std::vector<CellQuantity>& quantities) {
    for (const CellQuantity& quantity : quantities) {
      for (std::size_t e = 0; e < elements; ++e) values_[e] = quantity.get(grid_->getElementConst(e));
      solution.addField(quantity.name, values_, exponentsOf(quantity.name));
    }
  };
  for (std::size_t k = 0; k < suspendedClasses_; ++k) {
    for (std::size_t e = 0; e < elements; ++e) values_[e] = suspendedVolume(grid_->getElementConst(e), k);
    solution.addField(suspendedVolumeName(k), values_, volume);
  }
  writeCells({frictionValueQuantity()});
  if (writeHydraulicState_) writeCells(hydraulicStateQuantities());
  if (suspendedClasses_ > 0) {
    writeCells(suspendedLoadRestartQuantities());
    const Node edges = solution.add(mdpmEdgesNode, "UserDefinedData_t", "MT");
    for (const MdpmEdgeQuantity& quantity : mdpmEdgeQuantities(*grid_, suspendedClasses_))
      edges.addArray(quantity.name, quantity.values);
  }
  if (writeMorphology_) {
    writeCells(bedloadRestartQuantities(sedParams_->getNumGrainClasses()));
    writeCells({bendRadiusQuantity()});
  }
  if (keptStates_) solution.addNamedArrays(keptStatesNode, keptStates_());
  if (region_ != nullptr) {
    std::map<std::string, std::vector<double>> series;
    for (const auto& [name, kept] : region_->keptCouplingSeries()) {
      std::vector<double> values = Korvella::flattenKeptSeries(kept);
      if (!values.empty()) series[name] = std::move(values);
    }
    solution.addNamedArrays(couplingSeriesNode, series);
  }
  if (writeVegetation_) {
    for (const VegetationQuantity& quantity : vegetationQuantities()) {
      for (std::size_t e = 0; e < elements; ++e) {
        TmpVarElemVegetation* plants = grid_->getElement(e).getVegetation();
        values_[e] = plants != nullptr ? quantity.value(*plants) : 0.0;
      }
      solution.addField(quantity.name, values_, std::string(quantity.name) == "water_table" ? length : none);
    }
    // The plants' state goes with the schedules of their model.
    if (vegetation_ != nullptr) {
      // Their friction values are written with every solution.
      std::vector<CellQuantity> kept;
      for (const CellQuantity& quantity : vegetationRestartQuantities())
        if (quantity.name != frictionValueQuantity().name) kept.push_back(quantity);
      writeCells(kept);
      const VegetationSchedule schedule = vegetation_->schedule();
      solution.addUserData(scheduleNode,
                    {{growthTimesPassedName, schedule.growthTimesPassed},
                     {waterTableTimesPassedName, schedule.waterTableTimesPassed},
                     {initialBiomassName, schedule.initialBiomass}});
    }
  }
  if (!writeMorphology_) return;
  // A vertex solution has no GridLocation: Vertex is the standard's default.
  const Node vertices = zone.add(vertexNames_[slot.index], "FlowSolution_t", "MT");
  const auto write = [&](const std::vector<BedQuantity>& quantities) {
    values_.resize(gridV_->getNumElements());
    for (const BedQuantity& quantity : quantities) {
      for (std::size_t n = 0; n < values_.size(); ++n) values_[n] = quantity.get(gridV_->getElement(n));
      vertices.addField(quantity.name, values_, exponentsOf(quantity.name));
    }
  };
  write(bedQuantities(*sedParams_));
  const std::size_t layers = mostLayers(*gridV_);
  for (std::size_t l = 0; l < layers; ++l) write(layerQuantities(*sedParams_, l));
  write(bedRestartQuantities());
  vertices.addUserData(gravitationalNode,
                {{gravitationalStepsName, gravitationalSteps_ != nullptr ? static_cast<double>(*gravitationalSteps_) : 0.0}});
}

void RestartCGNS::writeIterativeData(int file) {
  const cgsize_t count = librarySize(times_.size(), prefix_);
  std::string pointers;
  for (const std::string& name : cellNames_) pointers += name.substr(0, nameWidth) + std::string(nameWidth - std::min(nameWidth, name.size()), ' ');
  const cgsize_t pointerSizes[2] = {static_cast<cgsize_t>(nameWidth), count};
  if (cg_biter_write(file, 1, "TimeIterValues", static_cast<int>(count)) != CG_OK ||
      cg_goto(file, 1, "BaseIterativeData_t", 1, "end") != CG_OK ||
      cg_array_write("TimeValues", CGNS_ENUMV(RealDouble), 1, &count, times_.data()) != CG_OK)
    fail("the node 'TimeIterValues'");
  if (cg_goto(file, 1, "Zone_t", 1, "ZoneIterativeData_t", 1, "end") != CG_OK ||
      cg_array_write("FlowSolutionPointers", CGNS_ENUMV(Character), 2, pointerSizes, pointers.data()) != CG_OK)
    fail("the node 'ZoneIterativeData'");
}

ContinuedHydraulics RestartCGNS::readHydraulics(double t) {
  const std::size_t elements = grid_->getNumElements();
  HydraulicArrays arrays;
  ContinuedHydraulics continued;
  {
    const Reading reading(*this, grid_->getNumNodes(), elements);
    const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the hydraulic state");
    Korvella::getMessageReporter().report(
        4, "restart file -> Cell-Centered flow solution for time " + std::to_string(t) + " was found.");
    arrays.depth = reading.readField(solution, "Depth", elements);
    arrays.u = reading.readField(solution, "VelocityX", elements);
    arrays.v = reading.readField(solution, "VelocityY", elements);
    // A file written before it kept them has no held depths and fully-wet flags, nor friction
    // values.
    if (reading.hasField(solution, heldDepthName)) {
      arrays.heldDepth = reading.readField(solution, heldDepthName, elements);
      arrays.fullyWet = reading.readField(solution, fullyWetName, elements);
      continued.firstStepTaken = reading.readUserData(solution, timeStepNode, {firstStepTakenName},
                                                      "whether its run had taken its first step")
                                     .front() > 0.5;
    }
    continued.frictionValues = reading.hasField(solution, frictionValueQuantity().name);
    if (continued.frictionValues) arrays.frictionValue = reading.readField(solution, frictionValueQuantity().name, elements);
    if (reading.hasField(solution, hydraulicStateQuantities().front().name))
      for (const CellQuantity& quantity : hydraulicStateQuantities())
        arrays.hydraulicState.push_back(reading.readField(solution, quantity.name, elements));
  }
  restoreHydraulics(*grid_, arrays, minWaterDepth_);
  Korvella::getMessageReporter().report(4, "readHydraulics successfully.");
  return continued;
}

KeptStates RestartCGNS::readKeptStates(double t) const {
  const Reading reading(*this, grid_->getNumNodes(), grid_->getNumElements());
  const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the region's objects");
  return reading.readNamedArrays(solution, keptStatesNode, "the state of");
}

std::map<std::string, Korvella::KeptSeries> RestartCGNS::readCouplingSeries(double t) const {
  std::map<std::string, std::vector<double>> values;
  std::string path;
  {
    const Reading reading(*this, grid_->getNumNodes(), grid_->getNumElements());
    const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the coupled exchange");
    values = reading.readNamedArrays(solution, couplingSeriesNode, "the coupled interface");
    path = reading.path;
  }
  std::map<std::string, Korvella::KeptSeries> kept;
  for (const auto& [name, series] : values)
    kept[name] = Korvella::unflattenKeptSeries(series, "The CGNS restart file '" + path + "' (coupled interface '" + name + "')");
  return kept;
}

bool RestartCGNS::readMdpmEdges(double t) {
  const Reading reading(*this, grid_->getNumNodes(), grid_->getNumElements());
  const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the suspended load");
  const std::string edges = reading.nameOf(solution) + "/" + mdpmEdgesNode;
  if (!reading.holds(edges + "/parcels")) return false;
  restoreMdpmEdges(*grid_, suspendedClasses_, reading.path, [&](const std::string& name, std::size_t rows) {
    return reading.readValues(edges + "/" + name, rows, "the mdpm edges' " + name);
  });
  return true;
}

std::optional<VegetationSchedule> RestartCGNS::readVegetation(double t) {
  const std::size_t elements = grid_->getNumElements();
  std::vector<std::vector<double>> read, kept;
  std::optional<VegetationSchedule> schedule;
  {
    const Reading reading(*this, grid_->getNumNodes(), elements);
    const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the vegetation");
    for (const VegetationQuantity& quantity : vegetationQuantities())
      read.push_back(reading.readField(solution, quantity.name, elements));
    // The schedules come with the plants' state; a file written before it kept them has neither.
    if (reading.hasField(solution, vegetationRestartQuantities().front().name)) {
      for (const CellQuantity& quantity : vegetationRestartQuantities())
        kept.push_back(reading.readField(solution, quantity.name, elements));
      const std::vector<double> values = reading.readUserData(
          solution, scheduleNode, {growthTimesPassedName, waterTableTimesPassedName, initialBiomassName},
          "the schedule of the vegetation");
      schedule = VegetationSchedule{values[0], values[1], values[2]};
    }
  }
  for (std::size_t e = 0; e < elements; ++e) {
    Element& cell = grid_->getElement(e);
    TmpVarElemVegetation* plants = cell.getVegetation();
    KORV_ASSERT(plants != nullptr, "KORVplane/output/KPRestartCGNS", "element->getVegetation() != nullptr");
    for (std::size_t q = 0; q < read.size(); ++q) vegetationQuantities()[q].value(*plants) = read[q][e];
    for (std::size_t q = 0; q < kept.size(); ++q) vegetationRestartQuantities()[q].set(cell, kept[q][e]);
  }
  return schedule;
}

bool RestartCGNS::readSuspension(double t) {
  const std::size_t elements = grid_->getNumElements();
  std::vector<std::vector<double>> volumes, kept;
  {
    const Reading reading(*this, grid_->getNumNodes(), elements);
    const int solution = reading.findSolution(cgns::cellSolutionPrefix, t, "the suspended load");
    Korvella::getMessageReporter().report(
        4, "restart file -> Cell-centered flow solution for time " + std::to_string(t) + " was found.");
    for (std::size_t k = 0; k < suspendedClasses_; ++k)
      volumes.push_back(reading.readField(solution, suspendedVolumeName(k), elements));
    // A file written before it kept it has not the water of the last update.
    if (reading.hasField(solution, suspendedLoadRestartQuantities().front().name))
      for (const CellQuantity& quantity : suspendedLoadRestartQuantities())
        kept.push_back(reading.readField(solution, quantity.name, elements));
  }
  for (std::size_t e = 0; e < elements; ++e) {
    for (std::size_t k = 0; k < volumes.size(); ++k) restoreSuspendedVolume(grid_->getElement(e), k, volumes[k][e]);
    for (std::size_t q = 0; q < kept.size(); ++q) suspendedLoadRestartQuantities()[q].set(grid_->getElement(e), kept[q][e]);
  }
  Korvella::getMessageReporter().report(4, "readSuspension successfully.");
  return !kept.empty();
}

ContinuedBed RestartCGNS::readMorphology(double t) {
  KORV_ASSERT(gridV_ != nullptr && sedParams_ != nullptr, "KORVplane/output/KPRestartCGNS",
              "the bed is read into its bed-load grid");
  const std::size_t nodes = gridV_->getNumElements();
  const Reading reading(*this, grid_->getNumNodes(), grid_->getNumElements());
  const int solution = reading.findSolution(cgns::vertexSolutionPrefix, t, "the bed");
  Korvella::getMessageReporter().report(
      4, "restart file -> Cell-vertex flow solution for time " + std::to_string(t) + " was found.");
  restoreBed(*gridV_, *sedParams_,
             [&](const std::string& name) { return reading.readNodeField(solution, name, nodes); });
  // A file written before it kept them has not the node quantities of a continued run.
  ContinuedBed continued;
  for (const BedQuantity& quantity : bedRestartQuantities()) {
    if (!reading.hasField(solution, quantity.name)) continue;
    const std::vector<double> values = reading.readNodeField(solution, quantity.name, nodes);
    for (std::size_t n = 0; n < nodes; ++n) quantity.set(gridV_->getElement(n), values[n]);
    continued.gravitationalSteps = reading.readUserData(solution, gravitationalNode, {gravitationalStepsName},
                                                        "the steps since the last gravitational transport")
                                       .front();
    continued.d90 = continued.d90 || quantity.name == "d90_cv";
  }
  // The cells' bed-load records and bend radii, in the cell-centred solution of that time.
  const std::size_t elements = grid_->getNumElements();
  const int cellSolution = reading.findSolution(cgns::cellSolutionPrefix, t, "the bed");
  const std::vector<CellQuantity> cells = bedloadRestartQuantities(sedParams_->getNumGrainClasses());
  if (reading.hasField(cellSolution, cells.front().name)) {
    std::vector<std::vector<double>> read;
    for (const CellQuantity& quantity : cells) read.push_back(reading.readField(cellSolution, quantity.name, elements));
    for (std::size_t e = 0; e < elements; ++e)
      for (std::size_t q = 0; q < cells.size(); ++q) cells[q].set(grid_->getElement(e), read[q][e]);
  }
  if (reading.hasField(cellSolution, bendRadiusQuantity().name))
    continued.bendRadii = reading.readField(cellSolution, bendRadiusQuantity().name, elements);
  Korvella::getMessageReporter().report(4, "readMorphology successfully.");
  return continued;
}

}  // namespace KorvPlane
