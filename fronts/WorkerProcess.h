// Starting a worker program and waiting for it.
//
// The worker runs with the front's own standard output and error streams and its working
// folder, its standard input the null device; the front waits without a time limit. SIGINT and SIGTERM
// that reach the front while it waits are passed on to the worker, and the worker gets SIGTERM
// when the front dies, so no worker runs on alone. A worker that ends by itself hands its exit
// code back unchanged. A worker that never ran or that did not end by itself is a
// WorkerFailure (WorkerStopped when a signal the front passed on ended it), so a front never
// reports success for a run that did not happen.
#pragma once

#include <QString>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace fronts {

class WorkerFailure : public std::runtime_error {
public:
  explicit WorkerFailure(const std::string& message) : std::runtime_error(message) {}
};

// The worker ended by a signal that the front passed on; the front exits with 128 + signal.
class WorkerStopped : public WorkerFailure {
public:
  WorkerStopped(const std::string& message, int signal) : WorkerFailure(message), signal(signal) {}
  int exitCode() const { return 128 + signal; }

private:
  int signal;
};

// The absolute path of the worker named workerName in the folder of the running front.
QString workerPath(const QString& workerName);

// Runs the program at programPath with arguments (no shell is involved) and returns its exit
// code. WorkerFailure when the file does not exist, cannot be started or the program crashed
// (ended by a signal).
int runWorker(const QString& programPath, const QStringList& arguments);

}  // namespace fronts
