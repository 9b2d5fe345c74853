// The tag views and their editors: the drop-down list of allowed values, pasted tables, the
// fields of short lists, the series table with its exact values and its file, and the plots.
#include "DesktopTestSupport.h"
#include "GuiTestSupport.h"

#include "GuiCommon.h"
#include "InputTagViewKinds.h"
#include "InputTagViewVisitor.h"
#include "ListInputWidget.h"
#include "QComboBoxNoWheelEvent.h"
#include "TableInputWidget.h"
#include "XYPlot.h"

#include "KORVcore/Settings.h"
#include "KORVparse/chain/IRGeo1DInputRoot.h"
#include "KORVparse/grammar/InputParser.h"
#include "KORVparse/grammar/ListParser.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tags/InputTagFile.h"
#include "KORVparse/tags/InputTagList.h"
#include "KORVparse/top/KorvellaInputRoot.h"
#include "ReporterTestSupport.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTextEdit>
#include <qwt_plot_canvas.h>
#include <qwt_scale_div.h>

#include <gtest/gtest.h>

#include <memory>
#include <sstream>

namespace Korvella {
namespace {

using KORVparse::InputBlock;
using KORVparse::InputTag;

// The view the block view would make for the tag.
std::unique_ptr<InputTagView> viewOf(InputTag& tag) {
  // The visitor sets this pointer while the tag accepts it. The unique_ptr then takes ownership,
  // so each test frees its view when it leaves scope.
  InputTagView* view = nullptr;
  InputTagViewVisitor visitor(tag, view);
  tag.accept(visitor);
  return std::unique_ptr<InputTagView>(view);
}

class TagViews : public test::SettingsGuard, public test::DesktopFolder {
protected:
  // Both models are parsed from strings, not from files in the folder. The working directory is
  // the test's own folder, so series files with relative names are looked up and saved there.
  void SetUp() override {
    writeRiverModel();
    getSettings().workingDirectory = folder;
    std::istringstream in(test::riverModel);
    KORVparse::InputParser(&root).parse(in, true, "model.krc");
    std::istringstream sections(test::riverGeometry());
    KORVparse::InputParser(&geometry).parse(sections, true, "river.krg");
  }
  InputBlock& block(const std::string& path) { return *root.getBlockByPath(path); }

  // The roots are members because the tests keep references to tags inside them and edit those
  // tags through views.
  KORVparse::KorvellaInputRoot root;
  KORVparse::IRGeo1DInputRoot geometry;
};

TEST_F(TagViews, AllowedValuesInADropDownListWithAnEmptyChoiceFirst) {
  InputBlock& outlet = *block("DOMAIN/KORVCHAIN_1D/HYDRAULICS").getBlockNamed("BOUNDARY", 1);
  InputTag& type = *outlet.getTagNamed("type", 0);
  type.setValue("weir");
  std::unique_ptr<InputTagView> view = viewOf(type);
  // The unchecked cast relies on the visitor making a standard view for this tag. That class
  // serves two forms, a combo box for a fixed set of values and a line edit for free text, hence
  // the null check before use.
  QComboBoxNoWheelEvent* list = static_cast<InputTagViewStd*>(view.get())->comboBox();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemText(0).toStdString(), " --- no value set --- ");
  EXPECT_EQ(list->currentText().toStdString(), "weir");
  list->setCurrentIndex(list->findText("hydrograph"));
  EXPECT_EQ(type.getRawValue(), "hydrograph");
  list->setCurrentIndex(0);
  // The label at index 0 is only for display: choosing it stores an empty string in the tag, not
  // the label's text.
  EXPECT_EQ(type.getRawValue(), "");

  InputTag& name = *outlet.getTagNamed("name", 0);
  std::unique_ptr<InputTagView> plain = viewOf(name);
  EXPECT_NE(static_cast<InputTagViewStd*>(plain.get())->lineEdit(), nullptr);
}

// Rows of numbers pasted into a list of real lists become the list syntax at once.
TEST_F(TagViews, APastedTableBecomesAListOfLists) {
  InputTag& nodes = *geometry.getBlock(0)->getTagNamed("node_coords", 0);
  std::unique_ptr<InputTagView> view = viewOf(nodes);
  QTextEdit* text = static_cast<InputTagViewList*>(view.get())->textEdit();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->toPlainText().toStdString(), "(0,403),\n(0,400),\n(10,400),\n(10,403)");
  // The conversion happens inside setPlainText, without any further call. The blank line and the
  // trailing newline add no items, so four line breaks still give three pairs.
  text->setPlainText("0 403\n\n0 400\n10 400\n");
  EXPECT_EQ(text->toPlainText().toStdString(), "(0,403),\n(0,400),\n(10,400)");
  // The tag's value has the outer parentheses that the text box leaves out, and the line breaks
  // after the commas become spaces.
  EXPECT_EQ(nodes.getRawValue(), "((0,403), (0,400), (10,400))");
}

