// RestartHDF5: the results and restart file "<prefix>_restart.h5" of a plane sub-domain, in the
// layout of h5io/PlaneResultsLayout.h: the mesh once, then per output time the depth and the
// velocities of every cell under the next output index. The same class reads the file back when
// a later run continues from it.
//
// As an output (the last one of the sub-domain's list) it writes at the start time, every
// restart interval, and once at the end time, never again after it. Nothing is created before
// the first output: a run that stops in its set-up leaves no file. With the first output the
// file is created; it takes its name with the flush of that output, an earlier file of the name
// (the one a continued run started from) staying as it was until then, and, when the settings
// name the run's results file, is linked into it as "/Domain/<region>" (the link's target
// relative to the results file's folder, so the pair can be moved together). A first output
// written while the run sets up (the start's) is flushed, and linked, when the run begins
// (Korvella::OutputsOnHold): a run that does not start leaves the earlier files as they were. Every output is
// flushed to disk, whole or not at all (h5io's committing writing): a kill or a full disk loses
// at most the output being written.
//
// A continued run (OutputTime::continuedFrom) takes into its new file what an earlier file of
// the name holds before the time it continues from: the mesh as that file has it and every
// output before that time, under their indexes, and goes on with the next index; so a run
// continued in the folder of its restart leaves the file of the uninterrupted run. An earlier
// file of another mesh, or one that cannot be read, is written anew, which a warning says.
//
// With writeMorphology_ every output also holds the bed of every mesh node from its bed-load
// element: z_bed, z_bed_old, the active layer (beta_cv_grain<g>, zdown_cv, thickness_cv), the
// soil's armour and fixed bed (hasArmor, zfix, d90armoured, taucriticerosion), number_layers and
// per soil layer l zdown_layer<l> and beta_layer_grain<g>_layer<l> (-1e32 where a node has fewer
// layers). With writeSuspension_ it also holds the suspended volume of every cell per suspended
// class, "suspended_volume<k>" for the first suspendedClasses_ classes (KPRestartSuspension.cpp),
// with writeVegetation_ the cell quantities "biomass" and "water_table" of the vegetation
// (KPRestartVegetation.cpp), in this order. Beside every output, under /RESTART, what only a
// continued run reads (KPRestartState.h): held_depth, fully_wet and friction_value of every cell
// (held_depth's attribute first_step_taken), with writeHydraulicState_ (a morphological cycle)
// the state the next hydraulic step goes on from, with the bed lowest_bed and d90_cv of every node
// (their attribute gravitational_steps) and the cells' bed-load records, lowest levels and bend
// radii, with the suspended load the water of its last update (and with "mdpm" its edges' upper
// concentrations and parcels), with the plants' model (vegetation_) their state, its first
// quantity's attributes holding the schedules, with the region (region_) what each of its
// coupled interfaces kept (KeptSeries.h), and what the region's objects keep (keptStates_).
//
// As a reader (a temporary object holding the grids), readHydraulics restores depth and
// velocities of every cell, readMorphology the bed, active layer and soil of every bed-load
// element, readVegetation the biomass and water table of every cell, readSuspension the
// suspended volumes of the first suspendedClasses_ classes of every cell, from the output whose
// time "t" lies within 0.001 s of the requested time, or from the latest output for a negative
// time; each also what the file keeps under /RESTART for that output, which a file written
// before it kept them lacks. A file that cannot be opened, a time that matches no output, a
// quantity the file lacks and a missing or misshapen array are KorvException reports naming the
// file and the quantity; nothing is changed before every array a reader needs was read.
//
// The file's root carries the digest of the mesh its run read (the attribute "geometry_digest",
// Grid::getMeshIdentity); a file of another digest is judged by the mesh it stores
// (KORVcore/RestartGeometry.h): another mesh is refused naming both, a bed that differs in
// elevation only is read as it stands, nodes numbered otherwise are read node by node at their
// places. A file written before the digest existed is read as before.
//
// Every dataset is written with its Fletcher-32 checksum and its digest (h5io::Storage::Checksummed),
// so that a damaged file (also a chunk zeroed whole, or a flipped bit in a dataset's type) is
// refused naming the file and the dataset rather than continued from; a file written without
// checksums reads as before. A value read that is not finite (NaN, infinite)
// is refused naming the file, the dataset, the row and the value.
#pragma once

