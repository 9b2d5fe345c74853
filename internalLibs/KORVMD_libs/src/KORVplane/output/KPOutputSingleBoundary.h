// OutputSingleBoundary: the history of the discharge Q and the sediment transport Qsed over
// every boundary of the sub-domain (BoundaryCollection: inflows first), labelled by the edge
// string's name: "<prefix>_bnd_<name>_th.dat" or "<prefix>_bnd_combined_th.dat". Q is positive
// into the domain at an inflow boundary and out of it elsewhere, the last step's discharge (a
// step rate: integrate[Q] the water that crossed); Qsed is the total and, with
// more than one grain class, the transport of each class, as the sediment balance books it (a
// booked rate: a record gives the volume since the previous one over the time since); a
// boundary without hydraulic (sediment) part gives 0.
#pragma once

#include "KORVplane/output/KPBoundaryCollection.h"
#include "KORVplane/output/KPOutputSingleHistory.h"

namespace KorvPlane {

class OutputSingleBoundary : public OutputSingleHistory {
public:
  // A boundary named by an edge string the grid lacks is an error.
  OutputSingleBoundary(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters,
                       double startTime, double interval,
                       std::string prefix, bool combined, int flushInterval,
                       const std::vector<const HydraulicBoundaryReading*>& hydraulicBoundaries,
                       const std::vector<const SedimentBoundaryReading*>& sedimentBoundaries,
                       const std::vector<std::string>& values);

  std::size_t getNumItems() const override { return boundaries_.names.size(); }
  void prepareValue(std::size_t) override {}
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t value) const override;
  std::string getValueLabel(std::size_t value, std::size_t component) const override;
  bool isBookedRate(std::size_t value) const override;
  bool isStepRate(std::size_t value) const override;
  double getBookedVolume(std::size_t item, std::size_t value, std::size_t component) const override;
  std::vector<std::string> getValueNames() const override;
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override { return "bnd"; }

private:
  BoundaryCollection boundaries_;
};

}  // namespace KorvPlane
