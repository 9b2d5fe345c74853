// The simulation window on a small river chain: a run from its command file with the panes,
// progress, logs and results of a console run; Stop and closing during a long run; a model
// that cannot start; an interactive controller steered with the keyboard while its plot draws;
// the panes' trimming and counting; and KRv4_desktop -f in its window mode as a child process.
#include "DesktopTestSupport.h"
#include "EditorTestSupport.h"
#include "GuiTestSupport.h"
#include "X11Windows.h"
#include "ReporterTestSupport.h"

#include "ControlStrategyHID.h"
#include "HIDControllerView.h"
#include "HIDManipulatedVariable.h"
#include "HIDMonitoredVariable.h"
#include "InputMain.h"
#include "InputMainGeo1D.h"
#include "InputTagViewKinds.h"
#include "KorvQTView.h"
#include "XYPlot.h"

#include <qwt_plot_canvas.h>
#include <qwt_slider.h>

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextEdit>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>
#include <algorithm>
#include <thread>

namespace Korvella {
namespace {

using korv::testing::ProcessResult;

// The river model with `lines` inserted after `after`, and `from` replaced by `to`.
std::string riverModelWith(const std::string& after, const std::string& lines,
                           const std::string& from = "", const std::string& to = "") {
  std::string model = test::riverModel;
  if (!after.empty()) model.insert(model.find(after) + after.size(), lines);
  if (!from.empty()) model.replace(model.find(from), from.size(), to);
  return model;
}

// 600 s at 100 times real time: about six seconds of wall time.
const char* const paced = "   title = desktop\n";
const char* const pacing = "   real_time_factor = 100\n";

// A controller the user steers: it moves the outlet weir's crest within [399, 400] by at most
// 1 mm per second, and watches the level at CS10 with a target of 400.2.
const char* const hidController = R"(   CONTROLLER {
      name = c
      type = HID
      output = yes
      output_time_step = 10
      MONITORED_VARIABLE {
         name = level
         type = wse
         position = river.CS10
         root_value = 400.2
         coefficients = crest:( 1 0 0 )
      }
      MANIPULATED_VARIABLE {
         name = crest
         position = river.outlet
         start_value = 399.5
         range = ( 399.0 400.0 )
         max_change_rate = 0.001
      }
   }
)";

int threadCount() {
  int count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++count;
  return count;
}

class SimulationWindow : public ::testing::Test, public test::DesktopFolder {
protected:
  void SetUp() override {
    window = std::make_unique<KorvQTView>();
    window->show();
  }

  void TearDown() override {
    window.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (qobject_cast<HIDControllerView*>(widget) != nullptr) delete widget;
  }

  // Writes the model as model.krc beside the river's files and makes it the run's file.
  void useModel(const std::string& model) {
    writeRiverModel();
    write("model.krc", model);
    window->setCommandFile(folder + "/model");
  }

  // Waits go through QTest::qWaitFor under an assertion: Qt's QTRY macros only return from
  // the test on a timeout, which GoogleTest counts as a pass.
  void runToTheEnd(int seconds = 120) {
    ASSERT_TRUE(window->runButton()->isEnabled());
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, seconds * 1000));
  }

  // Clicks Stop and answers its question.
  void stop() {
    auto question = test::answer(QMessageBox::Ok);
    QTest::mouseClick(window->stopButton(), Qt::LeftButton);
    EXPECT_TRUE(question->seen);
    EXPECT_EQ(question->title.toStdString(), "Stop current simulation");
  }

  std::string console() const { return window->console()->toPlainText().toStdString(); }

  // The time of the last block of the river's result file ("time_[s]:" and the time).
  double lastResultTime() const {
    const std::string text = read("river_out.dat");
    const std::size_t at = text.rfind("time_[s]:");
    if (at == std::string::npos) return -1.0;
    std::istringstream rest(text.substr(at + 9));
    double time = -1.0;
    rest >> time;
    return time;
  }

  bool logsClosed() const {
    for (const char* name : {"model.log", "model.err"}) {
      const std::string log = read(name);
      if (log.size() < 4 || log.substr(log.size() - 4) != "\n*/\n") return false;
    }
    return true;
  }

  std::unique_ptr<KorvQTView> window;
};

