// KORVcore: the services every part of the multi-domain engine and its command-file parser use.
//
//   MessageReporter.h     getMessageReporter().report(level, text): errors (level 1: a
//                         KorvException for the program's frame), warnings, information, detail
//   Assertions.h          KORVMD_INPUT_CHECK (input-reachable fault: level-1 error); internal
//                         invariants use the one assertion KORV_ASSERT (KorvException.h)
//   RegionFailure.h       carries an exception out of an OpenMP parallel region
//   Settings.h            getSettings(): physical constants, working directory, run options;
//                         resolvePath(name, directory)
//   KorvTools.h           KORVtools:: conversions, trim, split, case, sort, sleep, clock, OpenMP
//   KorvThread.h          parent class of objects that run on a thread of their own
//   ParallelLoop.h        forEachIndex / forEachChunk: a model's passes over its elements in
//                         chunks on the threads' team; one chunk runs without threads
//   StandardRedirector.h  KORVtools:: console tee to a line callback and a log file
//   StandardSerie.h       Serie / StandardSerie: the columns of a series file, interpolated
//   BoundarySerie.h       BoundarySerie / BoundarySerieIntegration: time series with a cursor
//   SerieFile.h           the file a series prints itself into as its rows come, continued by
//                         the count of rows its restart kept
//   ControllerValueMonitor.h  a measured quantity of a controller with delay and averaging
//   KorvVector.h          Vector2, Vector3, Node
//   CrossSectionSlice.h   the wetted geometry of one slice of a cross section
//   OutputTextFile.h      an output text file (CrLfFile: with CR LF line ends) that flushes
//                         and checks every record: a file that did not take it (a full disk)
//                         is an error naming it; written beside its name until it is whole
//   OutputsOnHold.h       a run's output files take their names only once it has started
//   ContinuedFile.h       an output text file a continued run goes on writing: its header and
//                         records up to the restart's time kept, the run's appended
//   TecplotFileTrouble.h  the one warning of a Tecplot file that fails
//   ShapefileWriter.h     a GIS shapefile (.shp, .shx) with its attribute table (.dbf)
//   GrainMixture.h        GrainClass, ISedParameters, GrainMixture: class fractions and the
//                         characteristic diameters of a mixture
//   ResultTimes.h         readResultTimes: the solution times of a 2D results file;
//                         settleRestartTime: a restart time checked against them;
//                         nextOutputTime: the output schedule of every region kind
//   CgnsRestart.h         the layout's names of a plane's CGNS restart file, the lock around
//                         the CGNS library, the times of a file's cell-centred solutions
//   RestartGeometry.h     the refusal of a restart of another geometry; the digest a plane's
//                         restart file stores
//   RestartPair.h         which of its two restarts (latest, previous) a region's new one
//                         replaces, so that it keeps them back to a time every region holds
//   TextChecksum.h        the checksum line that ends a text restart: written, checked, taken
//                         off
//   MeshCheckReport.h     "<mesh stem>_Grid.err": the report of a plane mesh's checks, written
//                         by the plane and by the command file's checks alike
//   RunClock.h            whether a run's clock still resolves its steps; the run time check
//   ThetaCritical.h       critical Shields values per grain class; van Rijn and Yalin curves
//   WrittenFiles.h        the results and restart files of a run, checked at its end
//   Element.h, Edge.h     the element and edge templates of the 1D and 2D models
//                         (include/KORVcore/)
//   BoundedList.h         a list of at most N values inside its owner (a cell's corners)
//   StaticDefaults.h      the engine's constant texts and name sets (library korv_core_defaults)
//
// Engine classes live in the namespace Korvella, the text and console helpers in KORVtools.
// The library is korv_core; include these headers as "KORVcore/<name>.h".
#pragma once

#include "KORVcore/Assertions.h"
#include "KORVcore/BoundarySerie.h"
#include "KORVcore/BoundedList.h"
#include "KORVcore/ContinuedFile.h"
#include "KORVcore/ControllerValueMonitor.h"
#include "KORVcore/TecplotFileTrouble.h"
#include "KORVcore/CrossSectionSlice.h"
#include "KORVcore/Edge.h"
#include "KORVcore/Element.h"
#include "KORVcore/GrainMixture.h"
#include "KORVcore/KorvThread.h"
#include "KORVcore/KorvTools.h"
#include "KORVcore/KorvVector.h"
#include "KORVcore/MeshCheckReport.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/OutputTextFile.h"
#include "KORVcore/OutputsOnHold.h"
#include "KORVcore/ParallelLoop.h"
#include "KORVcore/RegionFailure.h"
#include "KORVcore/CgnsRestart.h"
#include "KORVcore/RestartGeometry.h"
#include "KORVcore/RestartPair.h"
#include "KORVcore/ResultTimes.h"
#include "KORVcore/RunClock.h"
#include "KORVcore/SerieFile.h"
#include "KORVcore/Settings.h"
#include "KORVcore/ShapefileWriter.h"
#include "KORVcore/StandardRedirector.h"
#include "KORVcore/StandardSerie.h"
#include "KORVcore/StaticDefaults.h"
#include "KORVcore/TextChecksum.h"
#include "KORVcore/ThetaCritical.h"
#include "KORVcore/WrittenFiles.h"
