// What the outputs of a plane sub-domain read of its boundaries: whether a boundary lets water
// (or sediment) in, and how much crossed it in the last step. The hydraulic and sediment
// boundaries of the sub-domain implement these; the outputs hold them without owning them.
#pragma once

#include <cstddef>
#include <string>

namespace KorvPlane {

class HydraulicBoundaryReading {
public:
  virtual ~HydraulicBoundaryReading() = default;
  // True only for the discharge-hydrograph boundaries.
  virtual bool isInflow() const = 0;
  // False only for the pore-pressure coupling, which carries no discharge.
  virtual bool hasDischarge() const = 0;
  // The discharge over the first edge string in the last step [m3/s], positive into the
  // domain for an inflow boundary and out of it otherwise.
  virtual double getSignedDischarge() const = 0;
  // The name of the boundary's first edge string; empty when it has none.
  virtual std::string getFirstEdgeStringName() const = 0;
};

class SedimentBoundaryReading {
public:
  virtual ~SedimentBoundaryReading() = default;
  // True for sediment discharge, upstream inflow and transport-capacity boundaries.
  virtual bool isInflow() const = 0;
  // The total transport over the boundary in the last sediment step [m3/s].
  virtual double getTotalTransport() const = 0;
  // The transport of one grain class (index as in the sediment parameters) in that step [m3/s].
  virtual double getClassTransport(std::size_t grainClass) const = 0;
  // The solid volume the sediment balance has booked over the boundary since the run began
  // [m3], in total and of one grain class: what an output reports between two of its records.
  virtual double getBookedVolume() const = 0;
  virtual double getBookedClassVolume(std::size_t grainClass) const = 0;
  // The name of the boundary's bed-load edge string.
  virtual std::string getEdgeStringName() const = 0;
};

}  // namespace KorvPlane
