// One writer per output file: a run claims every file it is going to write before it creates or
// empties it, and keeps the claim until the run ends; a second run whose outputs another live run
// writes (two variants of a model with the same region names, or the same results file, started
// in one folder) is refused at its first such file, before it has changed any, naming the file
// and the other run. Without it both would run to their end, each replacing the other's files
// (the temporary-and-rename of the writers lets both through), and the folder would hold a
// mixture of the two.
//
// The claim is an advisory record lock (fcntl) on one byte of the folder's lock file
// ".korvella-outputs.lock", at a place given by the file's name: it belongs to the output's name
// in its folder, not to the file's inode, which the writers replace. The system drops a process's
// locks when it ends, however it ends, so a killed run's claims never block the next run. A folder
// whose lock file cannot be made or locked (read-only, a file system without locks) claims
// nothing, and the writers report what fails there themselves.
//
// Claims are the process's: a file claimed twice by one process is claimed once, and a claim is
// safe from any thread. The simulation programs claim for their whole life; the desktop program
// gives up the claims of a run when it ends (releaseOutputFiles), before its next.
//
// The claim is also where a run takes a file over from the runs before: once it holds it, the
// temporaries of that file that dead runs left beside it are removed (Temporaries.h), once per
// file and run, whatever writer claims it, and their Tecplot scratch files in its folder.
#pragma once

#include <string>

namespace korv {

// The name of the lock file in every folder that outputs are claimed in.
inline constexpr const char* outputClaimsFile = ".korvella-outputs.lock";

// Claims the file at path for this process and clears the dead runs' temporaries of it; a
// KorvException naming the file and the process that holds it when another live run does.
void claimOutputFile(const std::string& path);

// Gives up every claim of the process.
void releaseOutputFiles();

}  // namespace korv