TEST_F(TagViews, AShortListIsEditedInFields) {
  // The parser's length of 2 decides the number of fields.
  const KORVparse::WhiteSpaceListParser<double> pair(2);
  ListInputWidget fields(&pair);
  ASSERT_EQ(fields.fields().size(), 2u);
  fields.setValue("(3.5 7)");
  EXPECT_EQ(fields.fields()[0]->text(), "3.5");
  // An emptied field is left out of the list instead of leaving a gap, so 7 becomes the only item.
  fields.fields()[0]->clear();
  EXPECT_EQ(fields.getValue(), "(7)");
  // The answer is prepared before setValue because the warning appears during that call and would
  // otherwise wait for a user.
  auto warned = test::answer(QMessageBox::Ok);
  fields.setValue("(1 2 3)");
  EXPECT_EQ(warned->title.toStdString(), "List is too long");
  EXPECT_EQ(warned->text.toStdString(),
            "The supplied list has 3 items which is more than allowed. I will truncate it and "
            "use the first 2.");
  EXPECT_EQ(fields.getValue(), "(1 2)");
}

// Cells keep every digit, so Apply writes the values as they were.
TEST_F(TagViews, TheSeriesTableWritesItsValuesExactly) {
  // Both values have seven significant digits on purpose. The usual six-digit formatting would
  // turn them into 1.23457e+06 and 0.123457, and the checks below would fail.
  const SerieTable series = {{0.0, 1234567.0}, {60.0, 0.1234567}};
  TableInputWidget editor(&series, "series.txt", nullptr);
  EXPECT_EQ(editor.table()->item(0, 1)->text(), "1234567");
  EXPECT_EQ(editor.table()->item(1, 1)->text(), "0.1234567");
  editor.on_pressed_add();  // no current row: appended
  ASSERT_EQ(editor.table()->rowCount(), 3);
  EXPECT_EQ(editor.table()->item(0, 1)->text(), "1234567");
  EXPECT_EQ(editor.table()->item(2, 0)->text(), "0");
  // Deleting acts on the current row, so the added row is selected first. The two original rows
  // must remain for the file check to pass.
  editor.table()->setCurrentCell(2, 0);
  editor.on_pressed_delete();
  editor.on_apply_requested();
  EXPECT_TRUE(editor.saved());
  EXPECT_EQ(read("series.txt"), "#TIME[s]\tVALUE\n0\t1234567\n60\t0.1234567\n");

  // One row is below the minimum of two: Apply must show the message, leave the window open and
  // not report a save.
  const SerieTable single = {{0.0, 1.0}};
  TableInputWidget refusing(&single, "single.txt", nullptr);
  auto refused = test::answer(QMessageBox::Ok);
  refusing.on_apply_requested();
  EXPECT_EQ(refused->text.toStdString(), "The series must have at least 2 values!");
  EXPECT_TRUE(refusing.isVisible());
  EXPECT_FALSE(refusing.saved());
}

// The series-file tag inside a tag (which may be a condition around it).
class SeriesFileOf : public KORVparse::InputTagVisitor {
public:
  // Only this overload records anything. The empty ones let the visitor meet other kinds of tag
  // without effect.
  void visit(KORVparse::InputTagSeriesFile& tag) override { found = &tag; }
  void visit(KORVparse::InputTagList<std::vector<int>>&) override {}
  void visit(KORVparse::InputTagList<std::vector<double>>&) override {}
  void visit(KORVparse::InputTagList<std::string>&) override {}
  void visit(KORVparse::InputTagList<double>&) override {}
  void visit(KORVparse::InputTagList<int>&) override {}
  void visit(KORVparse::InputTagFile&) override {}
  void visit(KORVparse::InputTag&) override {}
  // Stays null when no series-file tag was visited. It points into the visited tag and owns
  // nothing.
  KORVparse::InputTagSeriesFile* found = nullptr;
};

