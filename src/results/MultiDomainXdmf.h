// The XDMF description of a multi-domain results file: every 2D sub-domain's group under
// "/Domain" (the layout of h5io/PlaneResultsLayout.h: its mesh under NodesAll/Coordnts and
// CellsAll/Topology, its results under RESULTS/NodesAll and RESULTS/CellsAll, one group per
// quantity holding one dataset per output index stamped with the time "t") becomes a temporal
// collection of uniform grids, one per output index in ascending order. Data items point into
// the results file itself, by the name given (resultsPath: the file as the document names it).
// Each dataset a data item points at is read whole first: one that fails its checksum or its
// digest (h5io::ChecksumMismatch) is refused, never drawn.
//
// Built from the element builders of XdmfBuilders.h; h5io exceptions leave unchanged, a dataset
// name that does not start with a decimal index leaves as std::invalid_argument/out_of_range.
#pragma once

#include "XdmfBuilders.h"

#include "h5io/File.h"

#include <string>

namespace dataio {

// "/Domain/<name><suffix>": subDomainPath("river", "/CellsAll/Topology").
std::string subDomainPath(const std::string& name, const std::string& suffix);

// The spatial collection of every sub-domain group of "/Domain", in name order.
ElementBuilder multiDomainBuilder(const h5io::File& file, const std::string& resultsPath);

// The temporal collection of one sub-domain.
ElementBuilder subDomainBuilder(const h5io::File& file, const std::string& resultsPath,
                                const std::string& name);

}  // namespace dataio
