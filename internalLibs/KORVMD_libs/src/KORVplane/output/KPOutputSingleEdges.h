// OutputSingleEdges: the history of single edges, each given as two node numbers "a:b" in
// either order: the flux computation's state at the edge (u2h, v2h, gh2, depth, u_norm,
// v_tang from the edge's record, which this output attaches) and of the suspended load the upper
// concentration of the first class (susp_upper_C, "mdpm" scheme) and the advective volume of the
// first class in the last suspension step (susp_fluxAAx), 0 without them; the integrals of the
// momentum fluxes book each step's flux times its length (step rates); in
// "<prefix>_edge_nd<a>_nd<b>_th.dat"
// with the edge's own node order, or "<prefix>_edge_combined_th.dat". The edges belong to the
// grid; one named twice is written twice.
#pragma once

#include "KORVplane/output/KPOutputSingleHistory.h"

#include <string>
#include <vector>

namespace KorvPlane {

class Edge;

class OutputSingleEdges : public OutputSingleHistory {
public:
  // A definition without ':', a point joined to itself, a number above the mesh's highest node
  // number and two nodes that share no edge are errors.
  OutputSingleEdges(Grid* grid, GridV* bedloadGrid, double startTime, double interval, std::string prefix,
                    bool combined, int flushInterval, const std::vector<std::string>& definitions,
                    const std::vector<std::string>& values);

  std::size_t getNumItems() const override { return edges_.size(); }
  // Attaches the record of every edge.
  void prepareValue(std::size_t value) override;
  double getValue(std::size_t item, std::size_t value, std::size_t component) const override;
  std::size_t getNumSubValues(std::size_t) const override { return 1; }
  std::string getValueLabel(std::size_t value, std::size_t component) const override;
  // The momentum fluxes u2h, v2h and gh2.
  bool isStepRate(std::size_t value) const override;
  std::vector<std::string> getValueNames() const override;
  std::string getItemLabel(std::size_t item) const override;
  std::string getTypeLabel() const override { return "edge"; }

  // The edge of a definition "a:b" (see the constructor's errors).
  static Edge& findEdge(const Grid& grid, const std::string& definition);

private:
  std::vector<Edge*> edges_;
};

}  // namespace KorvPlane