// "edit" writes the table's file, and the tag reads it again.
TEST_F(TagViews, TheSeriesTagReadsTheFileItsTableSaved) {
  InputTag& file =
      *block("DOMAIN/KORVCHAIN_1D/HYDRAULICS").getBlockNamed("BOUNDARY", 0)->getTagNamed("file", 0);
  SeriesFileOf visitor;
  file.accept(visitor);
  ASSERT_NE(visitor.found, nullptr);
  KORVparse::InputTagSeriesFile& seriesTag = *visitor.found;
  // Brings the series into the tag before the view is made, so that the table has a row 1 to edit.
  seriesTag.applyValue();
  ASSERT_EQ(seriesTag.getSeries()->size(), 2u);
  std::unique_ptr<InputTagView> view = viewOf(file);
  // Registered before the click because the table opens as a modal window: click() returns only
  // after this callback has dealt with it.
  test::whenModal<TableInputWidget>([](TableInputWidget& editor) {
    editor.table()->item(1, 1)->setText("7.5");
    editor.on_apply_requested();
  });
  // The button is picked by its position among the children, so a change in the order of the
  // buttons breaks this line.
  view->findChildren<QPushButton*>()[1]->click();  // "load file", "edit", "graph"
  EXPECT_EQ(read("inflow.txt"), "#TIME[s]\tVALUE\n0\t5\n100000\t7.5\n");
  // No applyValue() is called after the edit, so the new 7.5 can only be here if the view made the
  // tag read the file again.
  ASSERT_EQ(seriesTag.getSeries()->size(), 2u);
  EXPECT_EQ((*seriesTag.getSeries())[1][1], 7.5);
}

TEST(ProjectFiles, AChosenFileIsNamedRelativeToTheProject) {
  // The settings are global and this test has no fixture to guard them. The loop uses EXPECT, not
  // ASSERT, so that a failed case still reaches the line that restores them.
  Settings saved = getSettings();
  struct Case {
    const char* project;
    const char* chosen;
    const char* named;
  };
  // The cases are a file below the project, one beside it that needs "..", a project path with a
  // trailing slash, and no project at all, where the path stays absolute.
  const Case cases[] = {
      {"/data/river", "/data/river/series/inflow.txt", "series/inflow.txt"},
      {"/data/river", "/data/lake/level.txt", "../lake/level.txt"},
      {"/data/river/", "/data/river/a.krg", "a.krg"},
      {"", "/data/lake/level.txt", "/data/lake/level.txt"},
  };
  for (const Case& c : cases) {
    getSettings().workingDirectory = c.project;
    EXPECT_EQ(projectRelativePath(c.chosen), c.named) << c.chosen;
  }
  getSettings() = saved;
}

TEST(Plot, AxesShowTheDataWidenedByATwentiethOfTheSpan) {
  struct Case {
    double low, high, shownLow, shownHigh;
  };
  // For 100 to 200 the span is 100 and the margin 5. Without a span the margin is a twentieth of
  // the value, 0.25 for 5, and 0.05 when the value is 0 too.
  const Case cases[] = {
      {100, 200, 95, 205}, {-200, -100, -205, -95}, {0, 0, -0.05, 0.05}, {5, 5, 4.75, 5.25}};
  for (const Case& c : cases) {
    const auto range = XYPlot::axisRange(c.low, c.high);
    EXPECT_DOUBLE_EQ(range.first, c.shownLow) << c.low;
    EXPECT_DOUBLE_EQ(range.second, c.shownHigh) << c.high;
  }

  XYPlot plot(2, "time [s]", "value");
  plot.setXValues({0, 1, 2});
  plot.setYValues(0, {-200, -150, -100});
  plot.newValuesAvailable();  // the second set has no values: not drawn, not in the range
  EXPECT_EQ(plot.itemList(QwtPlotItem::Rtti_PlotCurve).size(), 1);
  EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -205);
  EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).upperBound(), -95);
  // After the reset the range must follow the new values alone: all zeros give a lower bound of
  // -0.05, with nothing left of the earlier -205.
  plot.setYValues(0, {0, 0, 0});
  plot.resetRange();
  plot.newValuesAvailable();
  EXPECT_DOUBLE_EQ(plot.axisScaleDiv(QwtPlot::yLeft).lowerBound(), -0.05);
}

TEST_F(TagViews, ThePlotWindowSavesAPictureWithTheCurve) {
  XYPlotWindow window(1, "X-Y Plot", "time [s]", "value", nullptr);
  window.show();
  window.plot()->setXValues({0, 50, 100});
  window.plot()->setYValues(0, {1, 3, 2});
  window.plot()->newValuesAvailable();
  // The canvas geometry read below is only meaningful once the window has been laid out and shown.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  const QString path = QString::fromStdString(folder + "/plot.png");
  ASSERT_TRUE(window.savePicture(path));
  const QImage picture(path);
  const QRect canvas = window.plot()->canvas()->geometry();
  // The curve's red must lie in the canvas and not in the strip to its left, where the axis is.
  // This compares canvas coordinates with picture pixels, so the picture must have the plot's
  // origin and scale.
  EXPECT_TRUE(test::holdsColour(picture, canvas, Qt::red));
  EXPECT_FALSE(test::holdsColour(picture, QRect(0, 0, canvas.left(), picture.height()), Qt::red));
  // The folder "missing" does not exist, so saving has to report failure through its return value.
  EXPECT_FALSE(window.savePicture(QString::fromStdString(folder + "/missing/plot.png")));
}

}  // namespace
}  // namespace Korvella
