/*
 * Small helpers shared by the widgets, covering resource registration, problem colours, HTML
 * escaping and project paths, where the working directory in the settings decides how paths are
 * formed.
 */
#include "GuiCommon.h"

#include "KORVcore/Settings.h"

#include <QDir>
#include <QPalette>
#include <QWidget>

// Outside any namespace, as Qt's resource initialisation requires.
static void initialiseResources() { Q_INIT_RESOURCE(korvview); }

namespace Korvella {

void registerGuiResources() {
  // The static's initialiser runs once, so repeated calls are harmless.
  static const bool registered = (initialiseResources(), true);
  (void)registered;
}

// Errors outrank warnings.
QColor problemColour(int errors, int warnings, const QColor& clean) {
  return errors > 0 ? errorColour : warnings > 0 ? warningColour : clean;
}

void setTextColour(QWidget* widget, const QColor& colour) {
  QPalette palette = widget->palette();
  // Covers the disabled and inactive states too.
  palette.setBrush(QPalette::All, QPalette::Text, QBrush(colour, Qt::SolidPattern));
  widget->setPalette(palette);
}

QString htmlEscaped(const std::string& text) {
  return QString::fromStdString(text).toHtmlEscaped();
}

std::string projectRelativePath(const QString& chosenPath) {
  const QString project = QString::fromStdString(getSettings().workingDirectory);
  if (project.isEmpty()) return QFileInfo(chosenPath).absoluteFilePath().toStdString();
  // With project /a/p, the file /a/d/x becomes ../d/x.
  return QDir(project).relativeFilePath(chosenPath).toStdString();
}

QString dialogStartFolder() {
  const std::string& project = getSettings().workingDirectory;
  return project.empty() ? QDir::homePath() : QString::fromStdString(project);
}

}  // namespace Korvella