#include "KORVcore/OutputsOnHold.h"

#include "KORVcore/ParallelLoop.h"
#include "KORVplane/grid/KPGridBase.h"
#include "KORVplane/output/KPOutput2.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "h5io/Dataset.h"
#include "h5io/File.h"
#include "h5io/PlaneResultsLayout.h"
#include "KORVcoupling/KeptSeries.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace Korvella {
class SubDomain;
}

namespace KorvPlane {

class Element;
class ElementV;
class Vegetation;

class RestartHDF5 : public Output2 {
public:
  // fileName takes the place of Output2's prefix and is used as it stands.
  RestartHDF5(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime,
              double interval, double minWaterDepth, std::string subDomainName,
              std::string fileName);
  // A file whose first flush never came (its run did not begin) is given up: the earlier file of
  // the name stays as it was.
  ~RestartHDF5() override;

  void writeIfDue(const OutputTime& time) override;
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;

  // Restores the hydraulic state of every cell from the solution of time t (see above) and,
  // where the file keeps them, the cells' friction values; what it took up (nothing for a file
  // that does not say).
  ContinuedHydraulics readHydraulics(double t);
  // Restores the bed of every bed-load element from the solution of time t; the layers the
  // file lists are appended to each soil (see above); and where the file keeps them, what the
  // cells' bed-load records and the cells' lowest levels held (bedloadRestartQuantities). What
  // else it restored.
  ContinuedBed readMorphology(double t);
  // Restores the biomass and water table of every cell's vegetation state and, where the file
  // keeps them, the state of the plants; then the schedules of the model, else nothing.
  std::optional<VegetationSchedule> readVegetation(double t);
  // Restores the suspended volume of every class of every cell (the cells' suspended states
  // exist) and, where the file keeps it, the water of their last update (then true).
  bool readSuspension(double t);
  // What the region's coupled interfaces kept at the solution of time t, by name; none for a
  // file written before it kept them.
  std::map<std::string, Korvella::KeptSeries> readCouplingSeries(double t) const;
  // What the region's objects kept at the solution of time t (keptStates_), by name; none for a
  // file written before it kept them.
  KeptStates readKeptStates(double t) const;
  // Restores the records of the "mdpm" suspension's edges from the solution of time t; false
  // (nothing changed) for a file written without them.
  bool readMdpmEdges(double t);

  bool writeMorphology_ = false;
  bool writeVegetation_ = false;
  bool writeHydraulicState_ = false;
  // The model of the plants: with it the file keeps their whole state and its schedules.
  const Vegetation* vegetation_ = nullptr;
  const int* gravitationalSteps_ = nullptr;  // the region's steps since its last gravitational transport
  Korvella::SubDomain* region_ = nullptr;    // whose coupled interfaces the file keeps
  std::function<KeptStates()> keptStates_;   // what the region's objects keep; none: nothing
  bool writeSuspension_ = false;
  std::size_t suspendedClasses_ = 0;

