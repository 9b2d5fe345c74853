// What every window of KRv4_desktop shares: the compiled-in pictures, the status colours of
// problems, the colour of a value's text, HTML escaping for rich-text panes, and the one rule
// by which a chosen file is named in the input.
#pragma once

#include <QColor>
#include <QString>

#include <string>

class QWidget;

namespace Korvella {

// The pictures below ":/images/" (window icons, 16-pixel button icons); once per process,
// before the first window.
void registerGuiResources();

// Errors, warnings and blocks without problems, in the editor tree, the problem texts, the tag
// views and the region plot.
inline const QColor errorColour(213, 94, 0);     // #d55e00
inline const QColor warningColour(230, 159, 0);  // #e69f00
inline const QColor cleanColour(0, 158, 115);    // #009e73

// The problem colour of counts of errors and warnings; `clean` without either.
QColor problemColour(int errors, int warnings, const QColor& clean);

// The text colour (palette role Text, every colour group) of an editor widget.
void setTextColour(QWidget* widget, const QColor& colour);

// "<", ">", "&" and '"' as entities: user text shown in a rich-text pane.
QString htmlEscaped(const std::string& text);

// A file chosen in a dialog as the input names it: relative to the settings' working directory
// (the project directory) when there is one, else the absolute path.
std::string projectRelativePath(const QString& chosenPath);
// The folder a file dialog starts in: the project directory, or the user's home folder.
QString dialogStartFolder();

}  // namespace Korvella
