// RestartCGNS: the CGNS restart file "<prefix>_restart.cgns" of a plane sub-domain, written beside
// the results and restart file when the settings ask for it (cgnsRestart, which the desktop
// program sets), and read by an INITIAL block "continue" whose file ends in ".cgns", in every
// program. Through Debian's CGNS library (HDF5 storage), every use under Korvella::cgns::lock().
//
// One base "base" (cell dimension 2, physical 3; TimeAccurate, Dimensional in kg, m, s, K, deg;
// its descriptor "geometry_digest" the digest of the mesh its run read, Grid::getMeshIdentity)
// with one unstructured zone "zone_unstructured": the nodes' x, y and bed elevation, the elements
// as one MIXED section "Elem" (TRI_3 or QUAD_4 and the corners from 1). Per written time a
// cell-centred solution (Korvella::cgns::cellSolutionName: "FlowEle" and the time cut to
// milliseconds, 32 characters) with Depth (0 where at most the minimum depth), VelocityX,
// VelocityY, held_depth and fully_wet (whether the run had taken its first step in its user
// data "TimeStep"), with a suspended load then suspended_volume<k> for the
// first suspendedClasses_ classes and suspended_load_water_volume, with a vegetation then
// biomass, water_table and the plants' state (KPRestartState.h) with the model's schedules in
// the solution's user data "VegetationSchedule", and where the bed moves a vertex solution
// ("FlowNod" and the uncut time) with the bed quantities of KPRestartState.h and lowest_bed (the
// steps since the last gravitational transport in its user data "GravitationalTransport");
// every field with its dimensional exponents. Beside them in the cell-centred solution what the
// results and restart file keeps for a continued run (KPRestartState.h): friction_value, with a
// suspended load the "mdpm" edges' records (user data "MdpmEdges"), with the bed the cells'
// bed-load records and bend_radius, and as user data "KeptStates" and "CouplingSeries" what the
// region's objects (keptStates_, the same collection the results file keeps) and its coupled
// interfaces (region_) kept, one child per entry with its name and values. Every array of values
// carries its checksum (a Descriptor_t "Checksum"), which a reader compares where present, and a
// value read that is not finite is refused naming the file, the array and the row. After every
// solution the base's
// "TimeIterValues" (TimeValues) and the zone's "ZoneIterativeData" (FlowSolutionPointers, 32
// characters a time) are written anew. A time whose cell solution name
// is taken already (120.0004 s after 120 s) replaces that solution and its time.
//
// As an output (the last of the sub-domain's list) it writes at the start time, every restart
// interval and once at the end time; the file is made (the twins that killed runs left beside
// it removed) with the first solution, which takes the place of an earlier file of the name, so a
// set-up that stops, or a run killed before, leaves that one as it was.
// A continued run (OutputTime::continuedFrom) takes into its file the solutions an earlier file
// of the name holds before the time it continues from, with their times (so a run continued in
// the folder of its restart leaves the file of the uninterrupted run, and reads the file it
// continues from as it stands): a copy of the earlier file loses its later solutions, takes the
// first solution and then the earlier file's name, and the run goes on with it. An earlier file of
// another mesh, or one that cannot be read, is written anew, which a warning says.
// Every solution is written whole or not at all, at the cost of writing it twice: the file has a
// twin of the same solutions ("<file>.<pid>.tmp", both open for the run), which takes each new
// solution first, is flushed and exchanged with the file (KORVtools::exchangeFiles), and the new
// twin then takes the solution too; so the file is never written under its name, and a run
// killed at any moment leaves it with every solution before; a solution that fails (a full disk)
// is an error naming the file, the twin it failed in is left to the system unclosed (the library
// cannot close it cleanly) and the file keeps every solution before. The twin goes at the end of
// the run. As a reader it restores the hydraulic state
// (readHydraulics), the bed (readMorphology), the suspended volumes of the first
// suspendedClasses_ classes (readSuspension, the cells carry their suspended states) or the
// plants (readVegetation), the mdpm edges (readMdpmEdges), the kept states and coupled series
// (readKeptStates, readCouplingSeries) from the solution within 0.001 s of the time, the latest
// for a negative time; a file written before it kept them lacks the latter (nothing is then
// restored of them). A file that cannot be opened (also one whose HDF5 structure is damaged,
// which cgns::ReadFile does not hand to the library), holds another mesh (of other sizes, or whose
// digest is not the region's mesh's) or no solution, a
// time it lacks (its times listed), and a field that is missing or cannot be read are errors
// naming the file; nothing is changed then, and the file is closed again. A file of more nodes
// or elements than the library's sizes hold is an error too.
#pragma once

