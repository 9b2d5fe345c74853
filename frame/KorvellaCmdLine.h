// KorvellaCmdLine: the command line that every worker program shares.
//
// Built on TCLAP's CmdLine. Constructing it prints the two banner lines and defines the four
// common options: -f/--file (the configuration file, required), -l/--log (level of debug
// messages), -n/--nthreads (number of threads) and -a/--archive (archive to restore). The
// frame only stores their values; what -l, -n and -a mean is up to the concrete program.
// Destroying it prints the closing block when the program's jobs were done (jobsDone), so the
// block never follows a failure.
#pragma once

#include <tclap/CmdLine.h>

#include <memory>
#include <string>

class KorvellaCmdLine : public TCLAP::CmdLine {
public:
  KorvellaCmdLine(const std::string& message, const std::string& domain,
                  const std::string& backend);
  ~KorvellaCmdLine() override;

  KorvellaCmdLine(const KorvellaCmdLine&) = delete;
  KorvellaCmdLine& operator=(const KorvellaCmdLine&) = delete;

  // Option values, valid after the command line has been parsed.
  std::string getConfigurationFile() const;
  int getLogLevel() const;
  int getThreadCount() const;
  std::string getArchive() const;

protected:
  // Marks the program's work as finished with success: the destructor prints the closing block.
  void jobsDone() { succeeded = true; }

private:
  bool succeeded = false;
  std::string domain;
  std::string backend;
  // Declared in the order they are added; destroyed in the reverse order.
  std::unique_ptr<TCLAP::ValueArg<std::string>> fileArg;
  std::unique_ptr<TCLAP::ValueArg<int>> logArg;
  std::unique_ptr<TCLAP::ValueArg<int>> threadsArg;
  std::unique_ptr<TCLAP::ValueArg<std::string>> archiveArg;
};
