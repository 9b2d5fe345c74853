/*
 * Shows the items of a short list in one line edit each and converts between these fields and the
 * raw list text. The parser fixes the number of fields once, splits the text in setValue and
 * supplies the separator in getValue, so it must outlive the widget.
 */
#include "ListInputWidget.h"

#include "KORVparse/grammar/ListParser.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>

namespace Korvella {

ListInputWidget::ListInputWidget(const KORVparse::ListParser* parser, QWidget* parent)
    : QWidget(parent), parser_(parser) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  const int width = QFontMetrics(font()).horizontalAdvance("1.304242") + 5;
  for (int i = 0; i < parser->getNumItems(); ++i) {
    if (i > 0) layout->addSpacing(4);
    auto* field = new QLineEdit(this);
    field->setFixedWidth(width);
    layout->addWidget(field, 0, Qt::AlignLeft);
    // textEdited fires for the user's typing but not for setText, so filling the fields through
    // setValue emits no valueChanged.
    connect(field, &QLineEdit::textEdited, this, &ListInputWidget::valueChanged);
    fields_.push_back(field);
  }
  layout->addStretch(1);
}

void ListInputWidget::setValue(const std::string& raw) {
  std::vector<std::string> items;
  // An empty value bypasses the parser and clears every field.
  if (!raw.empty()) items = parser_->split(raw);
  if (items.size() > fields_.size()) {
    QMessageBox::warning(this, tr("List is too long"),
                         tr("The supplied list has %1 items which is more than allowed. I will "
                            "truncate it and use the first %2.")
                             .arg(items.size())
                             .arg(fields_.size()));
    items.resize(fields_.size());
  }
  for (std::size_t i = 0; i < fields_.size(); ++i)
    fields_[i]->setText(i < items.size() ? QString::fromStdString(items[i]) : QString());
}

std::string ListInputWidget::getValue() const {
  std::string value = "(";
  bool first = true;
  for (const QLineEdit* field : fields_) {
    // Skipped fields leave no gap: with a comma separator, "1", "" and "3" give "(1,3)". All
    // fields empty give "()".
    if (field->text().isEmpty()) continue;
    if (!first) value += parser_->separator();
    value += field->text().toStdString();
    first = false;
  }
  return value + ")";
}

}  // namespace Korvella
