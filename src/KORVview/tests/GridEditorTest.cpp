// The 1D grid editor window: its tools driven from the Tools menu with keys, the profile and
// plan drawings judged by their pixels, and grids with errors that no tool touches.
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "Geo1DPlots.h"
#include "InputBlockViewGeo1D.h"
#include "InputMainGeo1D.h"

#include "KORVparse/chain/IRGeo1DInputRoot.h"

#include <QAction>
#include <QInputDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTreeWidget>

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

class GridEditor : public ::testing::Test, public test::DesktopFolder {
protected:
  std::string printed(const IRGeo1DInputRoot& root) const {
    std::ostringstream text;
    root.print(text, 0);
    return text.str();
  }
};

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
