// The calls through which the desktop program writes binary Tecplot files (format version 112):
// a file is opened with tecini, its zones are declared with teczne and filled variable by
// variable with tecdat (finite-element zones then take their connectivity with tecnod), and
// tecend closes it. Every call works on the current file: the one opened last, or the one
// that tecfil made current. Arguments go by address; every call returns 0 on success and -1
// on failure (a file that cannot be written, a call out of order, a size that does not fit).
//
// Each zone reaches the file as soon as it is whole, as a run's text files take their records, at
// the cost of its own size: the file keeps room for the headers of later zones after those it has
// (an auxiliary item of blanks, Korvella.room, which readers show among the data set's auxiliary
// data), so that a zone goes in place: its data after the last zone's, on the disk, then its
// header into the room, which is written first to the journal "<file>.journal" beside it (on the
// disk) and then into the file. A zone whose header finds no room is written with all zones before
// into a new version beside the name ("<file>.<pid>.tmp") with room for three times their headers,
// which takes the name once the disk holds it whole: a file of n zones is copied about log4(n)
// times, each zone about once in all. Where a new version starts and the room it keeps follow from
// the zones alone, so a file holds the same bytes whichever way its run went. Until its first zone
// the name holds what it held (an earlier run's file).
//
// A kill leaves the zones that were whole. A kill while a zone goes in leaves what follows the
// last whole zone (the unfinished zone's data, which a reader of the whole file may refuse) and,
// while its header goes in, the journal; completeFile (also teciniContinued, and `KRv4_results
// --complete`) makes such a file whole: the journal's header put in, the rest cut, the journal
// removed. A name that is a link or no plain file is written through as it stands
// (korv::takeName). A run that holds its outputs while it sets up holds the file's name
// (holdFileName): its versions wait beside the name until releaseFileName.
//
// File numbers come from one process-wide registry: the files are numbered 1, 2, 3, ... in
// the order of opening, and a number is never given again, also after its file was closed.
// A writer that sends a sequence of calls (tecini then fileNumberOfCurrent, or tecfil then
// teczne and tecdat) holds `Sequence` over it, so that no other thread changes the current
// file in between.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tecio {

using Int = std::int32_t;

// Zone types of teczne.
enum ZoneType : Int { Ordered = 0, LineSegments = 1, Triangles = 2, Quadrilaterals = 3 };

// The lock around a sequence of calls; recursive, so that the calls may lock it themselves.
class Sequence {
public:
  Sequence();
private:
  std::unique_lock<std::recursive_mutex> lock_;
};

// Opens a file: variables is one text of blank-separated names; fileType 0 full, 1 grid,
// 2 solution; isDouble chooses double (1) or single (0) precision for the stored values.
Int tecini110(const char* title, const char* variables, const char* fileName,
              const char* scratchDir, const Int* debug, const Int* isDouble);
Int tecini111(const char* title, const char* variables, const char* fileName,
              const char* scratchDir, const Int* fileType, const Int* debug,
              const Int* isDouble);

// Korvella's own call beside TecIO's, for a run that goes on with the file of that name an
// earlier run left: opens the file as tecini111 does (debug off); when the earlier file was
// written by these calls with the same title, variables, file type and precision, its zones up
// to the first that `keep` refuses (by their title and solution time) come first in the new
// file, with their values as they stand, and the earlier file stays as it was until the new
// one's first zone, or its tecend, writes it (a run killed before loses none of them); a file a
// killed run left is made whole first (completeFile). *kept:
// the zones taken; 0, and the file opened as by tecini111, when there is no such file.
using ZoneFilter = std::function<bool(const std::string& title, double solutionTime)>;
Int teciniContinued(const char* title, const char* variables, const char* fileName,
                    const char* scratchDir, const Int* fileType, const Int* isDouble,
                    const ZoneFilter& keep, Int* kept);

// Korvella's own call: the file at that path as a run killed while it wrote a zone left it, made
// whole (above); 0 also for a file without anything to complete, -1 for one that cannot be written
// or is no file these calls write.
Int completeFile(const char* fileName);

// Korvella's own call: the current file's last zones go while `drop` takes them (the zones of a
// continued file from a time on, which a writer starting its schedule anew writes again); the
// number of zones left, -1 without a current file.
Int dropTrailingZones(const ZoneFilter& drop);

// Korvella's own calls: the versions of the open file with this number stay beside its name from
// now on, until releaseFileName gives the newest the name (and the later ones take it at once); a
// file closed while its name is held leaves the file of the name as it was. -1 without such a
// file, or when the version cannot take the name.
Int holdFileName(const Int* fileNumber);
Int releaseFileName(const Int* fileNumber);

// The number of the current file; 0 when no file is current.
Int fileNumberOfCurrent();

// Makes the open file with this number current.
Int tecfil(const Int* fileNumber);

// A zone of an ordered or a finite-element file. For ordered zones iMax, jMax, kMax are the
// point counts along the three indices; for finite-element zones iMax is the number of points
// and jMax that of elements. valueLocation (one entry a variable: 1 nodal, 0 cell-centred),
// shareVarFromZone (one entry a variable: the zone, from 1, whose values it takes; 0 none)
// and passiveVarList may be null. shareConnectivityFromZone: the zone, from 1, whose
// connectivity this one takes; 0 none.
Int teczne110(const char* zoneTitle, const Int* zoneType, const Int* iMax, const Int* jMax,
              const Int* kMax, const Int* iCellMax, const Int* jCellMax, const Int* kCellMax,
              const double* solutionTime, const Int* strandId, const Int* parentZone,
              const Int* isBlock, const Int* numFaceConnections, const Int* faceNeighborMode,
              const Int* passiveVarList, const Int* valueLocation, const Int* shareVarFromZone,
              const Int* shareConnectivityFromZone);
Int teczne111(const char* zoneTitle, const Int* zoneType, const Int* iMax, const Int* jMax,
              const Int* kMax, const Int* iCellMax, const Int* jCellMax, const Int* kCellMax,
              const double* solutionTime, const Int* strandId, const Int* parentZone,
              const Int* isBlock, const Int* numFaceConnections, const Int* faceNeighborMode,
              const Int* totalNumFaceNodes, const Int* numConnectedBoundaryFaces,
              const Int* totalNumBoundaryConnections, const Int* passiveVarList,
              const Int* valueLocation, const Int* shareVarFromZone,
              const Int* shareConnectivityFromZone);

// Values of the current zone's next variables, in variable order (shared variables are
// skipped); data holds count floats (isDouble 0) or doubles (isDouble 1). The call that makes
// the zone whole (this or tecnod) writes the file, and fails when the file cannot be written.
Int tecdat110(const Int* count, const void* data, const Int* isDouble);
Int tecdat111(const Int* count, const void* data, const Int* isDouble);

// The connectivity of the current finite-element zone: the corner nodes of every element,
// counted from 1.
Int tecnod111(const Int* nodes);

// Closes the current file (writing it when its zones have not all reached it: none, or some
// dropped); no file is current afterwards.
Int tecend110();
Int tecend111();

}  // namespace tecio
