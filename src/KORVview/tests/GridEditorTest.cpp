// The 1D grid editor window: its tools driven from the Tools menu with keys, their dialogs, the
// profile and plan drawings judged by their pixels (axes, legend bars, zoom and pan), and grids
// with errors that no tool touches.
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "Geo1DPlots.h"
#include "GridToolDialogs.h"
#include "InputBlockViewGeo1D.h"
#include "InputMainGeo1D.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <sstream>

namespace Korvella {
namespace {

using KORVparse::IRGeo1DInputRoot;

QAction* toolAction(QWidget& window, const QString& text) {
  for (QAction* action : window.findChildren<QAction*>())
    if (action->text() == text) return action;
  throw std::runtime_error("no action " + text.toStdString());
}

// Three sections of five nodes; the middle section has two nodes on straight lines.
std::string geometry() {
  return "CROSS_SECTION {\n name = A\n distance_coord = 0\n"
         " node_coords = ((0,5),(2,2.5),(4,0),(6,1),(10,5))\n}\n"
         "CROSS_SECTION {\n name = B\n distance_coord = 0.1\n"
         " node_coords = ((0,5),(1,4),(2,3),(5,0),(10,5))\n"
         " interpolation_fixpoints = (4)\n}\n"
         "CROSS_SECTION {\n name = C\n distance_coord = 0.2\n"
         " node_coords = ((0,5),(2,3),(4,1),(6,0),(10,5))\n}\n";
}

// Parallel sections A, B, ... 1 km apart, their lines normal to the chord between them.
std::string parallelSections(int count = 2) {
  std::string sections;
  for (int i = 0; i < count; ++i)
    sections += std::string("CROSS_SECTION {\n name = ") + char('A' + i) + "\n distance_coord = " +
                std::to_string(i) + "\n node_coords = ((0,5),(10,0),(20,5))\n" +
                " left_point_global_coords = (" + std::to_string(1000 * i) + ",10,0)\n" +
                " orientation_angle = 270\n}\n";
  return sections;
}

std::string raw(const KORVparse::IRGeo1DCrossSection& section, const std::string& tag) {
  return section.getNumTagsNamed(tag) > 0 ? section.getTagNamed(tag, 0)->getRawValue() : "-";
}

class GridEditor : public ::testing::Test, public test::DesktopFolder {
protected:
  std::string printed(const IRGeo1DInputRoot& root) const {
    std::ostringstream text;
    root.print(text, 0);
    return text.str();
  }

  // An editor window on the file; the window's root is `root`.
  std::unique_ptr<InputMainGeo1D> editorOn(const std::string& name, const std::string& text) {
    root = std::make_unique<IRGeo1DInputRoot>();
    auto window = std::make_unique<InputMainGeo1D>("grid", root.get());
    window->resize(1000, 900);
    window->loadFile(write(name, text));
    return window;
  }

  // The section plot of cross section `index`, shown and painted.
  static Geo1DSectionPlot* showSection(InputMainGeo1D& window, std::size_t index) {
    window.tree()->expandAll();
    window.tree()->setCurrentItem(window.treeItems()[index + 1]);
    auto* view = dynamic_cast<InputBlockViewGeo1DSection*>(window.currentView());
    EXPECT_NE(view, nullptr);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    return view == nullptr ? nullptr : view->plot();
  }

