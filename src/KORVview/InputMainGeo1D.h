// The editor window of a KRG geometry: the command-tree editor with six tools in its Tools menu
// (friction, node removal, active range, fix points, interpolation, .2dm export); and
// KorvQTGridEdit, the program's main window without a mode switch, with a Help menu that
// writes and opens the reference pages and a File menu entry that opens the simulation window.
// Every tool first refuses a grid with errors ("Errors in Grid") and then changes nothing.
#pragma once

#include "InputMain.h"

namespace KORVparse {
class IRGeo1DInputRoot;
}

namespace Korvella {

class InputMainGeo1D : public InputMain {
  Q_OBJECT

public:
  InputMainGeo1D(const std::string& title, KORVparse::IRGeo1DInputRoot* root);

protected:
  KORVparse::IRGeo1DInputRoot* geo_;

private Q_SLOTS:
  void on_tools_friction_editor();
  void on_tools_remove_redundant_nodes();
  void on_tools_guess_active_range();
  void on_tools_guess_fixpoints();
  void on_tools_cs_interpolation();
  void on_tools_export_as_2d();

private:
  bool checkGridErrors();
};

class KorvQTGridEdit : public InputMainGeo1D {
  Q_OBJECT

public:
  KorvQTGridEdit(const std::string& title, KORVparse::IRGeo1DInputRoot* root);
  QSize sizeHint() const override { return {680, 680}; }
  // The one main window, made with its own empty geometry on the first call.
  static KorvQTGridEdit& getInstance();

private Q_SLOTS:
  void on_menu_help_input_structure();
  void on_menu_help_geometry_structure();
  void on_menu_file_simulation_window();
};

// Shows the window and prints the banner (ASCII frame, with the notices).
void showMainWindow(QWidget& window);

// Writes both reference pages into the documentation folder and opens the one of the command
// file or of the geometry file in the desktop's browser; a page that cannot be written is
// shown in a warning box.
void openReferencePage(QWidget& parent, bool commandFile);

}  // namespace Korvella
