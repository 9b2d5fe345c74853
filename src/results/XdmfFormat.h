// results::XdmfFormat: the export format "xdmf": the cell results of every output time as an
// XDMF document "<base name>.xdmf" over the triangle mesh of the results file.
//
// Stored columns are referenced in the results file; water depth and bed change become XDMF
// functions over stored columns; other computed outputs are evaluated here and stored in the
// auxiliary file "<base name>_aux.h5" (emptied when the format is created), which the document
// then references. Failed checks end in the assertion report of unit "results/XdmfFormat".
#pragma once

#include "BaseFormat.h"
#include "IFormat.h"
#include "IH5Writer.h"
#include "IXdmfWriter.h"

#include <memory>

namespace results {

class XdmfFormat : public BaseFormat, public api::IFormat {
public:
  XdmfFormat(const api::IResultReader* reader, const api::IModel* model, std::string baseName);

  void exportResults(int logLevel) override;

private:
  // The parameters of the run that computed outputs need, read once per export.
  struct RunParameters {
    double minWaterDepth;
    std::vector<double> meanGrainSizes;
  };

  // The rules for the three kinds of output: stored columns, an XDMF function over stored
  // columns, values computed here.
  void addStoredColumns(const api::IOutput* out, std::int32_t index);
  void addFloodTracking(const api::IOutput* out);
  void addGrainClasses(const api::IOutput* out, std::int32_t index);
  void addSublayerElevations(const api::IOutput* out, std::int32_t index);
  void addColumnFunction(const api::IOutput* out, std::int32_t index);
  void addComputed(const api::IOutput* out, std::int32_t index);
  // One attribute per grain class, each computed from the pair of inputs of its class.
  void addComputedGrainClasses(const api::IOutput* out, std::int32_t index, std::int32_t nGrains,
                               const RunParameters& parameters,
                               const std::vector<std::vector<double>>& inputs);
  // Stores the table at the path of the auxiliary file and references it as a scalar (one
  // column) or vector (two columns) attribute.
  void addTable(const std::string& name, const std::string& path,
                const std::vector<std::vector<double>>& table);

  // The number of grain classes of the run; fails for none.
  std::int32_t grainClasses(const api::IOutput* out) const;
  // The minimum water depth, and with `grainSizes` the mean grain sizes (ten zeros otherwise);
  // a missing parameter is reported by the reader and its default used.
  RunParameters runParameters(bool grainSizes) const;

  std::unique_ptr<api::IXdmfWriter> writer;
  std::unique_ptr<api::IH5Writer> hdfwriter;
  std::uint64_t elements = 0;
};

}  // namespace results
