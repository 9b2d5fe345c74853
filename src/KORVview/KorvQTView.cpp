/*
 * Runs one simulation at a time and shows its lines, warnings and progress. The Run slot opens the
 * message routes, creates the Domain, prepares it and starts it. From then on the callbacks only
 * emit signals, whose slots update the widgets on the window's thread. A run ends through endRun,
 * whether it finished, failed in preparation or was cut off by closing the window; domain_ is
 * non-null exactly between the two, and many slots test it. The command and grid editors are
 * separate windows, created on demand and tied to two checkable buttons.
 */
#include "KorvQTView.h"

#include "Banner.h"
#include "CommandFileInput.h"
#include "ControlStrategyHID.h"
#include "GuiCommon.h"
#include "HIDControllerView.h"
#include "InputMainGeo1D.h"
#include "ProjectSettings.h"
#include "RunProgress.h"

#include "KORVcore/KorvTools.h"
#include "KORVcore/MessageReporter.h"
#include "KORVcore/Settings.h"
#include "KORVcore/StandardRedirector.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParseError.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "KORVrun/Domain.h"
#include "OutputClaims.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include <filesystem>

namespace Korvella {

namespace {

// A trim cuts back to 5000 lines and the next one is due above 10000, so the costly removal
// happens about once in 5000 lines rather than for each new one.
constexpr int trimAbove = 10000;  // lines appended since the last trim
constexpr int keptLines = 5000;

QFont smallFont(const QWidget& widget) {
  QFont font = widget.font();
  font.setPointSize(9);
  return font;
}

// The typewriter font of the panes, as large as lets a line of 84 characters stay narrower
// than 640 pixels (7 points at least).
QFont paneFont(const QWidget& pane) {
  QFont font = pane.font();
  font.setFamily("Monospace");
  font.setStyleHint(QFont::TypeWriter);
  font.setPointSize(14);
  font.setFamily("Courier");
  // For 84 characters to stay under 640 pixels, each may be about 7.6 pixels wide. The size falls
  // from 14 one point at a time and stops at 7 even if the line is still too wide.
  while (font.pointSize() > 7 &&
         QFontMetrics(font).horizontalAdvance(QString(84, 'x')) >= 640)
    font.setPointSize(font.pointSize() - 1);
  return font;
}

}  // namespace

KorvQTView::KorvQTView(QWidget* parent) : QWidget(parent) {
  setMinimumWidth(680);
  registerGuiResources();
  // The default connection type decides at each emit: a line from the Domain's thread is queued to
  // the window's thread, where widgets may be changed, and a line from this thread is appended at
  // once.
  connect(this, &KorvQTView::request_add_line_to_console, this,
          &KorvQTView::on_add_line_to_console);
  connect(this, &KorvQTView::request_add_warning, this, &KorvQTView::on_add_warning);
  // Always queued: an error reported on this thread inside the Run slot shows its box after
  // the slot has returned, not in the middle of the engine's call.
  connect(this, &KorvQTView::request_display_message, this,
          &KorvQTView::on_request_display_message, Qt::QueuedConnection);
  connect(this, &KorvQTView::domain_simulation_finished, this,
          &KorvQTView::on_domain_simulation_finished);
  connect(this, &KorvQTView::update_progress_bar, this, &KorvQTView::on_update_progress_bar);
  // The build methods add to this layout, so it must exist first, and their order is the order
  // from top to bottom.
  mainLayout_ = new QVBoxLayout(this);
  buildHeader();
  buildPanes();
  buildBottomRow();
  setWindowIcon(QIcon(":/images/korvella.png"));
  setWindowTitle("KORVELLA");
  buildMenus();
}

// The run must be over before the members go, because its callbacks hold this window's pointer.
// The child widgets that endRun changes still exist here; the base class deletes them later.
KorvQTView::~KorvQTView() {
  if (domain_) {
    domain_->requestStop();
    endRun();
  }
  // The editors have no parent, so they are deleted here; each takes its root along through the
  // handler set in toggleEditor.
  delete commandFileEditor_;
  delete gridFileEditor_;
}

KorvQTView& KorvQTView::getInstance() {
  static auto* window = new KorvQTView();  // lives until the program ends
  return *window;
}

void KorvQTView::buildHeader() {
  auto* header = new QHBoxLayout;
  auto* logo = new QLabel(this);
  logo->setPixmap(QPixmap(":/images/korvella.png"));
  header->addWidget(logo, 0, Qt::AlignLeft);
  auto* column = new QVBoxLayout;
  auto* title = new QHBoxLayout;
  auto* lettering = new QLabel(this);
  lettering->setPixmap(QPixmap(":/images/korvella-schrift.png"));
  title->addWidget(lettering, 0, Qt::AlignLeft);
  auto* version = new QLabel(QString("Version ") + desktopVersionText, this);
  version->setFont(smallFont(*version));
  title->addWidget(version, 1, Qt::AlignLeft | Qt::AlignBottom);
  column->addLayout(title);
  auto* buttons = new QHBoxLayout;
  editCommandButton_ = new QPushButton(tr("Edit Command"), this);
  editCommandButton_->setCheckable(true);
  editGridButton_ = new QPushButton(tr("Edit 1-D Grid"), this);
  editGridButton_->setCheckable(true);
  runButton_ = new QPushButton(tr("Run"), this);
  stopButton_ = new QPushButton(tr("Stop"), this);
  stopButton_->setEnabled(false);
  for (QPushButton* button : {editCommandButton_, editGridButton_, runButton_, stopButton_})
    buttons->addWidget(button, 1, Qt::AlignLeft);
  // The empty label takes the free width: 5 of 9 stretch shares, against one for each of the four
  // buttons.
  buttons->addWidget(new QLabel(this), 5);
  column->addLayout(buttons);
  header->addLayout(column);
  mainLayout_->addLayout(header);
  connect(editCommandButton_, &QPushButton::toggled, this,
          &KorvQTView::on_button_openCommandFileEditor_toggled);
  connect(editGridButton_, &QPushButton::toggled, this,
          &KorvQTView::on_button_openGridFileEditor_toggled);
  connect(runButton_, &QPushButton::clicked, this, &KorvQTView::on_button_runSimulation_clicked);
  connect(stopButton_, &QPushButton::clicked, this,
          &KorvQTView::on_button_stopSimulation_clicked);
  // Needs runButton_, so it comes after the buttons are made; with no command file yet, Run starts
  // out disabled.
  refreshRunButton();
}

void KorvQTView::buildPanes() {
  tabs_ = new QTabWidget(this);
  console_ = new QTextEdit(this);
  warnings_ = new QTextEdit(this);
  const QFont font = paneFont(*console_);
  for (QTextEdit* pane : {console_, warnings_}) {
    pane->setReadOnly(true);
    pane->setFont(font);
  }
  // Shown only as the tab that the first warning of a run adds.
  warnings_->hide();
  tabs_->addTab(console_, tr("info"));
  mainLayout_->addWidget(tabs_);
}

void KorvQTView::buildBottomRow() {
  auto* row = new QHBoxLayout;
  progressBar_ = new QProgressBar(this);
  // The bar counts in thousandths, as on_update_progress_bar delivers them: 250 fills a quarter.
  progressBar_->setRange(0, 1000);
  progressBar_->setValue(0);
  progressBar_->setTextVisible(true);
  row->addWidget(progressBar_, 1);
  timeLabel_ = new QLabel(this);
  speedLabel_ = new QLabel(QString(12, ' '), this);
  const std::pair<QLabel*, const char*> labels[] = {{timeLabel_, "000:00:00 / 000:00:00"},
                                                    {speedLabel_, "RT: 0000000   "}};
  // Each label is fixed at the width of its widest expected text, so the row does not shift as the
  // numbers change.
  for (const auto& [label, widest] : labels) {
    label->setFont(smallFont(*label));
    label->setFixedWidth(QFontMetrics(label->font()).horizontalAdvance(widest));
    row->addWidget(label);
  }
  mainLayout_->addLayout(row);
}

void KorvQTView::buildMenus() {
  auto* bar = new QMenuBar(this);
  // A plain QWidget has no menu bar of its own, so the layout holds it.
  mainLayout_->setMenuBar(bar);
  QMenu* file = bar->addMenu(tr("&File"));
  QAction* open = file->addAction(tr("&Open Command"));
  open->setShortcut(QKeySequence::Open);
  open->setStatusTip(tr("Open KORVELLA cmd file"));
  connect(open, &QAction::triggered, this, &KorvQTView::on_menu_file_open_command);
  QAction* grid = file->addAction(tr("Open 1D &Grid"));
  grid->setStatusTip(tr("Open KORVELLA 1-D Grid file"));
  connect(grid, &QAction::triggered, this, &KorvQTView::on_menu_file_open_grid1d);
  file->addSeparator();
  QAction* quit = file->addAction(tr("&Quit"));
  quit->setStatusTip(tr("Quit KORVELLA"));
  connect(quit, &QAction::triggered, this, &KorvQTView::on_menu_file_quit);

  QMenu* levels = bar->addMenu(tr("&Options"))->addMenu(tr("&Log level"));
  auto* group = new QActionGroup(this);
  group->setExclusive(true);
  const char* const names[] = {"Error", "Warning", "Info", "Debug"};
  for (int level = 1; level <= 4; ++level) {
    // The names count from 0 and the levels from 1: level 3 reads "3 Info".
    QAction* action = levels->addAction(QString("%1 %2").arg(level).arg(names[level - 1]));
    action->setCheckable(true);
    action->setData(level);
    action->setStatusTip(tr("Set log-level for simulation"));
    // Shows the verbosity already set; a value outside 1 to 4 leaves all entries unchecked.
    action->setChecked(getSettings().verbosity == level);
    group->addAction(action);
    connect(action, &QAction::triggered, this, &KorvQTView::on_log_level_pressed);
    logLevelActions_.push_back(action);
  }

  QMenu* help = bar->addMenu(tr("&Help"));
  connect(help->addAction(tr("Input block structure")), &QAction::triggered, this,
          &KorvQTView::on_menu_help_input_structure);
  connect(help->addAction(tr("1D Geometry Structure")), &QAction::triggered, this,
          &KorvQTView::on_menu_help_geometry_structure);
  help->addSeparator();
  connect(help->addAction(tr("About KORVELLA")), &QAction::triggered, this,
          &KorvQTView::on_menu_help_about);
}

// The name comes without its extension; ".krc" is appended wherever the file itself is needed.
void KorvQTView::setCommandFile(const std::string& stem) {
  commandFile_ = stem;
  refreshRunButton();
}

// Goes through the button, so that its state and the editor's visibility agree. If it is already
// checked, no signal follows and nothing changes.
void KorvQTView::showCommandFileEditor() { editCommandButton_->setChecked(true); }

// The file is looked for only at the moment of the call, so this has to be called again after
// anything that may change the name, the file or domain_.
void KorvQTView::refreshRunButton() {
  runButton_->setEnabled(!commandFile_.empty() && !domain_ &&
                         std::filesystem::exists(commandFile_ + ".krc"));
}

// --- editors and menus --------------------------------------------------------------------------

namespace {

// Hides the editor (off), shows it again, or makes it on a new root of its own, which goes with
// the window; the new editor, else null.
template <typename Editor, typename Root>
Editor* toggleEditor(Editor*& editor, bool on, const char* title) {
  if (!on) {
    if (editor != nullptr) editor->hide();
    return nullptr;
  }
  if (editor != nullptr) {
    editor->show();
    editor->raise();
    return nullptr;
  }
  auto* root = new Root();
  editor = new Editor(title, root);
  // The destroyed signal comes from the Qt base class's destructor, after the editor's own
  // destructor has run, so the root outlives any use of it there.
  QObject::connect(editor, &QObject::destroyed, [root] { delete root; });
  return editor;
}

}  // namespace

void KorvQTView::on_button_openCommandFileEditor_toggled(bool on) {
  InputMain* made = toggleEditor<InputMain, KORVparse::KorvellaInputRoot>(
      commandFileEditor_, on, "KORVELLA Command File Editor");
  // Null when the editor was only hidden or shown again, so the signals are connected and the file
  // is loaded once per editor, and reopening does not discard edits.
  if (made == nullptr) return;
  connect(made, &InputMain::windowClosed, this, &KorvQTView::on_commandFileEditor_windowClosed);
  connect(made, &InputMain::newFile, this, &KorvQTView::on_commandFileEditor_newFile);
  if (commandFile_.empty()) return;
  // Loading follows the connections, so that signals it may emit are not missed.
  made->loadFile(commandFile_ + ".krc");
  refreshRunButton();
}

void KorvQTView::on_button_openGridFileEditor_toggled(bool on) {
  InputMainGeo1D* made = toggleEditor<InputMainGeo1D, KORVparse::IRGeo1DInputRoot>(
      gridFileEditor_, on, "KORVELLA 1-D Grid File Editor");
  if (made != nullptr)
    connect(made, &InputMain::windowClosed, this, &KorvQTView::on_gridFileEditor_windowClosed);
}

void KorvQTView::on_commandFileEditor_windowClosed() {
  // Unchecking runs the toggled slot, which hides the editor. The editor is the sender of the
  // signal being handled, so it is deleted only once control is back in the event loop; the null
  // pointer makes the next press create a new one.
  editCommandButton_->setChecked(false);
  commandFileEditor_->deleteLater();
  commandFileEditor_ = nullptr;
}

void KorvQTView::on_gridFileEditor_windowClosed() {
  editGridButton_->setChecked(false);
  gridFileEditor_->deleteLater();
  gridFileEditor_ = nullptr;
}

// The run settings and commandFile_ follow the editor's file together; the button is refreshed
// last because it depends on the new name.
void KorvQTView::on_commandFileEditor_newFile(std::string filename) {
  setRunFromCommandFile(filename);
  commandFile_ = projectOf(filename).stem();
  refreshRunButton();
}

void KorvQTView::on_menu_file_open_command() {
  // The toggled slot runs inside this call, so the editor exists when the next line uses it. If
  // the button was already checked, the editor is there from before.
  editCommandButton_->setChecked(true);
  commandFileEditor_->on_file_open();
}

void KorvQTView::on_menu_file_open_grid1d() {
  editGridButton_->setChecked(true);
  gridFileEditor_->on_file_open();
}

void KorvQTView::on_menu_file_quit() { close(); }

void KorvQTView::on_menu_help_about() {
  // The window mode shows no console: the banner goes to the console pane, between blank lines.
  const QString banner = QString::fromStdString("\n" + bannerText(true, true));
  for (const QString& line : banner.split('\n')) on_add_line_to_console(line);
}

void KorvQTView::on_menu_help_input_structure() { openReferencePage(*this, true); }

void KorvQTView::on_menu_help_geometry_structure() { openReferencePage(*this, false); }

void KorvQTView::on_log_level_pressed() {
  // The action group is exclusive, so one action at most is checked and sets the level.
  for (QAction* action : logLevelActions_)
    if (action->isChecked()) getSettings().verbosity = action->data().toInt();
}

void KorvQTView::closeEvent(QCloseEvent* event) {
  // The questions come before anything is stopped: cancelling here, or in an editor below, leaves
  // the simulation running.
  if (domain_ && QMessageBox::warning(this, tr("Stop current simulation"),
                                      tr("A simulation is running. Do you want to stop it and "
                                         "close the window?"),
                                      QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok) {
    event->ignore();
    return;
  }
  for (InputMain* editor : {static_cast<InputMain*>(commandFileEditor_),
                            static_cast<InputMain*>(gridFileEditor_)}) {
    if (editor != nullptr && !editor->closeEditor()) {
      event->ignore();
      return;
    }
  }
  // Tested again because the run may have ended while one of the boxes was open, as they keep
  // processing events.
  if (domain_) {
    domain_->requestStop();
    endRun();
  }
  // The controllers' windows belong to the runs of this window.
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* view = qobject_cast<HIDControllerView*>(widget)) view->close();
  event->accept();
}

// --- the run ------------------------------------------------------------------------------------

void KorvQTView::on_button_runSimulation_clicked() {
  // One run at a time: domain_ is set below and stays set until endRun.
  if (domain_) return;
  if (commandFileEditor_ != nullptr && commandFileEditor_->isModified() &&
      QMessageBox::warning(
          this, tr("Unsaved changes"),
          tr("There are unsaved changes in your command file. Do you want to continue?"),
          QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  // The grid editor may have moved the working directory: the command file's folder again.
  setRunFromCommandFile(commandFile_ + ".krc");
  setWindowTitle(QString::fromStdString("KORVELLA - " + getSettings().runName));
  runButton_->setEnabled(false);
  stopButton_->setEnabled(true);
  // The panes and their counters are reset together; appendLine takes a count of zero to mean that
  // the document is empty.
  console_->clear();
  warnings_->clear();
  consoleLineCount_ = 0;
  warningLineCount_ = 0;
  warningCount_ = 0;
  // Tab 1 is the warnings tab of the previous run. Removing it does not delete the pane, which the
  // next warning adds again.
  if (tabs_->count() == 2) tabs_->removeTab(1);
  // Opened before the Domain is created, so that messages from its construction and set-up reach
  // the panes too.
  openMessageRoutes();
  // These may be called on the Domain's thread, so they touch no widget and only emit signals.
  ProgressCallbacks callbacks{[this](double time, double endTime) {
                                Q_EMIT update_progress_bar(time, endTime);
                              },
                              [this] { Q_EMIT domain_simulation_finished(); }};
  domain_ = std::make_unique<Domain>(parseCommandFileInput, std::move(callbacks));
  // A failed preparation has already been reported; endRun then restores the buttons and routes
  // changed above, just as after a real run.
  if (prepareRun())
    domain_->start();
  else
    endRun();
}

namespace {

// The text of the exception being handled (called inside a catch block).
std::string failureText() {
  try {
    // Throws the current exception again so that the handlers below can sort it by type. Outside a
    // catch block this would terminate the program.
    throw;
  } catch (const std::exception& failure) {
    return failure.what();
  } catch (const KORVparse::InputParseError& error) {
    return error.message;
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text;
  } catch (...) {
    return "An unknown failure ended the run.";
  }
}

}  // namespace

// Returns false once a failure has been reported. Everything is caught, so no exception leaves the
// slot that called it. The RunScope ends with this method, before the Domain's thread is started.
bool KorvQTView::prepareRun() {
  // The first error of the set-up ends it here: nothing goes on with what it refused.
  const MessageReporter::RunScope errorsEndTheRun;
  try {
    // Before the run writes anything, so that the logs hold all of it.
    KORVtools::getConsoleRedirectors().openLogFiles(commandFile_);
    readCommandFile(*domain_, commandFile_);
    domain_->startSimulation(hidStrategyFactory);
    return true;
  } catch (...) {
    showRunError(failureText());
  }
  return false;
}

// Needs a non-null domain_, which the callers ensure. It waits for the Domain's thread, so a
// caller that cuts a run short must call requestStop first, or the window blocks until the
// simulation is through.
void KorvQTView::endRun() {
  // An error that ended the time loop on the Domain's thread arrives with the join.
  try {
    domain_->join();
  } catch (...) {
    showRunError(failureText());
  }
  // Only after the join, when the thread no longer uses the Domain, and before refreshRunButton,
  // which keeps Run disabled while domain_ is set.
  domain_.reset();
  KORVtools::getConsoleRedirectors().openLogFiles("");
  // The next run, of this program or another, may write these files again.
  korv::releaseOutputFiles();
  // Closed late, so that an error from the join and messages from the steps above still reach the
  // panes.
  closeMessageRoutes();
  stopButton_->setEnabled(false);
  refreshRunButton();
}

void KorvQTView::showRunError(const std::string& text) {
  // In the engine's form into the warnings, the console and the logs, then in a box.
  getMessageReporter().showError(text);
  // Type 0 selects the error box. The signal is queued, so in a failed set-up the box opens after
  // endRun has tidied up.
  Q_EMIT request_display_message(0, QString::fromStdString(text));
}

void KorvQTView::openMessageRoutes() {
  KORVtools::ConsoleRedirectors& redirectors = KORVtools::getConsoleRedirectors();
  // Both callbacks capture this window and must be removed by closeMessageRoutes before it goes.
  // Ordinary output leads to the console pane, error output to the warnings.
  redirectors.output->setCallback([this](const std::string& line) {
    Q_EMIT request_add_line_to_console(QString::fromStdString(line));
  });
  redirectors.error->setCallback(
      [this](const std::string& line) { Q_EMIT request_add_warning(QString::fromStdString(line)); });
}

void KorvQTView::closeMessageRoutes() {
  KORVtools::ConsoleRedirectors& redirectors = KORVtools::getConsoleRedirectors();
  redirectors.output->setCallback({});
  redirectors.error->setCallback({});
}

void KorvQTView::on_button_stopSimulation_clicked() {
  if (!domain_) return;
  if (QMessageBox::warning(this, tr("Stop current simulation"),
                           tr("Do you really want to exit the current simulation?"),
                           QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
    return;
  if (!domain_) {  // it ended while the question was open
    getMessageReporter().report(3, "Simulation has already finished");
    return;
  }
  // This only asks for the end and does not wait, so the window keeps responding; the clean-up
  // follows when domain_simulation_finished arrives.
  domain_->requestStop();
  getMessageReporter().report(3, "Simulation will now be terminated on your request");
}

void KorvQTView::on_domain_simulation_finished() {
  // The signal can be delivered after closing the window has already ended the run, and then there
  // is nothing left to do.
  if (domain_) endRun();
}

void KorvQTView::on_update_progress_bar(double currentTime, double totalTime) {
  if (!domain_) return;  // a report that arrived after its run had ended
  const RunProgressDisplay display =
      runProgressDisplay(currentTime, totalTime, domain_->getSimulationStartTime(),
                         KORVtools::getClockSeconds() - domain_->getWallClockStart());
  // With nothing to show, the previous display stays.
  if (!display.shown) return;
  if (progressBar_->value() != display.permille) progressBar_->setValue(display.permille);
  timeLabel_->setText(display.timeText);
  speedLabel_->setText(display.speedText);
}

// --- panes --------------------------------------------------------------------------------------

void KorvQTView::appendLine(QTextEdit* field, int& lineCount, const QString& prefix,
                            const QString& text) {
  QTextDocument* document = field->document();
  if (++lineCount > trimAbove) {
    // Room for the new line within the kept ones.
    const int surplus = document->blockCount() - (keptLines - 1);
    if (surplus > 0) {
      QTextCursor cut(document);
      // The selection reaches to the start of the first kept block, so the removed lines leave no
      // empty one behind.
      cut.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor, surplus);
      cut.removeSelectedText();
    }
    // Taken from the document instead of subtracting, because a text with line breaks adds several
    // blocks but is counted once.
    lineCount = document->blockCount() + 1;
  }
  QTextCursor cursor(document);
  cursor.movePosition(QTextCursor::End);
  // An empty document already has one block, which the first line fills. Later lines open a block
  // with plain formats, so the colour of an earlier prefix does not carry over.
  if (lineCount > 1) cursor.insertBlock(QTextBlockFormat(), QTextCharFormat());
  if (!prefix.isEmpty()) cursor.insertHtml(prefix);
  // The line as it stands: never read as markup.
  cursor.insertText(text, QTextCharFormat());
  // Keeps the newest line in view.
  field->moveCursor(QTextCursor::End);
}

void KorvQTView::on_add_line_to_console(QString line) {
  appendLine(console_, consoleLineCount_, QString(), line);
}

void KorvQTView::on_add_warning(QString warning) {
  // The first warning of a run brings the tab back at index 1, the index used for its title below.
  if (tabs_->count() < 2) tabs_->addTab(warnings_, QIcon(":/images/16/warning.png"), QString());
  QString prefix;
  // The leading word is cut off and comes back as coloured markup: "WARNING: x" becomes an orange
  // "WARNING" followed by ": x". Lines that start with neither word are appended plain.
  if (warning.startsWith("WARNING")) {
    prefix = "<font color=\"Orange\">WARNING</font>";
    warning.remove(0, 7);
  } else if (warning.startsWith("ERROR")) {
    prefix = "<b><font color=\"Crimson\">ERROR</font></b>";
    warning.remove(0, 5);
  }
  // Only lines with a recognised word are counted, so after the third the tab reads "(3)" however
  // many other lines the pane holds.
  if (!prefix.isEmpty()) tabs_->setTabText(1, QString("(%1)").arg(++warningCount_));
  appendLine(warnings_, warningLineCount_, prefix, warning);
}

void KorvQTView::on_request_display_message(int type, QString msg) {
  // 0 and -1 report an error that ended the run; any other type is shown as a warning.
  if (type == 0 || type == -1) {
    QMessageBox::critical(this, tr("Error"),
                          tr("Simulation stopped due to error(s):\n%1\n\nCheck '%2.err' for "
                             "details.")
                              .arg(msg, QString::fromStdString(getSettings().runName)));
    return;
  }
  QMessageBox::warning(this, tr("Warning"), msg);
}

}  // namespace Korvella
