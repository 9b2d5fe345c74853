// What the controllers see of the 1D and 2D models: small interfaces that the sub-domains and
// their grid objects implement, so that a controller attaches its monitors and the monitors
// read their values without knowing the models.
//
//   1D (river chain): ChainMonitorModel (KorvChain::KORVchain_1d) finds a ChainMonitorElement
//   (KorvChain::Element with its cross section) by the name of its cross section.
//   2D (plane): PlaneMonitorModel (KorvPlane::KORVplane_2d) finds a PlaneMonitorElement
//   (KorvPlane::Element) by its number in the mesh file and a PlaneMonitorEdgeString
//   (KorvPlane::EdgeString of PlaneMonitorEdge, KorvPlane::Edge) by its STRINGDEF name.
//
// The Domain hands every new KORVCHAIN_1D sub-domain to the controllers as ChainMonitorModel
// and every KORVPLANE_2D sub-domain as PlaneMonitorModel. Values are those of the last
// completed step; the objects belong to the sub-domain and outlive the controllers' monitors.
#pragma once

#include "KORVcore/KorvVector.h"

#include <cstddef>
#include <string>

namespace Korvella {

class ChainMonitorElement {
public:
  virtual ~ChainMonitorElement() = default;
  // The discharge of the element [m3/s].
  virtual double getDischarge() const = 0;
  // The water surface elevation of the element's cross section [m].
  virtual double getWaterSurfaceElevation() const = 0;
};

class ChainMonitorModel {
public:
  virtual ~ChainMonitorModel() = default;
  // The region name of the sub-domain (the part of a position before the dot).
  virtual const std::string& getRegionName() const = 0;
  // The element whose cross section bears the name; none when there is none.
  virtual ChainMonitorElement* findElementByCrossSection(const std::string& name) = 0;
};

class PlaneMonitorElement {
public:
  virtual ~PlaneMonitorElement() = default;
  virtual double getWaterSurfaceElevation() const = 0;
  // The specific discharge (qx, qy) [m2/s].
  virtual Vector2 getSpecificDischarge() const = 0;
};

class PlaneMonitorEdge {
public:
  virtual ~PlaneMonitorEdge() = default;
  // The discharge through the edge held by its flux [m3/s].
  virtual double getDischarge() const = 0;
  virtual const PlaneMonitorElement& getLeftElement() const = 0;
  // The positions (x, y) of the edge's first and second node.
  virtual Vector2 getFirstNodePosition() const = 0;
  virtual Vector2 getSecondNodePosition() const = 0;
};

class PlaneMonitorEdgeString {
public:
  virtual ~PlaneMonitorEdgeString() = default;
  virtual std::size_t getNumEdges() const = 0;
  virtual const PlaneMonitorEdge& getEdge(std::size_t index) const = 0;
};

class PlaneMonitorModel {
public:
  virtual ~PlaneMonitorModel() = default;
  virtual const std::string& getRegionName() const = 0;
  // The element with that number in the mesh file; none, after the model's own error, when
  // there is none.
  virtual PlaneMonitorElement* findElementByMeshNumber(int number) = 0;
  // The edge string of that STRINGDEF name; none when there is none.
  virtual PlaneMonitorEdgeString* findEdgeString(const std::string& name) = 0;
};

}  // namespace Korvella
