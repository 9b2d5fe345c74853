// KRv4_desktop: the desktop program around the multi-domain engine and its command-file parser.
//
//   KRv4_desktop -t -f model.krc     check the command file
//   KRv4_desktop -b -f model.krc     run it in the console, with model.log and model.err
//   KRv4_desktop -doc                write the reference pages of both vocabularies
//   KRv4_desktop -h | -version
//   KRv4_desktop -f model.krc        the simulation window on the command file, with its editor
//   KRv4_desktop                     the 1D grid editor window
//
// It runs the engine of KRv4_KORVMD_omp (the same kinds, registerEngineKinds) from a KRC file,
// with the input echoed into the log; its plane regions also write "<region>_restart.cgns". A named command file gives the project: its folder
// resolves the names of the model's files, its name is the scenario. Errors reach the message
// reporter, which prints them and ends the program with exit code 1.
#include "Banner.h"
#include "CommandLine.h"
#include "ConsoleModes.h"
#include "ProjectSettings.h"
#include "WindowMode.h"

#include "EngineKinds.h"
#include "FileSizeLimit.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVrun/DomainKinds.h"

#include <stdexcept>
#include <string>

namespace {

int runProgram(int argc, char** argv) {
  using namespace Korvella;
  Settings& settings = getSettings();
  // The desktop program keeps the plane regions' restart state in CGNS files too.
  settings.cgnsRestart = true;
  DesktopOptions options;
  const int parsed = parseCommandLine(argc, argv, settings, options);
  if (parsed == 0) return 1;
  if (parsed == 2) return 0;
  if (!options.commandFile.empty()) {
    const Project project = readProjectSettings(options.commandFile);
    settings.workingDirectory = project.directory;
    settings.runName = project.scenario;
    options.commandFile = project.stem();
  }
  if (options.checkInputOnly) return runCheckMode(options.commandFile);
  if (options.writeDocumentation) return runDocumentationMode();
  if (settings.nonInteractive) return runConsoleMode(options.commandFile);
  return runWindowMode(argc, argv, options.commandFile);
}

}  // namespace

int main(int argc, char** argv) {
  korv::letWritesFailAtTheFileSizeLimit();
  // Everything written from here on passes the redirectors (and so the run's log files).
  KORVtools::getConsoleRedirectors().logVersion = Korvella::desktopVersionText;
  korv::registerEngineKinds(Korvella::registeredKinds());
  // An error of the run arrives here as its exception and is shown in the engine's form.
  const auto fail = [](const std::string& text) {
    Korvella::getMessageReporter().showError(text);
    return 1;
  };
  try {
    return runProgram(argc, argv);
  } catch (const std::exception& error) {
    return fail(error.what());
  } catch (const KORVparse::InputParseError& error) {
    return fail(error.message);
  } catch (const std::string& text) {
    return fail(text);
  } catch (const char* text) {
    return fail(text);
  }
}
