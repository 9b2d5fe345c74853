// OutputsOnHold: while a run sets up, the output text files it opens (OutputTextFile.h) do not
// take the place of the earlier files of their names; they are written beside them and take
// their names when the run begins (release), so that a run that cannot start (a file it cannot
// write, a continued file it cannot make whole) leaves the folder as it was. The Domain holds
// its outputs from its set-up to the start of its time loop. Without a hold (a tool, a test) a
// file takes its name as soon as its own rule allows.
//
// A continued file whose kept records leave a gap before the time its run continues from
// (ContinuedFile.h) is refused at the release, in one error that names every such file; without
// a hold at once.
#pragma once

#include <string>
#include <vector>

namespace Korvella {

class OutputsOnHold {
public:
  OutputsOnHold();
  // Unless released, the files held are dropped: what they wrote goes, the earlier files stay.
  ~OutputsOnHold();
  OutputsOnHold(const OutputsOnHold&) = delete;
  OutputsOnHold& operator=(const OutputsOnHold&) = delete;

  // The run begins: the error naming the continued files with a gap, if any; else every file
  // held takes its name when its rule allows (one closed already at once).
  void release();
};

// A continued file that would leave a gap: `why` names it and says what it lacks.
void refuseGap(const std::string& why);

namespace detail {

// A file that writes beside its name, as the hold sees it.
class WaitingFile {
public:
  virtual ~WaitingFile() = default;
  // The hold ended with the run's start: take the name when the file's rule allows.
  virtual void nameAllowed() = 0;
  // The run did not start: what the file wrote goes, and it never takes the name.
  virtual void dropped() = 0;
};

// Whether a hold is on; the file then waits (until nameAllowed or dropped) instead of taking
// its name. Both under the hold's lock, so that a release meets every waiting file.
bool waitIfHeld(WaitingFile& file);
void noLongerWaiting(WaitingFile& file);
// A file closed while held: its temporary takes the name at the release, or goes.
bool waitClosedIfHeld(const std::string& temporary, const std::string& path);

}  // namespace detail

}  // namespace Korvella
