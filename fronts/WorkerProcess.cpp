#include "fronts/WorkerProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace fronts {

namespace {

std::string quoted(const QString& programPath) {
  return "The worker program '" + programPath.toStdString() + "'";
}

}  // namespace

QString workerPath(const QString& workerName) {
  return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(workerName);
}

int runWorker(const QString& programPath, const QStringList& arguments) {
  if (!QFileInfo::exists(programPath))
    throw WorkerFailure(quoted(programPath) + " is not available: the file does not exist.");

  QProcess worker;
  worker.setProgram(programPath);
  worker.setArguments(arguments);
  worker.setProcessChannelMode(QProcess::ForwardedChannels);
  worker.start(QIODevice::ReadWrite);
  if (!worker.waitForStarted(-1))
    throw WorkerFailure(quoted(programPath) + " could not be started.");
  worker.waitForFinished(-1);
  if (worker.exitStatus() == QProcess::CrashExit)
    throw WorkerFailure(quoted(programPath) + " crashed.");
  return worker.exitCode();
}

}  // namespace fronts
