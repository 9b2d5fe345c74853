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

#include <functional>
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

// What waits for the run's start, as the hold sees it: a file that writes beside its name, an
// action of another writer.
class WaitingFile {
public:
  virtual ~WaitingFile() = default;
  // The hold ended with the run's start: take the name when the file's rule allows.
  virtual void nameAllowed() = 0;
  // The run did not start: what the file wrote goes, and it never takes the name.
  virtual void dropped() = 0;
};

// Whether a hold is on; the file then waits (until nameAllowed or dropped, in the order they
// began to wait) instead of taking its name. Both under the hold's lock, so that a release
// meets every waiting file.
bool waitIfHeld(WaitingFile& file);
void noLongerWaiting(WaitingFile& file);
// A file closed while held: its temporary takes the name at the release, or goes.
bool waitClosedIfHeld(const std::string& temporary, const std::string& path);
// Whether a hold is on (a writer that would change the folder otherwise than by a file taking its
// name, as a journal, then writes the file anew instead).
bool held();
// Whether a hold is on; `act` then waits for the release (in the order of the waiting files),
// `drop` for a run that does not start.
bool deferIfHeld(std::function<void()> act, std::function<void()> drop);
// Ends the run: the file written at temporary cannot take the name path (failure: the errno of
// why, 0 where none is known).
[[noreturn]] void failTakingName(const std::string& path, const std::string& temporary, int failure);

}  // namespace detail

// An action of a writer that changes the folder in other ways (the first flush of an HDF5 file,
// which gives it its name; a link into the run's results file): done at once without a hold,
// else at the release, with the files that wait in the order they began to; never when the run
// does not start, or once the object is gone.
class AtRunStart : private detail::WaitingFile {
public:
  explicit AtRunStart(std::function<void()> action);
  ~AtRunStart() override;
  AtRunStart(const AtRunStart&) = delete;
  AtRunStart& operator=(const AtRunStart&) = delete;

private:
  void nameAllowed() override { action_(); }
  void dropped() override {}

  std::function<void()> action_;
};

}  // namespace Korvella
