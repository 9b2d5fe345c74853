#include "fronts/WorkerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <sys/prctl.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <csignal>

namespace fronts {

namespace {

std::string quoted(const QString& programPath) {
  return "The worker program '" + programPath.toStdString() + "'";
}

// How a signal ended the worker: killed (SIGKILL from the user or the system's out-of-memory
// killer, SIGTERM, a file-size limit, ...), or crashed on a fault of its own.
std::string endedBySignal(int signal) {
  const char* abbreviation = sigabbrev_np(signal);
  const std::string name =
      (abbreviation != nullptr ? "SIG" + std::string(abbreviation) : "signal") + " (" + std::to_string(signal) + ")";
  for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    if (signal == fault) return " crashed with " + name + ".";
  if (signal == SIGXFSZ)
    return " was killed by " + name + ": a file it wrote reached the largest size allowed for a file here (ulimit -f).";
  return " was killed by " + name + ".";
}

// The running worker and the last signal the front passed on to it; written by the handler.
std::atomic<pid_t> workerPid{0};
std::atomic<int> passedSignal{0};
static_assert(std::atomic<pid_t>::is_always_lock_free && std::atomic<int>::is_always_lock_free);

extern "C" void passToWorker(int signal) {
  passedSignal.store(signal);
  const pid_t pid = workerPid.load();
  if (pid > 0) kill(pid, signal);
}

// While it lives, SIGINT and SIGTERM reach the worker instead of ending the front, so that
// the front can wait for the worker and return its exit code.
class SignalForwarding {
public:
  SignalForwarding() {
    struct sigaction action {};
    action.sa_handler = passToWorker;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, &previousInterrupt);
    sigaction(SIGTERM, &action, &previousTerminate);
  }
  ~SignalForwarding() {
    workerPid.store(0);
    sigaction(SIGINT, &previousInterrupt, nullptr);
    sigaction(SIGTERM, &previousTerminate, nullptr);
  }
  SignalForwarding(const SignalForwarding&) = delete;
  SignalForwarding& operator=(const SignalForwarding&) = delete;

private:
  struct sigaction previousInterrupt {};
  struct sigaction previousTerminate {};
};

// The worker gets SIGTERM when the front dies (killed, or its terminal gone), so it never runs
// on without anyone waiting for it. Set in the child between fork and exec.
class WorkerQProcess : public QProcess {
public:
  explicit WorkerQProcess(pid_t front) : front(front) {}

protected:
  void setupChildProcess() override {
    struct sigaction standard {};
    standard.sa_handler = SIG_DFL;
    sigaction(SIGINT, &standard, nullptr);
    sigaction(SIGTERM, &standard, nullptr);
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The front may have died before the request took effect.
    if (getppid() != front) _exit(1);
  }

private:
  pid_t front;
};

}  // namespace

QString workerPath(const QString& workerName) {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(workerName);
}

int runWorker(const QString& programPath, const QStringList& arguments) {
  if (!QFileInfo::exists(programPath))
    throw WorkerFailure(quoted(programPath) + " is not available: the file does not exist.");

  SignalForwarding forwarding;
  WorkerQProcess worker(getpid());
  worker.setProgram(programPath);
  worker.setArguments(arguments);
  worker.setProcessChannelMode(QProcess::ForwardedChannels);
  // No user answers the worker: a live view in it runs without waiting.
  worker.setStandardInputFile(QProcess::nullDevice());
  worker.start(QIODevice::ReadWrite);
  if (!worker.waitForStarted(-1))
    throw WorkerFailure(quoted(programPath) + " could not be started.");
  workerPid.store(static_cast<pid_t>(worker.processId()));
  // A signal that came while the worker was starting is passed on now.
  if (const int early = passedSignal.load()) kill(workerPid.load(), early);
  worker.waitForFinished(-1);
  workerPid.store(0);
  if (worker.exitStatus() == QProcess::CrashExit) {
    if (const int signal = passedSignal.load()) {
      throw WorkerStopped(quoted(programPath) + " was stopped by the signal " + std::to_string(signal) +
                              " passed on from the front.",
                          signal);
    }
    // Qt gives the number of the signal that ended a worker as its exit code.
    throw WorkerFailure(quoted(programPath) + endedBySignal(worker.exitCode()));
  }
  return worker.exitCode();
}

}  // namespace fronts