  std::unique_ptr<IRGeo1DInputRoot> root;
};

TEST(SectionPlotAxes, TickSpacingIsARoundShareOfTheRange) {
  const struct {
    double start, end;
    int count;
    double spacing;
  } cases[] = {
      {0, 10, 6, 2.0},    // step 1.43: below 2, not below 1
      {0, 1, 4, 0.25},    // step 0.2: below 0.25, not below 0.2
      {400, 403, 4, 1.0},  // step 0.6: not below 0.5
      {0, 1000, 6, 200.0},
      {0, 1, 100, 0.01},  // step 0.0099: the smallest share
      {-7, 3, 6, 2.0},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(tickSpacing(c.start, c.end, c.count), c.spacing) << c.start << " " << c.end;
}

TEST_F(GridEditor, RemovesNodesWithATypedTolerance) {
  const std::string path = write("reach.krg", geometry());
  KorvQTGridEdit& window = KorvQTGridEdit::getInstance();
  EXPECT_EQ(window.windowTitle().toStdString(), "KORVELLA 1-D Grid File Editor");
  window.loadFile(path);
  test::whenModal<QInputDialog>([](QInputDialog& dialog) {
    QLineEdit* field = dialog.findChild<QLineEdit*>();
    field->selectAll();
    QTest::keyClicks(field, "0.01");
    QTest::keyClick(field, Qt::Key_Return);
  });
  auto report = test::answerEach({QMessageBox::Ok});
  toolAction(window, "Remove nodes")->trigger();
  ASSERT_EQ(report->size(), 1u);
  // One node each lies on the chord of its neighbours: A at 2, B at 1 (its fix point at node 4
  // becomes node 3), C at 2.
  EXPECT_EQ((*report)[0].title.toStdString(), "Removed nodes");
  EXPECT_EQ((*report)[0].text.toStdString(), "Removed 3 out of 15 nodes");
  const auto& root = static_cast<const IRGeo1DInputRoot&>(*window.blocks().front());
  EXPECT_EQ(root.cross_sections[1]->getTagNamed("interpolation_fixpoints", 0)->getRawValue(),
            "(3)");
  EXPECT_TRUE(window.isModified());
}

// The profile line between two nodes and the red marks of the fix points where the geometry
// puts them.
TEST_F(GridEditor, TheProfileShowsItsLineAndFixpointMarks) {
  const std::string path = write("reach.krg", geometry());
  auto root = std::make_unique<IRGeo1DInputRoot>();
  InputMainGeo1D window("grid", root.get());
  window.resize(1000, 900);
  window.loadFile(path);
  window.tree()->expandAll();
  window.tree()->setCurrentItem(window.treeItems()[2]);  // cross section B
  auto* view = dynamic_cast<InputBlockViewGeo1DSection*>(window.currentView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  Geo1DSectionPlot* plot = view->plot();
  const QImage picture = plot->grab().toImage();
  const QPoint first = plot->nodePixel(0);
  const QPoint deepest = plot->nodePixel(3);
  const QPoint between = (plot->nodePixel(3) + plot->nodePixel(4)) / 2;
  EXPECT_TRUE(test::holdsColour(picture, QRect(between - QPoint(2, 2), QSize(5, 5)), Qt::black));
  for (const QPoint& fixpoint : {first, deepest})
    EXPECT_TRUE(test::holdsColour(picture, QRect(fixpoint - QPoint(1, 1), QSize(3, 3)), Qt::red));
  EXPECT_FALSE(test::holdsColour(picture, QRect(plot->nodePixel(1), QSize(1, 1)), Qt::red));
}

// Ticks at the section's left end and its lowest elevation; under the profile one bar per
// range (bottom, main channel) and per friction value, each under its own nodes. A section of
// two nodes has no legend.
TEST_F(GridEditor, TheProfileHasTicksAndLegendBarsUnderItsRanges) {
  const std::string section =
      "CROSS_SECTION {\n name = S\n distance_coord = 0\n"
      " node_coords = ((0,5),(2,1),(4,0),(6,0),(8,1),(10,5))\n"
      " main_channel_range = (2,8)\n bottom_range = (4,6)\n"
      " friction_ranges = ((0,2),(2,8),(8,10))\n friction_coefficients = (20,30,20)\n}\n"
      "CROSS_SECTION {\n name = T\n distance_coord = 0.1\n node_coords = ((0,5),(10,0))\n}\n";
  auto window = editorOn("ranges.krg", section);
  ASSERT_EQ(root->getNumErrors(), 0);
  Geo1DSectionPlot* plot = showSection(*window, 0);
  ASSERT_NE(plot, nullptr);
  const QImage picture = plot->grab().toImage();
  const auto x = [&](std::size_t node) { return plot->nodePixel(node).x(); };
  // Whether the colour lies on the row between the nodes (their ends left out).
  const auto onRow = [&](int row, std::size_t from, std::size_t to, const QColor& colour) {
    return test::holdsColour(picture, QRect(x(from) + 2, row, x(to) - x(from) - 3, 1), colour);
  };
  EXPECT_TRUE(test::holdsColour(picture, QRect(x(0) - 1, 3, 3, 1), Qt::black));
  EXPECT_TRUE(test::holdsColour(picture, QRect(2, plot->nodePixel(2).y() - 1, 3, 3), Qt::black));

  const int top = plot->legendTop();
  const struct {
    int row;
    std::size_t from, to;
    QColor colour;
    bool drawn;
  } bars[] = {
      {top, 2, 3, Qt::darkGreen, true},       {top, 0, 2, Qt::darkGreen, false},
      {top + 20, 1, 4, Qt::darkBlue, true},   {top + 20, 0, 1, Qt::darkBlue, false},
      {top + 40, 0, 5, Qt::cyan, true},       {top + 60, 0, 5, Qt::darkYellow, true},
      {top + 80, 0, 1, QColor(0, 230, 0), true}, {top + 80, 4, 5, QColor(0, 230, 0), true},
      {top + 80, 1, 4, QColor(30, 200, 30), true}, {top + 80, 1, 4, QColor(0, 230, 0), false},
  };
  for (const auto& bar : bars)
    EXPECT_EQ(onRow(bar.row, bar.from, bar.to, bar.colour), bar.drawn)
        << "row " << bar.row - top << " nodes " << bar.from << "-" << bar.to;

  Geo1DSectionPlot* two = showSection(*window, 1);
  ASSERT_NE(two, nullptr);
  const QImage plain = two->grab().toImage();
  for (const QColor& colour : {QColor(Qt::darkGreen), QColor(Qt::darkBlue), QColor(Qt::cyan)})
    EXPECT_FALSE(test::holdsColour(plain, plain.rect(), colour)) << colour.name().toStdString();
}

// The wheel and the keys + and - zoom by 5 % about the plot's middle; a drag moves the plan.
TEST_F(GridEditor, ThePlanZoomsAndPans) {
  auto window = editorOn("reach.krg", geometry());
  auto* view = dynamic_cast<InputBlockViewGeo1D*>(window->currentView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  Geo1DRegionPlot* plot = view->plot();
  const double scale = plot->scale();
  const QPointF middle(plot->width() / 2.0, plot->height() / 2.0);
  QWheelEvent away(middle, plot->mapToGlobal(middle.toPoint()), QPoint(), QPoint(0, 120),
                   Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(plot, &away);
  EXPECT_DOUBLE_EQ(plot->scale(), scale * 1.05);
  QTest::keyClick(plot, Qt::Key_Minus);
  EXPECT_DOUBLE_EQ(plot->scale(), scale * 1.05 * 0.95);
  QTest::keyClick(plot, Qt::Key_Plus);
  EXPECT_DOUBLE_EQ(plot->scale(), scale * 1.05 * 0.95 * 1.05);

  plot->repaint();
  const QPoint before = plot->midpoints()[1];
  QTest::mousePress(plot, Qt::LeftButton, {}, QPoint(100, 100));
  QMouseEvent move(QEvent::MouseMove, QPointF(130, 90), Qt::NoButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(plot, &move);
  QTest::mouseRelease(plot, Qt::LeftButton, {}, QPoint(130, 90));
  plot->repaint();
  const QPoint moved = plot->midpoints()[1] - before;
  EXPECT_NEAR(moved.x(), 30, 1);
  EXPECT_NEAR(moved.y(), -10, 1);
}

TEST_F(GridEditor, TheFrictionDialogWritesASpanOrNamesWhatIsMissing) {
  auto window = editorOn("reach.krg", geometry());
  toolAction(*window, "Friction")->trigger();
  auto* dialog = window->findChild<FrictionEditor*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_EQ(dialog->toCombo()->count(), 3);
  dialog->fromCombo()->setCurrentIndex(1);
  dialog->toCombo()->setCurrentIndex(2);
  QTest::keyClicks(dialog->mainChannelEdit(), "30");
  QTest::keyClicks(dialog->bottomEdit(), "40");
  QPushButton* apply = nullptr;
  for (QPushButton* button : dialog->findChildren<QPushButton*>())
    if (button->text() == "Apply") apply = button;
  ASSERT_NE(apply, nullptr);
  auto missing = test::answerEach({QMessageBox::Ok});
  QTest::mouseClick(apply, Qt::LeftButton);
  ASSERT_EQ(missing->size(), 1u);
  EXPECT_EQ((*missing)[0].title.toStdString(), "Missing information");
  EXPECT_EQ((*missing)[0].text.toStdString(), "Please set the floodplain resistance!\n");
  EXPECT_EQ(raw(*root->cross_sections[1], "friction_coefficients"), "-");

  QTest::keyClicks(dialog->floodplainEdit(), "20");
  QTest::mouseClick(apply, Qt::LeftButton);
  // Without ranges every slice is bottom: one run over the section.
  for (std::size_t c = 1; c < 3; ++c) {
    EXPECT_EQ(raw(*root->cross_sections[c], "friction_coefficients"), "(40)") << c;
    EXPECT_EQ(raw(*root->cross_sections[c], "friction_ranges"), "((0,10))") << c;
  }
  EXPECT_EQ(raw(*root->cross_sections[0], "friction_ranges"), "-");
  EXPECT_TRUE(window->isModified());
  QPointer<FrictionEditor> alive(dialog);
  dialog->on_rejected();
  EXPECT_TRUE(QTest::qWaitFor([&] { return alive.isNull(); }, 5000));
}

TEST_F(GridEditor, TheInterpolatorAddsSectionsBetweenTheChosenPair) {
  auto window = editorOn("pair.krg", parallelSections());
  toolAction(*window, "Interpolation (experimental)")->trigger();
  auto* dialog = window->findChild<CrossSectionInterpolator*>();
  ASSERT_NE(dialog, nullptr);
  ASSERT_NE(dialog->fromCombo(), nullptr);
  EXPECT_FALSE(dialog->interpolateButton()->isEnabled());
  dialog->fromCombo()->setCurrentIndex(2);  // the last section: nothing after it
  EXPECT_EQ(dialog->toCombo()->count(), 1);
  dialog->fromCombo()->setCurrentIndex(1);
  dialog->toCombo()->setCurrentIndex(1);
  EXPECT_FALSE(dialog->interpolateButton()->isEnabled());
  QTest::keyClicks(dialog->longitudinalSpacingEdit(), "300");
  ASSERT_TRUE(dialog->interpolateButton()->isEnabled());
  QTest::mouseClick(dialog->interpolateButton(), Qt::LeftButton);
  ASSERT_EQ(root->cross_sections.size(), 5u);
  EXPECT_EQ(root->cross_sections[2]->cs_name, "IP_A_B_0.5");
  EXPECT_EQ(window->treeItems().size(), 6u);  // the tree was rebuilt
  EXPECT_TRUE(window->isModified());
}

// The form's groups show their defaults (local spacing, spline alignment). A second run in the
// same dialog reads the sections as the first left them: B to C makes its own section only.
TEST_F(GridEditor, TheInterpolatorRunsTwiceInOneDialog) {
  auto window = editorOn("three.krg", parallelSections(3));
  toolAction(*window, "Interpolation (experimental)")->trigger();
  auto* dialog = window->findChild<CrossSectionInterpolator*>();
  ASSERT_NE(dialog, nullptr);
  std::vector<std::string> groups;
  for (const QGroupBox* group : dialog->findChildren<QGroupBox*>())
    groups.push_back(group->title().toStdString());
  EXPECT_EQ(groups, (std::vector<std::string>{"Range", "Longitudinal Spacing", "Transversal Spacing",
                                              "Interpolation Alignment", "Spline Controls"}));
  EXPECT_TRUE(dialog->useLocalSpacingRadio()->isChecked());
  EXPECT_TRUE(dialog->splineAlignmentRadio()->isChecked());
  QTest::keyClicks(dialog->longitudinalSpacingEdit(), "600");
  for (const auto& [from, to] : {std::pair{"A", "B"}, std::pair{"B", "C"}}) {
    dialog->fromCombo()->setCurrentText(from);
    dialog->toCombo()->setCurrentText(to);
    ASSERT_EQ(dialog->toCombo()->currentText().toStdString(), to);
    ASSERT_TRUE(dialog->interpolateButton()->isEnabled()) << from;
    QTest::mouseClick(dialog->interpolateButton(), Qt::LeftButton);
    EXPECT_EQ(dialog->fromCombo()->currentText().toStdString(), from);  // still chosen, by name
  }
  std::vector<std::string> names;
  for (const auto* section : root->cross_sections) names.push_back(section->cs_name);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "IP_A_B_0.5", "B", "IP_B_C_0.5", "C"}));
  EXPECT_EQ(dialog->fromCombo()->count(), 6);  // the prompt and every section
}

// The second section turned by 15 degrees and lines at the blended angle: the fix-point curves
// cross, a new section's nodes would run backwards, and its node list is refused. The box names
// the section; the part-built section is gone and the grid stays valid.
TEST_F(GridEditor, AValueRefusedDuringInterpolationIsShownInABox) {
  std::string pair = parallelSections();
  pair.replace(pair.find("(1000,10,0)"), 11, "(1000,-10,0)");
  pair.replace(pair.rfind("orientation_angle = 270"), 23, "orientation_angle = 15");
  for (const char* fixpoint : {"orientation_angle = 270\n", "orientation_angle = 15\n"})
    pair.insert(pair.find(fixpoint) + std::string(fixpoint).size(),
                " interpolation_fixpoints = (2)\n");
  auto window = editorOn("crossing.krg", pair);
  ASSERT_EQ(root->getNumErrors(), 0);
  toolAction(*window, "Interpolation (experimental)")->trigger();
  auto* dialog = window->findChild<CrossSectionInterpolator*>();
  ASSERT_NE(dialog, nullptr);
  dialog->fromCombo()->setCurrentIndex(1);
  dialog->toCombo()->setCurrentIndex(1);
  dialog->masterCombo()->setCurrentIndex(2);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
  QRadioButton* angle = dialog->interpolateAngleRadio();
  QTest::mouseClick(angle, Qt::LeftButton, {}, QPoint(8, angle->height() / 2));  // its circle
  ASSERT_TRUE(dialog->interpolateAngleRadio()->isChecked());
  QTest::keyClicks(dialog->longitudinalSpacingEdit(), "100");
  auto boxes = test::answerEach({QMessageBox::Ok});
  QTest::mouseClick(dialog->interpolateButton(), Qt::LeftButton);
  ASSERT_EQ(boxes->size(), 1u);
  EXPECT_EQ((*boxes)[0].title.toStdString(), "Error during interpolation");
  const std::string text = (*boxes)[0].text.toStdString();
  EXPECT_NE(text.find("There is a value error during interpolation for cross section IP_A_B_"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find("node_coords"), std::string::npos) << text;
  EXPECT_GT(root->cross_sections.size(), 2u);  // the sections before the refused one
  EXPECT_EQ(root->validate(), 0);
}

TEST_F(GridEditor, ADoubleClickInThePlanShowsTheNearestSection) {
  const std::string path = write("reach.krg", geometry());
  auto root = std::make_unique<IRGeo1DInputRoot>();
  InputMainGeo1D window("grid", root.get());
  window.loadFile(path);
  auto* view = dynamic_cast<InputBlockViewGeo1D*>(window.currentView());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  view->plot()->repaint();
  ASSERT_EQ(view->plot()->midpoints().size(), 3u);
  QTest::mouseDClick(view->plot(), Qt::LeftButton, {}, view->plot()->midpoints()[2] + QPoint(2, 1));
  EXPECT_EQ(window.currentView()->block(), root->cross_sections[2]);
}

TEST_F(GridEditor, EveryToolRefusesAGridWithErrors) {
  std::string broken = geometry();
  broken.replace(broken.find("name = C"), 8, "name = A");  // two sections named A
  const std::string path = write("broken.krg", broken);
  auto root = std::make_unique<IRGeo1DInputRoot>();
  InputMainGeo1D window("grid", root.get());
  window.loadFile(path);
  ASSERT_GT(root->getNumErrors(), 0);
  const std::string before = printed(*root);
  for (const char* tool :
       {"Friction", "Remove nodes", "Guess Active Range", "Guess Fixpoints",
        "Interpolation (experimental)", "Export DTM for KORVplane (experimental)"}) {
    auto boxes = test::answerEach({QMessageBox::Ok});
    toolAction(window, tool)->trigger();
    ASSERT_EQ(boxes->size(), 1u) << tool;
    EXPECT_EQ((*boxes)[0].title.toStdString(), "Errors in Grid") << tool;
  }
  EXPECT_EQ(printed(*root), before);
  EXPECT_FALSE(window.isModified());
}

}  // namespace
}  // namespace Korvella
