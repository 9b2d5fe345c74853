/*
 * Builds three lists that run in parallel: entry i of names, hydraulic and sediment belongs to the
 * same boundary name. The names are gathered first, without repeats, and only then is each looked
 * up in both inputs. The pointers are not owned, so the boundaries must outlive the collection.
 */
#include "KORVplane/output/KPBoundaryCollection.h"

#include <algorithm>

namespace KorvPlane {

namespace {

void addName(std::vector<std::string>& names, const std::string& name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
}

template <class Boundary, class NameOf>
const Boundary* firstNamed(const std::vector<const Boundary*>& boundaries, const std::string& name,
                           NameOf nameOf) {
  for (const Boundary* boundary : boundaries)
    if (nameOf(*boundary) == name) return boundary;
  return nullptr;
}

}  // namespace

BoundaryCollection::BoundaryCollection(
    const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
    const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries) {
  // Two passes over the same list put inflows first and keep the given order within each group.
  for (const bool inflow : {true, false})
    for (const HydraulicBoundaryReading* boundary : hydraulicBoundaries)
      if (boundary->hasDischarge() && boundary->isInflow() == inflow)
        addName(names, boundary->getFirstEdgeStringName());
  for (const SedimentBoundaryReading* boundary : sedimentBoundaries) addName(names, boundary->getEdgeStringName());
  for (const std::string& name : names) {
    // This search skips no boundary for lack of discharge, so a name from a sediment boundary can
    // find one that carries none.
    hydraulic.push_back(firstNamed(hydraulicBoundaries, name, [](const HydraulicBoundaryReading& b) {
      return b.getFirstEdgeStringName();
    }));
    sediment.push_back(firstNamed(sedimentBoundaries, name, [](const SedimentBoundaryReading& b) {
      return b.getEdgeStringName();
    }));
  }
}

double BoundaryCollection::bookedVolume(std::size_t item, std::size_t component) const {
  const SedimentBoundaryReading* boundary = sediment.at(item);
  if (boundary == nullptr) return 0.0;
  // Component 0 is the total, so classes shift by one: component 3 reads class 2.
  return component == 0 ? boundary->getBookedVolume() : boundary->getBookedClassVolume(component - 1);
}

}  // namespace KorvPlane
