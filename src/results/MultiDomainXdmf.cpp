/*
 * Builds the XDMF element tree of a multi-domain results file by walking its groups.
 * multiDomainBuilder visits the sub-domains, and subDomainBuilder gathers the results of each in a
 * SubDomainReading, which sorts datasets into one grid per output index. Node results and cell
 * results of the same index therefore meet in one grid. The finished grids are then appended to a
 * temporal collection, and those collections to the spatial one.
 */
#include "MultiDomainXdmf.h"

#include "h5io/Attributes.h"
#include "h5io/Dataset.h"
#include "h5io/PlaneResultsLayout.h"

#include <cstdint>
#include <map>
#include <set>

namespace dataio {

namespace {

using namespace h5io::plane;

// The grids of one sub-domain by output index.
class SubDomainReading {
public:
  // Keeps a reference to the file, which must outlive this object. The element count is read once
  // here and used for the topology of every grid.
  SubDomainReading(const h5io::File& file, std::string resultsPath, std::string name)
      : file(file), resultsPath(std::move(resultsPath)), name(std::move(name)) {
    // The parameter has been moved from by now, so the member must be named through this.
    elements = static_cast<std::uint64_t>(
        h5io::readAttribute(file, subDomainPath(this->name, TopologyPath), ElementCountAttribute));
  }

  void addResultGroup(const std::string& group, Center center) {
    // A sub-domain may lack node or cell results; the absent group then adds nothing.
    if (!h5io::exists(file, group)) return;
    for (const std::string& quantity : h5io::listGroups(file, group)) {
      const std::string quantityPath = group + "/" + quantity;
      for (const std::string& dataset : h5io::listDatasets(file, quantityPath)) {
        const std::string path = quantityPath + "/" + dataset;
        // stoi reads the leading digits of the dataset name, so "12" goes to the grid of index 12.
        // Names that yield the same number share a grid.
        ElementBuilder& grid = gridOf(std::stoi(dataset), path);
        appendChildBuilder(grid, composeBuilders(scalarAttributeBuilder(quantity, center),
                                                 dataItem(path)));
      }
    }
  }

  const std::map<std::int32_t, ElementBuilder>& grids() const { return timeTable; }

private:
  // A dataset is read whole before the document points at it, so that one whose checksum or
  // digest fails (a damaged file, values changed since they were written) is refused.
  ElementBuilder dataItem(const std::string& path) {
    // insert reports true only for a path not seen before, so the mesh datasets, which each grid
    // points at, are read whole once per sub-domain rather than once per output index.
    if (checked.insert(path).second) h5io::openDataset(file, path).read();
    return hdfDataItemBuilder(resultsPath, path, h5io::readSize(file, path),
                              h5io::readDataType(file, path));
  }

  // The grid of the output index, made on its first dataset, which gives the time.
  ElementBuilder& gridOf(std::int32_t index, const std::string& firstDataset) {
    // An existing grid keeps its time and mesh; later datasets of that index only add attributes.
    const auto found = timeTable.find(index);
    if (found != timeTable.end()) return found->second;
    ElementBuilder grid = uniformGridBuilder(h5io::readAttribute(file, firstDataset, TimeAttribute), name);
    appendChildBuilder(grid, composeBuilders(topologyBuilder(ElementType::Mixed, elements),
                                             dataItem(subDomainPath(name, TopologyPath))));
    appendChildBuilder(grid, composeBuilders(geometryBuilder(),
                                             dataItem(subDomainPath(name, CoordinatesPath))));
    // The map stores a copy, so the mesh is appended beforehand. The returned reference stays
    // valid when further grids are inserted, as map elements do not move.
    return timeTable.emplace(index, grid).first->second;
  }

  const h5io::File& file;
  const std::string resultsPath;
  const std::string name;
  std::uint64_t elements = 0;
  std::map<std::int32_t, ElementBuilder> timeTable;
  std::set<std::string> checked;
};

}  // namespace

std::string subDomainPath(const std::string& name, const std::string& suffix) {
  return std::string(h5io::plane::SubDomainsPath) + "/" + name + suffix;
}

ElementBuilder subDomainBuilder(const h5io::File& file, const std::string& resultsPath,
                                const std::string& name) {
  SubDomainReading reading(file, resultsPath, name);
  // Node results go first, so where an index occurs in both groups a node dataset supplies the
  // time of the grid.
  reading.addResultGroup(subDomainPath(name, NodeResultsPath), Center::Node);
  reading.addResultGroup(subDomainPath(name, CellResultsPath), Center::Cell);
  ElementBuilder collection = temporalCollectionBuilder(name);
  // The map is ordered by number, so index 9 comes before 10, which sorting the dataset names as
  // text would reverse.
  for (const auto& entry : reading.grids()) appendChildBuilder(collection, entry.second);
  return collection;
}

ElementBuilder multiDomainBuilder(const h5io::File& file, const std::string& resultsPath) {
  ElementBuilder collection = spatialCollectionBuilder();
  for (const std::string& name : h5io::listGroups(file, h5io::plane::SubDomainsPath))
    appendChildBuilder(collection, subDomainBuilder(file, resultsPath, name));
  return collection;
}

}  // namespace dataio
