/*
 * Builds the shared command line on TCLAP and prints the text that frames a program's output. The
 * constructor writes the banner, then creates and registers the options; the getters return the
 * defaults until parsing has replaced them. The destructor stays silent unless jobsDone was
 * called.
 */
#include "KorvellaCmdLine.h"

#include "KorvException.h"

#include <iostream>

KorvellaCmdLine::KorvellaCmdLine(const std::string& message, const std::string& domain,
                                 const std::string& backend)
    : TCLAP::CmdLine(message, ' ', korv::versionText, true), domain(domain), backend(backend) {
  // Printed before any argument is read, so the banner also heads the output of --help and of a
  // refused command line.
  std::cout << "KORVELLA v" << korv::versionNumber << " (" << korv::versionText << ")"
            << std::endl;
  std::cout << domain << " " << backend << " binary" << std::endl;

  fileArg = std::make_unique<TCLAP::ValueArg<std::string>>("f", "file", "the configuration file",
                                                            true, "", "string");
  logArg = std::make_unique<TCLAP::ValueArg<int>>("l", "log", "level of debug messages", false,
                                                  0, "int");
  threadsArg = std::make_unique<TCLAP::ValueArg<int>>("n", "nthreads", "number of threads",
                                                      false, 1, "int");
  archiveArg = std::make_unique<TCLAP::ValueArg<std::string>>("a", "archive",
                                                               "restore the archive", false, "",
                                                               "string");
  // The base class keeps only pointers to these arguments; the unique_ptr members own them and
  // must not be reset while it may still parse.
  add(*fileArg);
  add(*logArg);
  add(*threadsArg);
  add(*archiveArg);
}

KorvellaCmdLine::~KorvellaCmdLine() {
  if (!succeeded) return;
  std::cout << std::endl
            << std::string(60, '-') << std::endl
            << " KORVELLA successfully processed all necessary jobs!" << std::endl
            << std::endl;
}

std::string KorvellaCmdLine::getConfigurationFile() const { return fileArg->getValue(); }

int KorvellaCmdLine::getLogLevel() const { return logArg->getValue(); }

int KorvellaCmdLine::getThreadCount() const { return threadsArg->getValue(); }

std::string KorvellaCmdLine::getArchive() const { return archiveArg->getValue(); }
