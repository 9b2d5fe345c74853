// The frame shared by the three front programs 'setup', 'simulation' and 'results'.
//
// A front reads its command line, finds the domain kind of the user's input, chooses the worker
// program for that kind, starts it from the front's own folder with "-f" and the configuration
// path, "-r" and the second path (where the front has one) and every option of the front's
// forwarding list that the user gave, waits for it and ends with its exit code. The fronts
// differ only in the FrontSettings they hand to frontMain.
//
// Failures end the front with "Error: " and the message on the standard error stream and exit
// code 1: the exceptions of the front's own family (missing parameters, detection, worker
// choice) and WorkerFailure (a worker that was never run or crashed). Help, version and
// command-line errors are handled by QCommandLineParser.
#pragma once

#include "fronts/DomainKind.h"
#include "fronts/WorkerProcess.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

namespace fronts {

using domaindetector::DomainKind;

struct PositionalArgument {
  QString name;
  QString description;
};

struct FrontSettings {
  QString applicationName;
  QString description;
  // In order; the first is always the configuration file.
  QList<PositionalArgument> positionals;
  int minimumPositionals = 1;
  // Whether the second positional argument is passed on after "-r".
  bool forwardsSecondPath = false;
  // In the order of the help text.
  QList<QCommandLineOption> options;
  // Long names of the options passed on, in order, indexed by DomainKind.
  std::array<QStringList, 2> forwardedOptions;
  // Throws the front's exception for too few positional arguments.
  std::function<void()> throwMissingParameters;
  // The domain kind of the user's input, from the positional arguments.
  std::function<DomainKind(const QStringList& positionals)> detectDomain;
  // The worker's file name for the domain kind and the processed command line.
  std::function<QString(DomainKind, const QCommandLineParser&)> workerName;
  // An option the front answers itself, without a worker: given, the front calls answer with its
  // value instead of reading the positional arguments, and ends with exit code 0.
  struct OwnOption {
    QCommandLineOption option;
    std::function<void(const QString& value)> answer;
  };
  std::optional<OwnOption> ownOption;
};

// "-f", the configuration path, "-r" and the second path when there is one, then for each
// name of forwardedNames that was given on the command line "--" + name and its last value
// (the empty string for a switch).
QStringList forwardedArguments(const QString& configurationPath,
                               const std::optional<QString>& secondPath,
                               const QStringList& forwardedNames,
                               const QCommandLineParser& parser);

// Command line, detection, worker choice, worker run; returns the worker's exit code. Needs
// the Qt application object.
int runFront(const FrontSettings& settings);

// Writes "Error: " and the message to the standard error stream; returns the exit code 1.
int reportError(const std::exception& failure);

// The program entry of a front whose own exceptions derive from Family.
template <typename Family>
int frontMain(int argc, char** argv, const FrontSettings& settings) {
  QCoreApplication application(argc, argv);
  QCoreApplication::setApplicationName(settings.applicationName);
  QCoreApplication::setApplicationVersion("v4.2.0");
  try {
    return runFront(settings);
  } catch (const Family& failure) {
    return reportError(failure);
  } catch (const WorkerStopped& stopped) {
    reportError(stopped);
    return stopped.exitCode();
  } catch (const WorkerFailure& failure) {
    return reportError(failure);
  }
}

}  // namespace fronts