TEST_F(SimulationWindow, RunsTheCommandFileLikeTheConsoleRun) {
  useModel(test::riverModel);
  window->showCommandFileEditor();
  ASSERT_NE(window->commandFileEditor(), nullptr);
  EXPECT_FALSE(window->commandFileEditor()->blocks().empty());  // the editor shows the model
  runToTheEnd();
  EXPECT_EQ(window->progressBar()->value(), 1000);
  EXPECT_NE(console().find("-> Domain: Finished simulation."), std::string::npos) << console();
  EXPECT_EQ(window->windowTitle().toStdString(), "KORVELLA - model");
  EXPECT_TRUE(window->runButton()->isEnabled());
  EXPECT_FALSE(window->stopButton()->isEnabled());
  EXPECT_TRUE(logsClosed());
  EXPECT_NE(read("model.log").find("-> Domain: Finished simulation."), std::string::npos);

  DesktopFolder console;
  std::filesystem::create_directory(console.folder);
  console.writeRiverModel();
  const ProcessResult run = console.desktop({"-b", "-f", "model.krc"});
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(read("river_out.dat"), console.read("river_out.dat"));
}

// A gravity edited in the window's own editor while a run goes on belongs to the next run: the
// running river keeps 9.81 m/s2, so its results are those of a console run of the file as it
// was, and so says its log; saved, the edit makes the next run, whose log holds the new value.
TEST_F(SimulationWindow, AGravityEditedDuringARunChangesOnlyTheNextRun) {
  const std::string constants = "   PHYSICAL_PROPERTIES {\n      gravity = 9.81\n   }\n";
  writeRiverModel();
  write("model.krc", riverModelWith("DOMAIN {\n", constants));
  ASSERT_EQ(desktop({"-b", "-f", "model.krc"}).exitCode, 0);
  const std::string uninterrupted = read("river_out.dat");
  std::string model = riverModelWith(paced, "   real_time_factor = 200\n");  // 600 s in 3 s
  model.insert(model.find("DOMAIN {\n") + 9, constants);
  useModel(model);
  window->showCommandFileEditor();
  InputMain& editor = *window->commandFileEditor();
  QTest::mouseClick(window->runButton(), Qt::LeftButton);
  ASSERT_TRUE(window->isRunning());
  ASSERT_TRUE(QTest::qWaitFor([&] { return window->progressBar()->value() > 0; }, 30000));
  test::click(editor, test::itemOf(editor, "PHYSICAL_PROPERTIES"));
  test::typeValue(static_cast<InputTagViewStd*>(test::tagViewOf(editor, "gravity"))->lineEdit(), "1");
  ASSERT_TRUE(window->isRunning()) << "the edit came after the run";
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, 60000));
  EXPECT_EQ(read("river_out.dat"), uninterrupted);
  const std::regex logged(R"(gravity *= *([0-9.]+)\n)");
  std::smatch value;
  std::string log = read("model.log");
  ASSERT_TRUE(std::regex_search(log, value, logged));
  EXPECT_EQ(value[1], "9.81");

  editor.saveAction()->trigger();
  runToTheEnd();
  log = read("model.log");
  ASSERT_TRUE(std::regex_search(log, value, logged));
  EXPECT_EQ(value[1], "1");
  EXPECT_NE(read("river_out.dat"), uninterrupted);
}

// Stop ends the loop at its next step: the results end early, the Domain and its thread are
// gone, the logs are closed.
TEST_F(SimulationWindow, StopEndsALongRunCleanly) {
  useModel(riverModelWith(paced, pacing, "total_run_time = 600", "total_run_time = 1000000"));
  const int threadsBefore = threadCount();
  QTest::mouseClick(window->runButton(), Qt::LeftButton);
  ASSERT_TRUE(window->isRunning());
  EXPECT_FALSE(window->runButton()->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return window->progressBar()->value() >= 0 && !window->timeLabel()->text().isEmpty(); },
      30000));
  stop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, 30000));
  EXPECT_NE(console().find("Simulation will now be terminated on your request"), std::string::npos);
  EXPECT_NE(console().find("-> Domain: Finished simulation."), std::string::npos);
  EXPECT_GE(lastResultTime(), 0.0);
  EXPECT_LT(lastResultTime(), 1000000.0);
  EXPECT_TRUE(logsClosed());
  EXPECT_EQ(threadCount(), threadsBefore);
  EXPECT_TRUE(window->runButton()->isEnabled());
}

