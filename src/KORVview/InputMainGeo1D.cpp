/*
 * Adds the tools for grid files to the general editor window and builds the grid editor's single
 * window from it. A tool first refuses a grid with errors, then changes the sections itself or
 * opens a dialog that reports back; either way on_rootBlockChanged of the base class rebuilds the
 * tree, validates it and marks it modified. The mesh export is the exception, as it writes a
 * separate file and leaves that slot alone. The help entries write the reference pages and open
 * one in the user's browser.
 */
#include "InputMainGeo1D.h"

#include "Banner.h"
#include "GridToolDialogs.h"
#include "KorvQTView.h"
#include "MeshExport.h"
#include "ProjectSettings.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/doc/CreateDocumentation.h"

#include <QAction>
#include <QDesktopServices>
#include <QInputDialog>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressDialog>
#include <QUrl>

#include <filesystem>
#include <memory>

namespace Korvella {

namespace {

// A progress dialog without cancel button over the sections; calls step(i) for each.
template <typename Step>
void overSections(QWidget* parent, const QString& label, KORVparse::IRGeo1DInputRoot& geo,
                  Step step) {
  const int count = static_cast<int>(geo.cross_sections.size());
  QProgressDialog progress(label, QString(), 0, count, parent);
  // For a modal dialog, setValue lets Qt handle waiting events, so the bar is redrawn during the
  // loop. The modality keeps the user from editing the sections in the window meanwhile.
  progress.setWindowModality(Qt::WindowModal);
  progress.show();
  for (int i = 0; i < count; ++i) {
    progress.setValue(i);
    step(*geo.cross_sections[static_cast<std::size_t>(i)]);
  }
  // Reaching the maximum makes the dialog reset and hide itself, which is Qt's default.
  progress.setValue(count);
}

}  // namespace

// The same root is kept twice: the base class holds it as a general block, and geo_ gives the
// tools its geometry type with the cross sections.
InputMainGeo1D::InputMainGeo1D(const std::string& title, KORVparse::IRGeo1DInputRoot* root)
    : InputMain(title, root), geo_(root) {
  const std::tuple<const char*, const char*, void (InputMainGeo1D::*)()> tools[] = {
      {"Friction", "Assign friction values to cross sections",
       &InputMainGeo1D::on_tools_friction_editor},
      {"Remove nodes", "Automatically remove unused and redundand nodes",
       &InputMainGeo1D::on_tools_remove_redundant_nodes},
      {"Guess Active Range", "Try to automatically determine active range",
       &InputMainGeo1D::on_tools_guess_active_range},
      {"Guess Fixpoints", "Guess fixpoints from cross section properties",
       &InputMainGeo1D::on_tools_guess_fixpoints},
      {"Interpolation (experimental)", "Create new cross sections by interpolation",
       &InputMainGeo1D::on_tools_cs_interpolation},
      {"Export DTM for KORVplane (experimental)", "Exports 1D grid into a 2D DTM in 2dm-format",
       &InputMainGeo1D::on_tools_export_as_2d}};
  // The entries follow those that the base class has put into the Tools menu, in the order of the
  // table.
  for (const auto& [text, tip, slot] : tools) {
    QAction* action = toolsMenu_->addAction(tr(text));
    action->setStatusTip(tr(tip));
    connect(action, &QAction::triggered, this, slot);
  }
  // Replaces the filter for command files; the open and save dialogs of the base class read it
  // each time they are shown.
  fileFilter_ = "1-D grid files (*.krg);;Any files (*)";
}

bool InputMainGeo1D::checkGridErrors() {
  // Warnings do not stop a tool, just errors do. The check stands first in every tool, before any
  // dialog opens or any section changes.
  if (geo_->getNumErrors() == 0) return true;
  QMessageBox::warning(this, tr("Errors in Grid"),
                       tr("Your grid file has errors. Please fix them before using the tool!"));
  return false;
}

void InputMainGeo1D::on_tools_guess_active_range() {
  if (!checkGridErrors()) return;
  overSections(this, tr("Setting active range ..."), *geo_,
               [](KORVparse::IRGeo1DCrossSection& section) { section.guessActiveRange(); });
  // One call after the loop is enough, so the tree is rebuilt and validated once and not for each
  // section.
  on_rootBlockChanged();
}

void InputMainGeo1D::on_tools_guess_fixpoints() {
  if (!checkGridErrors()) return;
  overSections(this, tr("Guessing fixpoints ..."), *geo_,
               [](KORVparse::IRGeo1DCrossSection& section) { section.guessFixpoints(); });
  on_rootBlockChanged();
}

void InputMainGeo1D::on_tools_remove_redundant_nodes() {
  if (!checkGridErrors()) return;
  // The root's view replaces that of a section, so no section is on display while its nodes are
  // being removed.
  showBlockView(rootBlock_);
  bool accepted = false;
  const double tolerance = QInputDialog::getDouble(
      this, tr("Matching tolerance"), tr("Max deviation from line for node to be removed:"), 0.05,
      -1, 1000, 3, &accepted);
  // Cancelling and a tolerance of zero both leave the grid unchanged and unmarked. The input has
  // three decimals, so the smallest positive tolerance is 0.001.
  if (!accepted || tolerance == 0.0) return;
  int total = 0;
  int removed = 0;
  overSections(this, tr("Removing nodes in all cross sections ..."), *geo_,
               [&](KORVparse::IRGeo1DCrossSection& section) {
                 // The nodes are counted before the removal, so the total includes those taken
                 // out. Two sections of 100 and 80 nodes that lose 10 and 5 are reported as 15 out
                 // of 180.
                 total += section.getNumNodes();
                 removed += section.removeRedundantNodes(tolerance);
               });
  QMessageBox::information(this, tr("Removed nodes"),
                           tr("Removed %1 out of %2 nodes").arg(removed).arg(total));
  on_rootBlockChanged();
}

void InputMainGeo1D::on_tools_cs_interpolation() {
  if (!checkGridErrors()) return;
  showBlockView(rootBlock_);
  // The dialog works on the same root as this window, so its signal has no data to hand over; the
  // slot just reads the changed tree again.
  auto* dialog = new CrossSectionInterpolator(*geo_, this);
  connect(dialog, &CrossSectionInterpolator::grid_changed, this,
          &InputMainGeo1D::on_rootBlockChanged);
}

void InputMainGeo1D::on_tools_friction_editor() {
  if (!checkGridErrors()) return;
  auto* dialog = new FrictionEditor(*geo_, this);
  // The editor is given the root itself, hence the slot rebuilds the display and copies nothing,
  // unlike the one for the raw editor.
  connect(dialog, &FrictionEditor::InputBlock_updated, this, &InputMainGeo1D::on_rootBlockChanged);
}

void InputMainGeo1D::on_tools_export_as_2d() {
  if (!checkGridErrors()) return;
  // The name of the mesh file is derived from that of the grid file, so an unnamed grid can not be
  // exported.
  if (fileName().empty()) {
    QMessageBox::warning(this, tr("Save file first"),
                         tr("Please save your grid file first bevor exporting"));
    return;
  }
  const std::string problem = meshExportProblem(*geo_);
  if (!problem.empty()) {
    QMessageBox::warning(this, tr("Not ready for export"), QString::fromStdString(problem));
    return;
  }
  const std::string path = meshFileName(fileName());
  try {
    // The mesh is made from the tree in memory, so changes not yet saved to the grid file are
    // included.
    const MeshCounts counts = writeMeshFile(*geo_, path);
    QMessageBox::information(this, tr("Exported grid"),
                             tr("Saved grid with %1 elements and %2 nodes into file\n%3")
                                 .arg(counts.triangles)
                                 .arg(counts.nodes)
                                 .arg(QString::fromStdString(path)));
  } catch (const std::runtime_error& error) {
    QMessageBox::critical(this, tr("Export failed"), QString::fromStdString(error.what()));
  }
}

KorvQTGridEdit::KorvQTGridEdit(const std::string& title, KORVparse::IRGeo1DInputRoot* root)
    : InputMainGeo1D(title, root) {
  setMinimumWidth(680);
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  setWindowTitle("KORVELLA 1-D Grid File Editor");
  // File is the first menu the base constructor adds, so it is the front action of the bar. A menu
  // put before it would receive these entries instead.
  QMenu* file = menuBar_->actions().front()->menu();
  file->addSeparator();
  connect(file->addAction(tr("Simulation window")), &QAction::triggered, this,
          &KorvQTGridEdit::on_menu_file_simulation_window);
  QMenu* help = menuBar_->addMenu(tr("&Help"));
  connect(help->addAction(tr("Input block structure")), &QAction::triggered, this,
          &KorvQTGridEdit::on_menu_help_input_structure);
  connect(help->addAction(tr("1D Geometry Structure")), &QAction::triggered, this,
          &KorvQTGridEdit::on_menu_help_geometry_structure);
}

// Root and window are made at the first call and not deleted afterwards, so the root outlives the
// window as the base class demands. The base constructor shows the window, so the first call also
// brings it up; it needs a running QApplication.
KorvQTGridEdit& KorvQTGridEdit::getInstance() {
  static auto* root = new KORVparse::IRGeo1DInputRoot();
  static auto* window = new KorvQTGridEdit("KORVELLA 1-D Grid File Editor", root);
  return *window;
}

void KorvQTGridEdit::on_menu_help_input_structure() { openReferencePage(*this, true); }

void KorvQTGridEdit::on_menu_help_geometry_structure() { openReferencePage(*this, false); }

void KorvQTGridEdit::on_menu_file_simulation_window() {
  KorvQTView& window = KorvQTView::getInstance();
  window.show();
  // A window that is already visible is not moved by show, so raise brings it in front of the
  // others.
  window.raise();
}

void openReferencePage(QWidget& parent, bool commandFile) {
  const std::string folder = getDocumentationDirectory();
  try {
    // A folder that exists already is no error here, so the call can be repeated.
    std::filesystem::create_directories(folder);
    // Both pages are written anew at each call, although just one of them is opened.
    const KORVparse::ReferencePages pages = KORVparse::writeHtmlDocumentation(folder);
    QDesktopServices::openUrl(QUrl::fromLocalFile(
        QString::fromStdString(commandFile ? pages.commandFile : pages.geometryFile)));
  } catch (const std::exception& error) {
    // A folder that can not be created also ends up here, since the filesystem error derives from
    // std::exception; no page is opened then.
    QMessageBox::warning(&parent, QObject::tr("Reference page"),
                         QString::fromStdString(error.what()));
  }
}

void showMainWindow(QWidget& window) {
  window.show();
  printBanner(true, true);
}

}  // namespace Korvella
