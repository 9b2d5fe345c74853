/*
 * Describes the particles of a run as an XDMF document that points into the results file.
 * exportResults takes the particle count once, then adds one time step per output time from the
 * position dataset of that time, attaches the particle outputs to it, and saves the document after
 * the last time. Within a round addTimestep has to come before addStoredAttribute, because
 * attributes go to the time step added last.
 */
#include "ParticleXdmfFormat.h"

#include "ParticleXdmfWriter.h"
#include "dataio/ResultReader.h"

namespace results {

namespace {

constexpr const char* unit = "results/ParticleXdmfFormat";

}  // namespace

ParticleXdmfFormat::ParticleXdmfFormat(const api::IResultReader* reader, const api::IModel* model,
                                       std::string baseName)
    : BaseFormat(reader, model, std::move(baseName)) {
  writer = dataio::ParticleXdmfWriter::create();
  KORV_ASSERT(this->writer, unit, "the factory failed to generate a valid Xdmf writer");
}

void ParticleXdmfFormat::exportResults(int /*logLevel*/) {
  const std::uint64_t count = particleCount();
  writer->setPolyvertex();

  const std::vector<const api::IOutput*> particleOutputs = outputs(true);
  const api::IResultReader::OutputTimes tInfo =
      reader->getOutputTimes(dataPaths(particleOutputs), false);
  KORV_ASSERT(tInfo.size() > 0, unit, "no time varying data, therefore no output written");

  const std::string positions = model->getData(model::DataID::LagPosi)->getPath();
  for (const auto& [time, index] : tInfo) {
    const std::string path = dataio::resultDatasetPath(positions, index);
    // Read again for each output, so the dimensions in the document are those of this output's own
    // dataset. The first two extents are used, so the positions have to be stored as a table.
    const auto shape = reader->readShape(path);
    writer->addTimestep(count, resultsName, path, storedType(path), {shape[0], shape[1]}, time);
    for (const api::IOutput* out : particleOutputs) {
      if (out->getNrDataFunctions() != 0) continue;
      KORV_ASSERT(out->getSize() == static_cast<int>(out->getColumns().size()), unit,
                     "the output sizes are inconsistent");
      addStoredAttribute(*writer, out, count, index, unit);
    }
  }
  writer->write(baseName + ".particles.xdmf");
}

std::uint64_t ParticleXdmfFormat::particleCount() const {
  const std::vector<std::vector<std::int32_t>> parameters =
      reader->readIntTable("Parameters/LagParameters");
  // The tests run from the outside in, since front() needs a non-empty vector. A negative value
  // has to stop here: the cast below would turn -1 into 18446744073709551615 particles.
  if (parameters.empty() || parameters.front().empty() || parameters.front().front() < 0)
    dataio::failReading(reader->getFileName(), "'Parameters/LagParameters' holds no particle count.");
  return static_cast<std::uint64_t>(parameters.front().front());
}

}  // namespace results