  const std::string& getFileName() const { return prefix_; }
  // Whether the file holds the solution of the time: its start, or one this run wrote (every
  // solution stays in the file).
  bool holds(double t) const;

private:
  // values[i] = value(i) for every index, in chunks on the engine's loop threads: the quantities
  // of a mesh of a million cells are gathered in about a millisecond each, not in a serial walk
  // that takes as long as a step.
  template <class Value> static void gather(std::vector<double>& values, const Value& value) {
    Korvella::forEachIndex(0, static_cast<int>(values.size()), cellsPerChunk,
                           [&](int i) { values[static_cast<std::size_t>(i)] = value(static_cast<std::size_t>(i)); });
  }
  // Writes the values as the dataset at path (checksummed) with the output's time "t"; the
  // dataset for further attributes.
  h5io::DatasetHandle writeColumn(const std::string& path, const std::vector<double>& values, double t) const;
  // The values of one column of the file's dataset at `dataset`, `rows` of them (anyRows: as many
  // as it holds). A dataset missing or of another shape fails as "The restart file '<path>'
  // lacks <what>: " and the library's text; a damaged one (its checksum, digest or type) and a
  // value that is not finite fail naming the file, the dataset and the value. A dataset of the
  // solution found last (its output index) whose time "t" is not the solution's (outputs
  // exchanged in the file) fails naming both.
  static constexpr std::size_t anyRows = std::numeric_limits<std::size_t>::max();
  std::vector<double> readColumn(const h5io::File& file, const std::string& path, const std::string& dataset,
                                 std::size_t rows, const std::string& what) const;
  // A double attribute of the dataset, finite; `what` as for readColumn.
  static double readFiniteAttribute(const h5io::File& file, const std::string& path, const std::string& dataset,
                                    const std::string& name, const std::string& what);
  void createFile(const OutputTime& time);
  // The earlier file of the name, open, for a run continued from the time; none when there is
  // none or it does not fit the region's mesh (a warning).
  std::optional<h5io::File> earlierFile(double continuedFrom) const;
  // Copies into file_ the earlier file's mesh and its outputs before the time (each output's
  // quantities of every group), and sets the index of the output being written after the last
  // of them; false
  // (nothing copied) when it holds none before the time.
  bool keepEarlierOutputs(const h5io::File& earlier, double continuedFrom);
  void writeGeometry();
  void linkIntoResultsFile() const;
  void writeOutput(const OutputTime& time);
  // The file's flush at the end of an output (the first one at the run's start).
  void flushOutput();
  // Ends the run: the file could not be written (e says why).
  [[noreturn]] void failWriting(const h5io::Exception& e) const;
  void writeCouplingSeries(double t);
  void writeKeptStates(double t);
  void writeElementQuantity(int code, double t);
  // A cell quantity of the group that only a continued run reads.
  h5io::DatasetHandle writeRestartQuantity(const std::string& name, double t,
                                           const std::function<double(const Element&)>& value);
  // Whether the output index holds the restart quantity (files written before it do not).
  bool holdsRestartQuantity(const h5io::File& file, const char* group, const std::string& name,
                            const std::string& index) const;
  // Reads the cell quantities of the list and restores them, every array read first.
  void restoreRestartCells(const h5io::File& file, const std::string& path, const std::vector<CellQuantity>& list,
                           const std::string& index);
  double getElementValue(std::size_t element, int code) const;
  void writeMorphology(double t);
  void writeVegetation(double t);
  void writeSuspension(double t);
  h5io::DatasetHandle writeNodeQuantity(const std::string& name, double t,
                                        const std::function<double(const ElementV&)>& value,
                                        const char* group = h5io::plane::NodeResultsPath);
  std::vector<double> readNodeArray(const h5io::File& file, const std::string& path, const std::string& name,
                                    const std::string& index, const char* group = h5io::plane::NodeResultsPath) const;

  // The file to read, resolved into path; a file written for another mesh than the region's
  // (its geometry digest, when it holds one) is refused naming both.
  h5io::File openRestartFile(std::string& path) const;
  void checkGeometry(const std::string& path) const;
  // The output index (dataset name) of the solution of time t in the group of a quantity; a file
  // without the quantity is an error naming it and what continues from it ("the bed").
  std::string findSolution(const h5io::File& file, const std::string& path, const std::string& group, double t,
                           const std::string& neededBy) const;
  // The cell quantity's dataset of the output index; what names it in the failure ("the
  // hydraulic state").
  std::vector<double> readCellArray(const h5io::File& file, const std::string& path, const std::string& quantity,
                                    const std::string& index, const std::string& what,
                                    const char* group = h5io::plane::CellResultsPath) const;
  // "Cell-centered flow solution for time <t> was found." at level 4.
  static void reportCellSolution(double t);

  // The output index findSolution found last and the time of its solution.
  struct Solution {
    std::string index;
    double time = 0.0;
  };
  mutable std::optional<Solution> solution_;
  // Of a file whose mesh numbers its nodes otherwise: its node at each node of the region.
  mutable const std::vector<std::size_t>* storedNode_ = nullptr;

  std::optional<h5io::File> file_;
  // While the run sets up, the first flush, which gives the file its name, and the link into
  // the run's results file wait for its start (Korvella::OutputsOnHold).
  std::unique_ptr<Korvella::AtRunStart> firstFlush_;
  bool flushed_ = false;  // the first flush is done: every output is flushed as it is written
  std::uint64_t outputIndex_ = std::numeric_limits<std::uint64_t>::max();
  std::vector<double> elementValues_;
  std::vector<double> nodeValues_;
  double startTime_;
  std::vector<double> written_;  // the times of the solutions this run wrote
};

}  // namespace KorvPlane