// Closing during a run asks first: Cancel keeps the run, Ok stops it and waits for its thread.
TEST_F(SimulationWindow, ClosingDuringARunAsksStopsAndJoins) {
  useModel(riverModelWith(paced, pacing, "total_run_time = 600", "total_run_time = 1000000"));
  const int threadsBefore = threadCount();
  QTest::mouseClick(window->runButton(), Qt::LeftButton);
  ASSERT_TRUE(window->isRunning());
  auto kept = test::answer(QMessageBox::Cancel);
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(kept->seen);
  EXPECT_TRUE(window->isRunning());
  auto stopped = test::answer(QMessageBox::Ok);
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(stopped->seen);
  EXPECT_FALSE(window->isRunning());
  EXPECT_TRUE(logsClosed());
  EXPECT_EQ(threadCount(), threadsBefore);
}

TEST_F(SimulationWindow, AModelThatCannotStartShowsTheErrorAndLeavesTheWindowIdle) {
  useModel(test::riverModel);
  std::filesystem::remove(folder + "/river.krg");
  auto error = test::answer(QMessageBox::Ok);
  QTest::mouseClick(window->runButton(), Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return error->seen; }, 10000));
  EXPECT_EQ(error->title.toStdString(), "Error");
  EXPECT_NE(error->text.toStdString().find("river.krg"), std::string::npos)
      << error->text.toStdString();
  EXPECT_FALSE(window->isRunning());
  EXPECT_TRUE(window->runButton()->isEnabled());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->tabs()->count(), 2);  // the error also in the warnings
  EXPECT_TRUE(logsClosed());
}

// Four faulty models run one after the other in one window: an input with errors, a set-up
// that fails (a section of the chain missing from the geometry, found by the input checks), a
// gravity far beyond any planet's (refused by the input checks, and the next run must not keep
// it) and a step that fails (an inflow for which the boundary finds no level). Each ends its
// run with the "Error" box naming the fault (a screenshot each, in testtmp/screenshots), its
// error in the warnings and the ".err" log; the window stays usable and runs the sound model
// after them.
TEST_F(SimulationWindow, FaultyModelsEndTheirRunWithTheErrorBoxAndTheWindowStaysUsable) {
  const struct {
    const char* name;
    std::string model;
    int sections;  // in the geometry
    const char* error;
  } cases[] = {
      {"input_error", riverModelWith("", "", "total_run_time = 600", "total_run_time 600"), 10,
       "has errors."},
      {"setup_error", test::riverModel, 9,
       "Cross section 'CS10' could not be found in the geometry file"},
      {"gravity_error",
       riverModelWith("DOMAIN {\n", "   PHYSICAL_PROPERTIES {\n      gravity = 1e30\n   }\n"),
       10, "gravity = 1e+30 m/s2: the gravity lies far outside"},
      {"step_error", riverModelWith("", "", "file = inflow.txt", "file = flood.txt"), 10,
       "The hydrograph boundary finds no normal-flow level in the cross section 'CS1' for the discharge "
       "1e+250 m3/s"},
  };
  write("flood.txt", "0 1e250\n100000 1e250\n");
  window->resize(680, 680);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    useModel(c.model);
    write("river.krg", test::riverGeometry(c.sections));
    bool pictured = false;
    auto box = test::whenModal<QMessageBox>([&](QMessageBox& shown) {
      QTest::qWait(300);  // painted, under the box the window as the error left it
      pictured = test::saveScreenshot(std::string("simulation_window_") + c.name);
      shown.button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(window->runButton(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->seen && !window->isRunning(); }, 60000));
    EXPECT_TRUE(pictured);
    EXPECT_EQ(box->title.toStdString(), "Error");
    EXPECT_NE(test::unwrapped(box->text.toStdString()).find(c.error), std::string::npos)
        << box->text.toStdString();
    const std::string warnings = test::unwrapped(window->warnings()->toPlainText().toStdString());
    EXPECT_NE(warnings.find("ERROR -> "), std::string::npos) << warnings;
    EXPECT_NE(warnings.find(c.error), std::string::npos) << warnings;
    EXPECT_NE(console().find("Simulation stopped due to error(s)."), std::string::npos);
    EXPECT_NE(test::unwrapped(read("model.err")).find(c.error), std::string::npos);
    EXPECT_TRUE(logsClosed());
    EXPECT_TRUE(window->runButton()->isEnabled());
    EXPECT_FALSE(window->stopButton()->isEnabled());
  }
  useModel(test::riverModel);  // and its gravity is 9.81 m/s2 again
  runToTheEnd();
  ASSERT_FALSE(window->isRunning());
  EXPECT_NE(console().find("-> Domain: Finished simulation."), std::string::npos) << console();
  EXPECT_EQ(lastResultTime(), 600.0);
  EXPECT_EQ(window->tabs()->count(), 1);  // the sound model warns of nothing: no warnings pane
  EXPECT_EQ(window->warnings()->toPlainText().toStdString(), "");
}

