// The Go to Line dialog: a small modal box with one line of text, the line
// to go to or "line:byte", and OK and Cancel. What the text means is the
// caller's: OK asks `check` first, and a text it refuses (the reason it
// gives, in a warning box over the dialog) keeps the dialog open, its text
// selected for typing again.
#pragma once

#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;

class GoToLineDialog : public QDialog {
  Q_OBJECT

 public:
  // The reason a text is refused, or "" to accept it.
  using Check = std::function<std::string(const std::string& text)>;

  GoToLineDialog(QWidget* parent, Check check);

  // Shows the dialog with `text` preset and selected; true when OK took a
  // text, which Text() then holds.
  bool Execute(const std::string& text);
  std::string Text() const;

  void accept() override;

 private:
  Check check_;
  QLineEdit* edit_;
};
