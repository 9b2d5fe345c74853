// The layout of the results and restart file of a 2D plane sub-domain ("<region>_restart.h5"),
// in one place for its writer (the plane model's RestartHDF5), its readers (a continued run, the
// restart time checks of the input) and the multi-domain results program, which reaches every
// such file through the link "/Domain/<region>" of the run's results file.
//
//   .config/domain                     "KORVMD"
//   /NodesAll/Coordnts                 nodes x 3 doubles: x, y, z
//   /CellsAll/Topology                 L x 1 ints: per cell 4 (triangle) or 5 (quadrilateral),
//                                      then its corner nodes as positions in the node list;
//                                      attribute number_of_elements (unsigned 32-bit)
//   /RESULTS/CellsAll/<quantity>/<i>   cells x 1 doubles, attribute t (the time, s)
//   /RESULTS/NodesAll/<quantity>/<i>   nodes x 1 doubles, attribute t
//   /RESTART/CellsAll/<quantity>/<i>   cells x 1 doubles, attribute t: what only a continued run
//   /RESTART/NodesAll/<quantity>/<i>   reads (held_depth, fully_wet, ...), beside the results of i
//   /RESTART/Couplings/<interface>/<i> n x 1 doubles, attribute t: what a coupled interface kept
//                                      (its name with '%', '/' and a leading '.' as %25, %2F, %2E)
//   /RESTART/EdgesAll/<quantity>/<i>   edges x 1 (or n x 1) doubles, attribute t: what the edges
//                                      keep for a continued run (the "mdpm" suspension's)
//   /RESTART/States/<object>/<i>       n x 1 doubles, attribute t: what an object of the region
//                                      keeps from step to step (its name escaped as above)
//
// i is the output index in decimal without padding ("0", "1", ..., "10"), one per output time;
// listing a group gives the names in byte order, so the largest index is not the last name.
#pragma once

#include <string>

namespace h5io::plane {

inline const char* const DomainKindPath = ".config/domain";
inline const char* const DomainKind = "KORVMD";
// The group of the run's results file that links every plane sub-domain's file by its name.
inline const char* const SubDomainsPath = "/Domain";

inline const char* const CoordinatesPath = "/NodesAll/Coordnts";
inline const char* const TopologyPath = "/CellsAll/Topology";
inline const char* const ElementCountAttribute = "number_of_elements";
inline const char* const NodeResultsPath = "/RESULTS/NodesAll";
inline const char* const CellResultsPath = "/RESULTS/CellsAll";
inline const char* const CellRestartPath = "/RESTART/CellsAll";
inline const char* const NodeRestartPath = "/RESTART/NodesAll";
inline const char* const CouplingRestartPath = "/RESTART/Couplings";
inline const char* const EdgeRestartPath = "/RESTART/EdgesAll";
inline const char* const StateRestartPath = "/RESTART/States";
inline const char* const TimeAttribute = "t";

// Topology codes of the mixed cell list (those of XDMF).
inline constexpr int TriangleCode = 4;
inline constexpr int QuadrilateralCode = 5;

// The group of one quantity: quantityPath(CellResultsPath, "Depth").
inline std::string quantityPath(const std::string& resultsGroup, const std::string& quantity) {
  return resultsGroup + "/" + quantity;
}

// The dataset of one quantity at one output index.
inline std::string resultPath(const std::string& resultsGroup, const std::string& quantity,
                              unsigned long long index) {
  return quantityPath(resultsGroup, quantity) + "/" + std::to_string(index);
}

}  // namespace h5io::plane
