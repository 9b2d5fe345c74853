/*
 * Builds the inputs and the recording doubles that coupling tests run on. Coupling blocks are
 * composed as JSON, wrapped into a model input, read by the regular parser and handed out as
 * references into a tree that the CouplingBlocks object owns. The doubles write what is done to
 * them as lines of text into one log they hold by reference, so the calls on several regions stand
 * there in the order they came, and the log has to outlive the doubles. A plane is filled by the
 * test in a fixed order: nodes and cells first, then the sides that copy from them.
 */
#include "CouplingTestSupport.h"

#include "DomainTestSupport.h"

#include "KORVrun/ModelBridge.h"

#include <cmath>
#include <sstream>

namespace Korvella::test {

namespace {

// Streams with the default six significant digits and no trailing zeros: 2.0 gives "2" and 1.0 /
// 3.0 gives "0.333333". Expected log lines depend on this form; std::to_string would write
// "2.000000".
std::string text(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

}  // namespace

KORVparse::IRcoupling& CouplingBlocks::parse(const json& coupling) {
  // A root for each call, held by pointer: references from earlier calls stay valid when the
  // vector grows and end with this object.
  roots_.push_back(std::make_unique<KORVparse::KorvellaInputRoot>());
  // The braces around the block make it an array of one element, the one at(0) picks below.
  std::istringstream in(runfileModel({{"COUPLINGS", {{"COUPLING", {coupling}}}}}).dump());
  readJsonInput(in, "", 1, *roots_.back());
  return *roots_.back()->dom_ptr->couplings_ptr->coupling_ptrV.at(0);
}

// The regions are indexed without a check: three names are needed for junction, confluence_wse and
// bifurcation, two for any other type.
json couplingBetween(const std::string& type, const std::vector<std::string>& regions,
                     bool twoWay, const std::string& quantity) {
  // The suffixes have to match those RegionDouble registers its interfaces under.
  const auto out = [](const std::string& region) { return region + "_out"; };
  const auto in = [](const std::string& region) { return region + "_in"; };
  json block = {{"type", type}};
  json interfaces;
  if (type == "junction" || type == "confluence_wse") {
    block.update({{"upstream_subdomain1", regions[0]},
                  {"upstream_subdomain2", regions[1]},
                  {"downstream_subdomain", regions[2]}});
    interfaces = {{"upstream_interface1", out(regions[0])},
                  {"upstream_interface2", out(regions[1])},
                  {"downstream_interface", in(regions[2])}};
  } else if (type == "bifurcation") {
    block.update({{"upstream_subdomain", regions[0]},
                  {"downstream_subdomain1", regions[1]},
                  {"downstream_subdomain2", regions[2]},
                  {"factor_bifurcation", 0.3}});
    interfaces = {{"upstream_interface", out(regions[0])},
                  {"downstream_interface1", in(regions[1])},
                  {"downstream_interface2", in(regions[2])}};
  } else {
    block.update({{"upstream_subdomain", regions[0]}, {"downstream_subdomain", regions[1]}});
    interfaces = {{"upstream_interface", out(regions[0])},
                  {"downstream_interface", in(regions[1])}};
  }
  // For the other types, confluence_wse among them, twoWay has no effect on the block.
  if (type == "sequential" || type == "junction" || type == "bifurcation")
    block["two_way_coupling"] = twoWay ? "yes" : "no";
  block[quantity] = interfaces;
  return block;
}

void HydraulicPoint::printCouplingSerie(const std::string& region) {
  log_.push_back(getInterfaceName() + " print " + region);
}

// Printing to the log gives, for an interface "A_out" of region A, "A_out configure two-way
// printed 5 A"; "printed " drops out without printSeries. The region must not be null, as its name
// is read.
void HydraulicPoint::configureCoupling(bool twoWay, bool printSeries, int averageSteps,
                                       SubDomain* own) {
  log_.push_back(getInterfaceName() + " configure " + (twoWay ? "two-way " : "one-way ") +
                 (printSeries ? "printed " : "") + std::to_string(averageSteps) + " " +
                 own->getSubDomainName());
}

// The value number runs from 1 to 3 and is shifted to the array index: setting value 2 to 3.0 at
// time 1.5 fills received[1] and logs "<name> 2 1.5 3". The three values share receivedAt, so it
// holds the time of the latest set.
void HydraulicPoint::record(int value, double time, double v) {
  received[value - 1] = v;
  receivedAt = time;
  log_.push_back(getInterfaceName() + " " + std::to_string(value) + " " + text(time) + " " +
                 text(v));
}

void SedimentPoint::printCouplingSerie(const std::string& region) {
  log_.push_back(getInterfaceName() + " print " + region);
}

void SedimentPoint::getSedimentValues(double, double* total, GrainMixture* fractions) {
  *total = offeredTotal;
  // Assigning through the vector replaces the fractions as a whole, their count included: with no
  // offered fractions the mixture ends up empty.
  static_cast<std::vector<double>&>(*fractions) = offeredFractions;
}

void SedimentPoint::setSedimentValues(double time, double total, GrainMixture* fractions) {
  std::string entry = getInterfaceName() + " load " + text(time) + " " + text(total);
  for (double fraction : *fractions) entry += " " + text(fraction);
  log_.push_back(entry);
}

// The weights let a test read each argument back: qLeft 2 and qRight 3 give a mass flux of 23,
// while swapped ones would give 32.
void EndDouble::computeFaceFlux(const ChainEnd&, double minWaterDepth, double qLeft,
                                double qRight, double& massFlux, double& momentumFlux) const {
  massFlux = 10.0 * qLeft + qRight;
  momentumFlux = 100.0 * minWaterDepth;
}

// The maps own the interfaces and the sub-domain gets plain pointers to them.
RegionDouble::RegionDouble(const std::string& name, Log& log, int type)
    : SubDomain(nullptr, type) {
  setSubDomainName(name);
  for (const std::string suffix : {"_out", "_in"}) {
    hydraulic_[suffix] = std::make_unique<HydraulicPoint>(log, suffix == "_out");
    registerCouplingInterfaceHydr(name + suffix, hydraulic_[suffix].get());
    sediment_[suffix] = std::make_unique<SedimentPoint>(log);
    sediment_[suffix]->setInterfaceName(name + suffix);
    registerCouplingInterfaceSed(name + suffix, sediment_[suffix].get());
  }
}

std::vector<KORVparse::IRcouplingLateral*> CouplingBlocks::parseLateral(
    const std::vector<json>& blocks, const std::vector<KORVparse::LateralConnection>& connections) {
  std::vector<json> automatic = blocks;
  for (json& block : automatic) {
    block["connections_automatic"] = "yes";
    // A block that names no index gets [1] for the parse.
    if (!block.contains("connections_index")) block["connections_index"] = {1};
  }
  roots_.push_back(std::make_unique<KORVparse::KorvellaInputRoot>());
  std::istringstream in(runfileModel({{"COUPLINGS", {{"COUPLING_LATERAL", automatic}}}}).dump());
  readJsonInput(in, "", 1, *roots_.back());
  std::vector<KORVparse::IRcouplingLateral*> parsed =
      roots_.back()->dom_ptr->couplings_ptr->couplingLateral_ptrV;
  // The i-th parsed block takes its own flag back from the i-th given one, "no" if it had none;
  // every block gets the same connections.
  for (std::size_t i = 0; i < parsed.size(); ++i) {
    parsed[i]->connectionsAutomatic = blocks[i].value("connections_automatic", "no") == "yes";
    parsed[i]->connections = connections;
  }
  return parsed;
}

CouplingInterfaceHydr& ChainDouble::addCoupledLateralInflow(std::size_t index, bool momentumSink,
                                                            double momentumFactor) {
  inflows.push_back(std::make_unique<HydraulicPoint>(log_, true));
  // The number is taken after the push, hence the minus one: the first inflow at section S4 of
  // region R is "R inflow 0 at S4".
  const std::string name = getSubDomainName() + " inflow " + std::to_string(inflows.size() - 1) +
                           " at " + sections.at(index).name;
  inflows.back()->setInterfaceName(name);
  log_.push_back(name + " momentum " + (momentumSink ? "yes " : "no ") + text(momentumFactor));
  return *inflows.back();
}

void ChainDouble::placeSections(int count) {
  sections.clear();
  for (int i = 0; i < count; ++i)
    sections.emplace_back("S" + std::to_string(i), 0.0, 10.0 * i, 0.0, 20.0, 1.0);
}

// Returns null for a number that no node has.
const Node* PlaneDouble::findMeshNode(int number) const {
  for (const auto& node : nodes)
    if (node->number == number) return node.get();
  return nullptr;
}

CouplingInterfaceHydr& PlaneDouble::addCoupledCellSource(std::size_t cell) {
  sources.push_back(std::make_unique<HydraulicPoint>(log_, true));
  sources.back()->setInterfaceName(getSubDomainName() + " source " +
                                   std::to_string(sources.size() - 1) + " in " +
                                   std::to_string(cell));
  return *sources.back();
}

int PlaneDouble::addNode(double x, double y, double z) {
  nodes.push_back(std::make_unique<Node>(x, y, z));
  nodes.back()->number = static_cast<int>(nodes.size());
  return nodes.back()->number;
}

// The level starts at the bed, so the cell has no water depth until a test raises it. The water
// and the bed go into two vectors that share the returned index, which counts from 0, unlike node
// numbers.
std::size_t PlaneDouble::addCell(double area, double centreBed, int material) {
  PlaneCellWater water;
  water.level = centreBed;
  water.area = area;
  cells.push_back(water);
  cellBeds_.push_back({centreBed, material});
  return cells.size() - 1;
}

// Sides point into the nodes, so they go together. Numbering starts again at 1, while the sources
// stay and keep counting.
void PlaneDouble::clearMesh() {
  nodes.clear();
  sides.clear();
  cells.clear();
  cellBeds_.clear();
}

// Both nodes must exist, since a null from the search would be dereferenced; a missing cell
// throws. Nodes (0, 0, 1) and (3, 4, 3) give length 5 and mean bed 2. Bed and material are copied
// from the cell at this moment.
std::size_t PlaneDouble::addSide(int first, int second, std::size_t cell, bool onBoundary) {
  PlaneSide side;
  side.first = findMeshNode(first);
  side.second = findMeshNode(second);
  side.onBoundary = onBoundary;
  side.length = std::hypot(side.second->x - side.first->x, side.second->y - side.first->y);
  side.meanBedLevel = 0.5 * (side.first->z + side.second->z);
  side.cell = cell;
  side.cellNumber = static_cast<int>(cell) + 1;
  side.cellMaterialIndex = cellBeds_.at(cell).second;
  side.cellCentreBedLevel = cellBeds_.at(cell).first;
  sides.push_back(side);
  return sides.size() - 1;
}

std::vector<GrainClass> classesOf(const std::vector<double>& diameters) {
  std::vector<GrainClass> classes(diameters.begin(), diameters.end());
  // The bounds depend on the neighbours, so they are computed once all classes are in place.
  GrainClass::computeClassBounds(classes);
  return classes;
}

}  // namespace Korvella::test
