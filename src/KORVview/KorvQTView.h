// The simulation window of KRv4_desktop: it runs a KRC command file with the multi-domain
// engine on one worker thread and shows the run: a progress bar with the elapsed and the
// estimated wall time and the real-time speed, the console lines ("info"), the warnings and
// errors (a second tab counting them), Run and Stop, buttons that open a command-file editor
// and a 1D grid editor of its own, the log level and the reference pages.
//
// A run (Run): the run's ".log" and ".err" files open, a Domain is made on this thread, reads
// the command file and starts (controllers of a type other than PID open their windows,
// ControlStrategyHID); then its time loop runs on the Domain's thread. What the run writes
// reaches the window as queued signals: output lines to the console, error-stream lines to the
// warnings. The first error of the set-up or of a step ends the run (MessageReporter::RunScope:
// nothing goes on with what it refused) and is shown in the panes and an "Error" box; the
// program stays usable. The end of the loop (finished, stopped or failed) joins the thread,
// destroys the Domain and closes the log files; the window is idle again. Closing the window
// during a run asks, stops the run and waits for its thread. Help > About shows the banner in
// the console pane.
//
// One window per process (getInstance); tests may make their own.
#pragma once

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTextEdit;
class QVBoxLayout;

namespace Korvella {

class Domain;
class InputMain;
class InputMainGeo1D;

class KorvQTView : public QWidget {
  Q_OBJECT

public:
  explicit KorvQTView(QWidget* parent = nullptr);
  // Stops and waits for a run still going, and closes the editors.
  ~KorvQTView() override;
  static KorvQTView& getInstance();
  QSize sizeHint() const override { return {680, 680}; }

  // The command file of the runs, its path without ".krc" (empty: none).
  void setCommandFile(const std::string& stem);
  const std::string& commandFile() const { return commandFile_; }
  // Checks "Edit Command": the command-file editor opens on the command file.
  void showCommandFileEditor();
  bool isRunning() const { return domain_ != nullptr; }

  QPushButton* runButton() const { return runButton_; }
  QPushButton* stopButton() const { return stopButton_; }
  QTabWidget* tabs() const { return tabs_; }
  QTextEdit* console() const { return console_; }
  QTextEdit* warnings() const { return warnings_; }
  QProgressBar* progressBar() const { return progressBar_; }
  QLabel* timeLabel() const { return timeLabel_; }
  QLabel* speedLabel() const { return speedLabel_; }
  InputMain* commandFileEditor() const { return commandFileEditor_; }

Q_SIGNALS:
  void domain_simulation_finished();
  void request_add_line_to_console(QString line);
  void request_add_warning(QString line);
  void request_display_message(int type, QString msg);
  void update_progress_bar(double currentTime, double totalTime);

public Q_SLOTS:
  void on_menu_file_open_command();
  void on_menu_file_open_grid1d();
  void on_menu_file_quit();
  void on_menu_help_about();
  void on_menu_help_input_structure();
  void on_menu_help_geometry_structure();
  void on_button_openCommandFileEditor_toggled(bool on);
  void on_button_openGridFileEditor_toggled(bool on);
  void on_commandFileEditor_windowClosed();
  void on_commandFileEditor_newFile(std::string filename);
  void on_gridFileEditor_windowClosed();
  void on_button_runSimulation_clicked();
  void on_button_stopSimulation_clicked();
  void on_domain_simulation_finished();
  void on_add_line_to_console(QString line);
  void on_add_warning(QString warning);
  void on_request_display_message(int type, QString msg);
  void on_update_progress_bar(double currentTime, double totalTime);
  void on_log_level_pressed();

protected:
  void closeEvent(QCloseEvent* event) override;

private:
  void buildHeader();
  void buildPanes();
  void buildBottomRow();
  void buildMenus();
  void refreshRunButton();
  // Reads the command file and starts the Domain; false (the error shown) when that failed.
  bool prepareRun();
  // Joins the run's thread, destroys the Domain, closes the log files: idle again. An error
  // that ended the time loop is shown.
  void endRun();
  // The error that ended a run: in the warnings, the console and the log files as the engine
  // shows errors, and in the "Error" box.
  void showRunError(const std::string& text);
  void openMessageRoutes();
  void closeMessageRoutes();
  // Appends a line (after an optional rich-text prefix, the line itself as plain text); past
  // 10000 lines since the last trim only the last 5000 stay.
  static void appendLine(QTextEdit* field, int& lineCount, const QString& prefix,
                         const QString& text);

  QVBoxLayout* mainLayout_;
  QPushButton* editCommandButton_;
  QPushButton* editGridButton_;
  QPushButton* runButton_;
  QPushButton* stopButton_;
  QTabWidget* tabs_;
  QTextEdit* console_;
  QTextEdit* warnings_;
  QProgressBar* progressBar_;
  QLabel* timeLabel_;
  QLabel* speedLabel_;
  std::vector<QAction*> logLevelActions_;
  int consoleLineCount_ = 0;
  int warningLineCount_ = 0;
  int warningCount_ = 0;
  InputMain* commandFileEditor_ = nullptr;
  InputMainGeo1D* gridFileEditor_ = nullptr;
  std::string commandFile_;
  std::unique_ptr<Domain> domain_;
};

}  // namespace Korvella