// The window names the program's version; Help > About writes the banner into the console pane
// (the window mode has no console); the warnings pane is nowhere until a warning comes.
TEST_F(SimulationWindow, AboutShowsTheBannerInTheConsolePane) {
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  EXPECT_FALSE(window->warnings()->isVisible());
  bool versionShown = false;
  for (const QLabel* label : window->findChildren<QLabel*>())
    versionShown = versionShown || label->text() == "Version v2.8.2-94-ge3e99da21";
  EXPECT_TRUE(versionShown);
  QAction* about = nullptr;
  for (QAction* action : window->findChildren<QAction*>())
    if (action->text() == "About KORVELLA") about = action;
  ASSERT_NE(about, nullptr);
  about->trigger();
  const std::string shown = console();
  EXPECT_EQ(shown.rfind("\n+" + std::string(78, '-') + "+\n", 0), 0u) << shown;
  for (const char* line : {"|  Version v2.8.2-94-ge3e99da21 ", "|  January-2023 ",
                           "The windows of KORVELLA use the Qt toolkit"})
    EXPECT_NE(shown.find(line), std::string::npos) << line << "\n" << shown;
  EXPECT_EQ(shown.substr(shown.size() - 2), "+\n");
}

// The controller's window has one slider per manipulated variable; End moves the wanted crest
// to the top of its range, and the controller raises the crest towards it no faster than its
// change rate; the plot draws the level and its target.
TEST_F(SimulationWindow, AnInteractiveControllerMovesTheWeirCrest) {
  std::string model = riverModelWith(paced, pacing);
  const std::string parallel = "   PARALLEL {\n      number_threads = 1\n   }\n";
  model.insert(model.find(parallel) + parallel.size(), hidController);
  useModel(model);
  QTest::mouseClick(window->runButton(), Qt::LeftButton);
  ASSERT_TRUE(window->isRunning());
  HIDControllerView* view = nullptr;
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<HIDControllerView*>(widget)) view = found;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->windowTitle().toStdString(), "c");
  ASSERT_EQ(view->findChildren<QwtSlider*>().size(), 1);
  ASSERT_EQ(view->monitoredViews().size(), 1u);
  QwtSlider* slider = view->findChildren<QwtSlider*>().front();
  slider->setFocus();
  QTest::keyClick(slider, Qt::Key_End);
  EXPECT_DOUBLE_EQ(view->manipulatedViews()[0]->getTargetValue(), 400.0);
  EXPECT_EQ(view->manipulatedViews()[0]->targetEdit()->text().toStdString(), "400.00");
  ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isRunning(); }, 60000));

  // The controller's rows: time, deviation, crest.
  std::istringstream rows(read("controller_c.txt"));
  std::vector<std::pair<double, double>> crest;
  for (std::string line; std::getline(rows, line);) {
    std::istringstream fields(line);
    double time = 0.0, deviation = 0.0, value = 0.0;
    if (fields >> time >> deviation >> value) crest.emplace_back(time, value);
  }
  // The file writes six significant digits: 0.0005 m and s of rounding at these values.
  const double written = 0.0005;
  ASSERT_GT(crest.size(), 10u);
  for (std::size_t k = 1; k < crest.size(); ++k) {
    EXPECT_LE(crest[k].second, 400.0) << crest[k].first;
    EXPECT_GE(crest[k].second, crest[k - 1].second) << crest[k].first;
    EXPECT_LE(crest[k].second - crest[k - 1].second,
              0.001 * (crest[k].first - crest[k - 1].first + 2 * written) + 2 * written)
        << crest[k].first;
  }
  EXPECT_EQ(crest.back().second, 400.0);
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return view->manipulatedViews()[0]->valueLabel()->text() == "Value: 400.00"; }, 5000))
      << view->manipulatedViews()[0]->valueLabel()->text().toStdString();

  // The coefficients of an interactive controller are ignored, with a warning.
  EXPECT_NE(test::unwrapped(window->warnings()->toPlainText().toStdString())
                .find("WARNING -> ControlStrategyHID: does not require coefficients but 3 have "
                      "been supplied."),
            std::string::npos);
  const QImage canvas = view->monitoredViews()[0]->plot()->canvas()->grab().toImage();
  EXPECT_TRUE(test::holdsColour(canvas, canvas.rect(), Qt::red));   // the level
  EXPECT_TRUE(test::holdsColour(canvas, canvas.rect(), Qt::blue));  // its target
}

