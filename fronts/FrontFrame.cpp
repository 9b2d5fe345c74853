/*
 * Runs a front program from its settings: parses the command line, finds the domain kind of the
 * input file and starts the matching worker with the arguments that it should receive. The steps
 * that differ between fronts are callbacks in the settings.
 */
#include "fronts/FrontFrame.h"

#include <iostream>

namespace fronts {

QStringList forwardedArguments(const QString& configurationPath,
                               const std::optional<QString>& secondPath,
                               const QStringList& forwardedNames,
                               const QCommandLineParser& parser) {
  QStringList arguments{"-f", configurationPath};
  if (secondPath) arguments << "-r" << *secondPath;
  for (const QString& name : forwardedNames) {
    // Options the user left out are not forwarded, not even with a default.
    if (parser.isSet(name)) arguments << "--" + name << parser.value(name);
  }
  return arguments;
}

int runFront(const FrontSettings& settings) {
  QCommandLineParser parser;
  parser.addHelpOption();
  parser.addVersionOption();
  parser.setApplicationDescription(settings.description);
  for (const PositionalArgument& positional : settings.positionals)
    parser.addPositionalArgument(positional.name, positional.description, QString());
  parser.addOptions(settings.options);
  if (settings.ownOption) parser.addOption(settings.ownOption->option);
  // Qt ends the process here for help, version or an unknown option.
  parser.process(*QCoreApplication::instance());
  // Answered before the positionals are checked, so this option works without an input file.
  if (settings.ownOption && parser.isSet(settings.ownOption->option)) {
    settings.ownOption->answer(parser.value(settings.ownOption->option));
    return 0;
  }

  const QStringList positionals = parser.positionalArguments();
  // The callback must throw, as the code below reads the positionals.
  if (positionals.size() < settings.minimumPositionals) settings.throwMissingParameters();

  const DomainKind kind = settings.detectDomain(positionals);
  const QString program = workerPath(settings.workerName(kind, parser));
  // Needs a minimum of two positionals when the second path is forwarded.
  const std::optional<QString> secondPath =
      settings.forwardsSecondPath ? std::optional<QString>(positionals.at(1)) : std::nullopt;
  return runWorker(program, forwardedArguments(positionals.at(0), secondPath,
                                               settings.forwardedOptions.at(kind), parser));
}

int reportError(const std::exception& failure) {
  std::cerr << "Error: " << failure.what() << std::endl;
  return 1;
}

}  // namespace fronts
