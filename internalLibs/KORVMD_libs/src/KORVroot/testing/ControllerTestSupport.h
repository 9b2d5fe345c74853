// Stand-ins of the 1D and 2D model objects that the controllers read (ControllerModelInterfaces.h),
// shared by the controller tests and the Domain's tests. Every value is a public member that
// the test sets between steps.
#pragma once

#include "KORVroot/ControllerModelInterfaces.h"

#include <map>
#include <string>
#include <vector>

namespace Korvella::test {

class ChainElementDouble : public ChainMonitorElement {
public:
  double getDischarge() const override { return discharge; }
  double getWaterSurfaceElevation() const override { return level; }

  double discharge = 0.0;
  double level = 0.0;
};

// A 1D sub-domain's view with elements by cross-section name.
class ChainModelDouble : public ChainMonitorModel {
public:
  explicit ChainModelDouble(std::string name) : name_(std::move(name)) {}
  const std::string& getRegionName() const override { return name_; }
  ChainMonitorElement* findElementByCrossSection(const std::string& name) override {
    const auto it = elements.find(name);
    return it == elements.end() ? nullptr : &it->second;
  }

  std::map<std::string, ChainElementDouble> elements;

private:
  std::string name_;
};

class PlaneElementDouble : public PlaneMonitorElement {
public:
  double getWaterSurfaceElevation() const override { return level; }
  Vector2 getSpecificDischarge() const override { return specificDischarge; }

  double level = 0.0;
  Vector2 specificDischarge;
};

class PlaneEdgeDouble : public PlaneMonitorEdge {
public:
  PlaneEdgeDouble(const PlaneElementDouble& left, Vector2 first, Vector2 second, double discharge)
      : left_(left), first_(first), second_(second), discharge_(discharge) {}
  double getDischarge() const override { return discharge_; }
  const PlaneMonitorElement& getLeftElement() const override { return left_; }
  Vector2 getFirstNodePosition() const override { return first_; }
  Vector2 getSecondNodePosition() const override { return second_; }

private:
  const PlaneElementDouble& left_;
  Vector2 first_;
  Vector2 second_;
  double discharge_;
};

class PlaneEdgeStringDouble : public PlaneMonitorEdgeString {
public:
  std::size_t getNumEdges() const override { return edges.size(); }
  const PlaneMonitorEdge& getEdge(std::size_t index) const override { return edges.at(index); }

  std::vector<PlaneEdgeDouble> edges;
};

// A 2D sub-domain's view with elements by mesh number and edge strings by name.
class PlaneModelDouble : public PlaneMonitorModel {
public:
  explicit PlaneModelDouble(std::string name) : name_(std::move(name)) {}
  const std::string& getRegionName() const override { return name_; }
  PlaneMonitorElement* findElementByMeshNumber(int number) override {
    const auto it = elements.find(number);
    return it == elements.end() ? nullptr : &it->second;
  }
  PlaneMonitorEdgeString* findEdgeString(const std::string& name) override {
    const auto it = strings.find(name);
    return it == strings.end() ? nullptr : &it->second;
  }

  std::map<int, PlaneElementDouble> elements;
  std::map<std::string, PlaneEdgeStringDouble> strings;

private:
  std::string name_;
};

}  // namespace Korvella::test