TEST(HIDManipulatedVariable, TypedValuesAreClampedIntoTheRange) {
  HIDManipulatedVariable variable("crest", 410, 400, 405);
  EXPECT_EQ(variable.getTargetValue(), 405.0);  // the start value clamped
  EXPECT_EQ(variable.valueLabel()->text().toStdString(), "Value: 410.00");
  const struct {
    const char* typed;
    double value;
    const char* shown;
  } cases[] = {{"500", 405.0, "405.00"}, {"abc", 400.0, "400.00"}, {"402.5", 402.5, "402.50"}};
  for (const auto& c : cases) {
    variable.targetEdit()->clear();
    QTest::keyClicks(variable.targetEdit(), c.typed);
    QTest::keyClick(variable.targetEdit(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(variable.getTargetValue(), c.value) << c.typed;
    EXPECT_EQ(variable.targetEdit()->text().toStdString(), c.shown) << c.typed;
    EXPECT_DOUBLE_EQ(variable.slider()->value(), c.value) << c.typed;
  }
}

TEST_F(SimulationWindow, PanesKeepTheirLastLinesAndCountWarningsAndErrors) {
  for (int i = 1; i <= 10001; ++i) window->on_add_line_to_console(QString("line %1").arg(i));
  const QTextDocument* document = window->console()->document();
  EXPECT_EQ(document->blockCount(), 5000);
  EXPECT_EQ(document->firstBlock().text().toStdString(), "line 5002");
  EXPECT_EQ(document->lastBlock().text().toStdString(), "line 10001");

  EXPECT_EQ(window->tabs()->count(), 1);
  for (const char* line : {"WARNING -> low water", "ERROR -> no water", "   <b>as written</b>", ""})
    window->on_add_warning(line);
  EXPECT_EQ(window->tabs()->count(), 2);
  EXPECT_EQ(window->tabs()->tabText(1).toStdString(), "(2)");
  EXPECT_EQ(window->warnings()->toPlainText().toStdString(),
            "WARNING -> low water\nERROR -> no water\n   <b>as written</b>\n");
}

TEST_F(SimulationWindow, WithoutACommandFileRunStaysDisabled) {
  EXPECT_FALSE(window->runButton()->isEnabled());
  window->setCommandFile(folder + "/absent");
  EXPECT_FALSE(window->runButton()->isEnabled());
}

TEST(GridEditorMenu, OpensTheSimulationWindow) {
  KorvQTGridEdit& editor = KorvQTGridEdit::getInstance();
  QAction* entry = nullptr;
  for (QAction* action : editor.findChildren<QAction*>())
    if (action->text() == "Simulation window") entry = action;
  ASSERT_NE(entry, nullptr);
  entry->trigger();
  EXPECT_TRUE(KorvQTView::getInstance().isVisible());
  KorvQTView::getInstance().hide();
}

// KRv4_desktop -f in the window mode: the simulation window and the command-file editor on
// the model; closing the simulation window closes the editor and ends the program with 0.
TEST_F(SimulationWindow, TheWindowModeWithACommandFileOpensTheSimulationWindow) {
  writeRiverModel();
  std::vector<std::string> titles;
  bool appeared = false;
  const ProcessResult result = desktop({"-f", "model.krc"}, [&](int pid) {
    appeared = test::waitForWindow(pid, "KORVELLA Command File Editor", 30.0) &&
               test::waitForWindow(pid, "KORVELLA", 5.0);
    titles = test::windowTitles(pid);
    if (appeared) test::closeWindow(pid, "KORVELLA");
    for (int i = 0; i < 400 && !test::windowTitles(pid).empty(); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!test::windowTitles(pid).empty() || !appeared) ::kill(pid, SIGKILL);
  });
  EXPECT_TRUE(appeared);
  std::sort(titles.begin(), titles.end());
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "./model.krc - KORVELLA Command File Editor", "KORVELLA"}));
  EXPECT_EQ(result.exitCode, 0) << result.err;
}

}  // namespace
}  // namespace Korvella
