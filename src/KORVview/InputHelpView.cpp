/*
 * Builds a documentation page as HTML text, puts it into a label inside a scroll area and shows
 * the window at once. Both constructors follow the same path: a static page function makes the
 * text, then placeAndShow finds the position, colours the window and lays it out. Closing is left
 * to whoever listens to windowClosed.
 */
#include "InputHelpView.h"

#include "KORVparse/doc/CreateDocumentation.h"
#include "KORVparse/tags/InputTag.h"
#include "KORVparse/tree/InputBlock.h"

#include <QCloseEvent>
#include <QCursor>
#include <QGridLayout>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>

#include <algorithm>

namespace Korvella {

namespace {

// An empty text becomes a dash, so that its table cell is not blank.
std::string orDash(const std::string& text) { return text.empty() ? "-" : text; }

std::string row(const char* label, const std::string& value) {
  return std::string("  <tr>\n    <td><i>") + label + "</i></td><td>" + value + "</td>\n  </tr>\n";
}

}  // namespace

InputHelpView::InputHelpView(const KORVparse::InputBlock* block) {
  auto* label = new QLabel(QString::fromStdString(blockPage(*block)));
  placeAndShow(label);
}

InputHelpView::InputHelpView(const KORVparse::InputTag* tag) {
  setWindowIcon(QIcon(":/images/korvella-v4.png"));
  auto* label = new QLabel(QString::fromStdString(tagPage(*tag)));
  placeAndShow(label);
}

std::string InputHelpView::blockPage(const KORVparse::InputBlock& block) {
  std::string page = "<h4>Documentation of Block '" + block.getName() + "'</h4>";
  const std::string description = block.getShortDescription();
  const std::string usage = block.getLongDescription();
  const std::string example = block.getExample();
  // A text that is empty drops its whole paragraph, so a block without any of the three shows the
  // heading alone.
  if (!description.empty()) page += "<p><b>Description:</b> " + description + "</p>\n";
  if (!usage.empty()) page += "<p><b>Usage:</b> " + usage + "</p>\n";
  if (!example.empty()) page += "<p><b>Example:</b><br/><pre> " + example + "</pre></p>\n";
  return page;
}

std::string InputHelpView::tagPage(const KORVparse::InputTag& tag) {
  std::string page = "<h4>Documentation of Tag '" + tag.getName() + "'</h4><table>\n";
  page += row("Type", tag.getTypeName());
  // The flag is asked for the block the tag sits in, since mandatory takes the parent as its
  // argument.
  page += row("Compulsory", tag.mandatory(tag.getActualParent()) ? "yes" : "no");
  page += row("Condition", orDash(tag.getConditionText()));
  page += row("Units", orDash(tag.getUnit()));
  page += row("Default value", orDash(tag.getDefaultValue()));
  page += row("Values", KORVparse::CreateDocumentation::getValuesText(tag));
  page += "</table>";
  const std::string notUsed = KORVparse::CreateDocumentation::getNotUsedText(tag);
  if (!notUsed.empty()) page += "<p>" + notUsed + "</p>";
  if (!tag.getDescription().empty()) page += "<p>" + tag.getDescription() + "</p>";
  return page;
}

QPoint InputHelpView::placement(const QPoint& mouse, int screenHeight) {
  // A pointer at x 600 puts the window at 15; at x 500 the left position would be -85, so the
  // window goes to 515.
  const int x = mouse.x() - 585 < 0 ? mouse.x() + 15 : mouse.x() - 585;
  return {x, std::min(mouse.y(), screenHeight / 3)};
}

void InputHelpView::closeEvent(QCloseEvent* event) {
  // Ignoring the event keeps the window open, so the receiver of the signal decides when it goes.
  event->ignore();
  Q_EMIT windowClosed();
}

void InputHelpView::placeAndShow(QLabel* label) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  // Without a screen the height is 0, and placement then puts the window no lower than the top
  // edge.
  const int screenHeight = screen != nullptr ? screen->geometry().height() : 0;
  move(placement(QCursor::pos(), screenHeight));

  QPalette ground = palette();
  const QBrush paleYellow(QColor(255, 255, 180));
  for (const QPalette::ColorRole role : {QPalette::Window, QPalette::Base, QPalette::AlternateBase})
    ground.setBrush(QPalette::All, role, paleYellow);
  label->setPalette(ground);
  setPalette(ground);
  label->setWordWrap(true);
  // The label is 35 pixels narrower than the scroll area, which leaves room for the vertical
  // scroll bar. With the width fixed and words wrapped, long text grows downwards, so no
  // horizontal bar is needed.
  label->setFixedWidth(500);

  auto* layout = new QGridLayout;
  auto* scrollArea = new QScrollArea;
  layout->addWidget(scrollArea);
  scrollArea->setWidget(label);
  scrollArea->setFixedWidth(535);
  scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setLayout(layout);
  show();
}

}  // namespace Korvella
