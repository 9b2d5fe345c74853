// A row of one to three fields for a list tag of a fixed short length (a coordinate pair, a
// range): the fields hold the items, getValue joins the non-empty ones into the list text.
#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QLineEdit;

namespace KORVparse {
class ListParser;
}

namespace Korvella {

class ListInputWidget : public QWidget {
  Q_OBJECT

public:
  // One field per item of the parser's count; the parser stays the caller's.
  explicit ListInputWidget(const KORVparse::ListParser* parser, QWidget* parent = nullptr);

  // Fills the fields from a raw list value; more items than fields are shown truncated after
  // a warning ("List is too long").
  void setValue(const std::string& raw);
  // "(" + the non-empty fields joined by the separator + ")".
  std::string getValue() const;
  const std::vector<QLineEdit*>& fields() const { return fields_; }

Q_SIGNALS:
  void valueChanged();

private:
  std::vector<QLineEdit*> fields_;
  const KORVparse::ListParser* parser_;
};

}  // namespace Korvella
