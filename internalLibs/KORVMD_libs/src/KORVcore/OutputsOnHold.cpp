#include "KORVcore/OutputsOnHold.h"

#include "KorvException.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <mutex>
#include <algorithm>
#include <utility>

namespace Korvella {

namespace {

struct Holds {
  std::mutex lock;
  int count = 0;
  std::vector<detail::WaitingFile*> waiting;
  std::vector<std::pair<std::string, std::string>> closed;  // temporary, path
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
  std::vector<detail::WaitingFile*> waiting;
  std::vector<std::pair<std::string, std::string>> closed;
  {
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.count == 0) return;  // released
    --all.count;
    waiting = std::exchange(all.waiting, {});
    closed = std::exchange(all.closed, {});
    all.gaps.clear();
  }
  // (Outside the lock: a file takes its own lock, and its writer may wait for the hold's.)
  for (detail::WaitingFile* file : waiting) file->dropped();
  for (const auto& [temporary, path] : closed) std::remove(temporary.c_str());
}

void OutputsOnHold::release() {
  Holds& all = holds();
  std::vector<detail::WaitingFile*> waiting;
  std::vector<std::pair<std::string, std::string>> closed;
  {
    const std::lock_guard<std::mutex> guard(all.lock);
    if (all.count == 0) return;
    if (!all.gaps.empty()) korv::fail(gapError(std::exchange(all.gaps, {})));
    if (--all.count > 0) return;
    waiting = std::exchange(all.waiting, {});
    closed = std::exchange(all.closed, {});
  }
  // A file still open that cannot take its name fails as its writer sees it at its next record.
  // (Every one of them, whichever fails: the first failure is the run's.)
  std::exception_ptr failure;
  for (detail::WaitingFile* file : waiting) try {
      file->nameAllowed();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  if (failure) std::rethrow_exception(failure);
  std::string failed;
  for (const auto& [temporary, path] : closed)
    if (std::rename(temporary.c_str(), path.c_str()) != 0 && failed.empty())
      failed = "The file '" + path + "' cannot take its name from '" + temporary + "', where it was written: " +
               std::strerror(errno) + ". Program cannot continue.";
  if (!failed.empty()) korv::fail(failed);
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
  if (std::find(all.waiting.begin(), all.waiting.end(), &file) == all.waiting.end()) all.waiting.push_back(&file);
  return true;
}

void noLongerWaiting(WaitingFile& file) {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  all.waiting.erase(std::remove(all.waiting.begin(), all.waiting.end(), &file), all.waiting.end());
}

bool waitClosedIfHeld(const std::string& temporary, const std::string& path) {
  Holds& all = holds();
  const std::lock_guard<std::mutex> guard(all.lock);
  if (all.count == 0) return false;
  // (A second writer of the file in the run wrote the same temporary anew: it takes the name once.)
  if (std::find(all.closed.begin(), all.closed.end(), std::make_pair(temporary, path)) == all.closed.end())
    all.closed.emplace_back(temporary, path);
  return true;
}

}  // namespace detail

AtRunStart::AtRunStart(std::function<void()> action) : action_(std::move(action)) {
  if (!detail::waitIfHeld(*this)) action_();
}

AtRunStart::~AtRunStart() { detail::noLongerWaiting(*this); }

}  // namespace Korvella
