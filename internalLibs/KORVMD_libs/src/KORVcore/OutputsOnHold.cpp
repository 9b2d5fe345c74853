#include "KORVcore/OutputsOnHold.h"

#include "KorvException.h"
#include "Temporaries.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <utility>

#include <unistd.h>

namespace Korvella {

namespace {

// What waits for the release, in the order it began to: a file or action of its own (file), or
// one the hold keeps (the rename of a file closed meanwhile).
struct Waiting {
  detail::WaitingFile* file = nullptr;
  std::function<void()> act, drop;
};

struct Holds {
  std::mutex lock;
  int count = 0;
  std::vector<Waiting> waiting;
  std::vector<std::string> gaps;
};

Holds& holds() {
  static Holds all;
  return all;
}

std::string gapError(const std::vector<std::string>& gaps) {
  std::string text = "The continued run cannot go on with ";
  text += gaps.size() == 1 ? "the output file " : "these output files, ";
  for (std::size_t i = 0; i < gaps.size(); ++i) text += (i == 0 ? "" : i + 1 == gaps.size() ? " and " : ", ") + gaps[i];
  return text + ": " + (gaps.size() == 1 ? "it" : "each") +
         " would be left without records before the time the run continues from. Continue from an earlier restart, "
         "or move the file away to have it written anew from the restart's time on.";
}

}  // namespace

OutputsOnHold::OutputsOnHold() {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  ++all.count;
}

OutputsOnHold::~OutputsOnHold() {
  Holds& all = holds();
  std::vector<Waiting> waiting;
  {
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.count == 0) return;  // released
    --all.count;
    waiting = std::exchange(all.waiting, {});
    all.gaps.clear();
  }
  // (Outside the lock: a file takes its own lock, and its writer may wait for the hold's.)
  for (const Waiting& entry : waiting) entry.file != nullptr ? entry.file->dropped() : entry.drop();
}

void OutputsOnHold::release() {
  Holds& all = holds();
  std::vector<Waiting> waiting;
  {
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.count == 0) return;
    if (!all.gaps.empty()) korv::fail(gapError(std::exchange(all.gaps, {})));
    if (--all.count > 0) return;
    waiting = std::exchange(all.waiting, {});
  }
  // Every one of them, whichever fails: the first failure is the run's. (A file still open that
  // cannot take its name fails as its writer sees it, at its next record.)
  std::exception_ptr failure;
  for (const Waiting& entry : waiting) try {
      entry.file != nullptr ? entry.file->nameAllowed() : entry.act();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  if (failure) std::rethrow_exception(failure);
}

void refuseGap(const std::string& why) {
  Holds& all = holds();
  {
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.count > 0) {
      all.gaps.push_back(why);
      return;
    }
  }
  korv::fail(gapError({why}));
}

namespace detail {

bool waitIfHeld(WaitingFile& file) {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  if (all.count == 0) return false;
  if (std::none_of(all.waiting.begin(), all.waiting.end(), [&](const Waiting& entry) { return entry.file == &file; }))
    all.waiting.push_back({&file, {}, {}});
  return true;
}

void noLongerWaiting(WaitingFile& file) {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  all.waiting.erase(std::remove_if(all.waiting.begin(), all.waiting.end(),
                                   [&](const Waiting& entry) { return entry.file == &file; }),
                    all.waiting.end());
}

bool held() {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  return all.count > 0;
}

bool deferIfHeld(std::function<void()> act, std::function<void()> drop) {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  if (all.count == 0) return false;
  all.waiting.push_back({nullptr, std::move(act), std::move(drop)});
  return true;
}

bool waitClosedIfHeld(const std::string& temporary, const std::string& path) {
  return deferIfHeld(
      [temporary, path] {
        // (A second writer of the file in the run wrote the same temporary anew: it took the
        // name with the first.)
        if (!korv::takeName(temporary, path) && !(errno == ENOENT && ::access(path.c_str(), F_OK) == 0))
          failTakingName(path, temporary, errno);
      },
      [temporary] { std::remove(temporary.c_str()); });
}

void failTakingName(const std::string& path, const std::string& temporary, int failure) {
  korv::fail("The file '" + path + "' cannot take its name from '" + temporary + "', where it was written" +
             (failure != 0 ? std::string(": ") + std::strerror(failure) : std::string()) +
             ". Program cannot continue.");
}

}  // namespace detail

AtRunStart::AtRunStart(std::function<void()> action) : action_(std::move(action)) {
  if (!detail::waitIfHeld(*this)) action_();
}

AtRunStart::~AtRunStart() { detail::noLongerWaiting(*this); }

}  // namespace Korvella