#include "KORVcore/OutputsOnHold.h"

#include "KORVplane/output/KPOutput2.h"
#include "KORVplane/output/KPRestartState.h"
#include "KORVplane/sediment/KPVegetationState.h"
#include "KORVcoupling/KeptSeries.h"

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace Korvella {
class SubDomain;
}

namespace KorvPlane {

class Vegetation;

class RestartCGNS : public Output2 {
public:
  // fileName takes the place of Output2's prefix and is used as it stands (resolved against
  // the working directory when read).
  RestartCGNS(Grid* grid, GridV* bedloadGrid, const SedParameters* sedimentParameters, double startTime,
              double interval, double minWaterDepth, std::string subDomainName, std::string fileName);
  ~RestartCGNS() override;

  void writeIfDue(const OutputTime& time) override;
  void initialize(const OutputTime& time) override;
  void finalize(const OutputTime& time) override;

  // As RestartHDF5::readHydraulics.
  ContinuedHydraulics readHydraulics(double t);
  // As RestartHDF5::readMorphology.
  ContinuedBed readMorphology(double t);
  // As RestartHDF5::readKeptStates, readCouplingSeries and readMdpmEdges.
  KeptStates readKeptStates(double t) const;
  std::map<std::string, Korvella::KeptSeries> readCouplingSeries(double t) const;
  bool readMdpmEdges(double t);
  // The schedules of the vegetation when the file keeps the plants' whole state (as
  // RestartHDF5::readVegetation); true when the suspended load's last water came with it.
  std::optional<VegetationSchedule> readVegetation(double t);
  bool readSuspension(double t);

  // With the bed: a vertex solution beside every cell-centred one.
  bool writeMorphology_ = false;
  // With a suspended load: its classes' volumes in the cell-centred solutions.
  std::size_t suspendedClasses_ = 0;
  // With the plants: biomass and water_table in the cell-centred solutions.
  bool writeVegetation_ = false;
  // With a morphological cycle: the state its next hydraulic step goes on from.
  bool writeHydraulicState_ = false;
  // The model of the plants: with it the file keeps their whole state and its schedules.
  const Vegetation* vegetation_ = nullptr;
  const int* gravitationalSteps_ = nullptr;  // the region's steps since its last gravitational transport
  Korvella::SubDomain* region_ = nullptr;    // whose coupled interfaces the file keeps
  std::function<KeptStates()> keptStates_;   // what the region's objects keep; none: nothing

private:
  struct Reading;  // an open file being read
  class Node;      // a node of a file being written
  // Where a solution goes among the written times, whether it replaces the solution there, and
  // the vertex solution it replaces.
  struct Slot {
    std::size_t index;
    bool replaces;
    std::string replacedVertex;
  };
  // Makes the file at path with the mesh, open to be modified; its CGNS index.
  int createFile(const std::string& path);
  // In a continued run, with the first solution: the earlier file of the name, cut to its
  // solutions before the time it continues from, as the file and its twin, both open; false
  // (nothing changed) when it has none or does not fit.
  bool openEarlierFile(const std::string& twin);
  // The solutions of the file open at `file` before the time, cut from it, as times_,
  // cellNames_ and vertexNames_; an error text when it does not fit the region's mesh.
  std::string keepSolutionsBefore(int file, double time);
  Slot placeSolution(double t);
  // The solution of the output time into the file and its twin; true for the first, which is in
  // the twin only: it takes the file's name with nameFirstSolution.
  bool writeSolution(const OutputTime& time);
  void nameFirstSolution();
  void writeSolution(int file, const OutputTime& time, const Slot& slot);
  void writeIterativeData(int file);
  void flush(int file);
  void close();
  void closeUnlocked();  // under cgns::lock(); the twin goes
  void fail(const std::string& what) const;         // with the library's error
  void failWithout(const std::string& what) const;  // a failure of another kind

  std::optional<double> continuedFrom_;  // OutputTime::continuedFrom
  int file_ = -1;    // the file of prefix_, flushed with every solution and not written since
  int shadow_ = -1;  // its twin of the same solutions (KORVtools::temporaryName), written next
  std::vector<double> times_;
  std::vector<std::string> cellNames_;    // per written time
  std::vector<std::string> vertexNames_;  // per written time, empty without the bed
  std::vector<double> values_;
  std::unique_ptr<Korvella::AtRunStart> firstSolution_;  // waits for the run's start
};

}  // namespace KorvPlane
