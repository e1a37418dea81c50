// The Find dialog: a small modal box with the text to find, a "Match case"
// box, and Find and Cancel. Find (Enter) closes it with the text; what is
// searched, and how, is the caller's.
#pragma once

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

class FindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit FindDialog(QWidget* parent);

  // Shows the dialog with the last search's text (selected) and choice;
  // true when Find was pressed with a text, which Text() then holds.
  bool Execute(const std::string& text, bool matchCase);
  std::string Text() const;  // UTF-8
  bool MatchCase() const;

 private:
  QLineEdit* edit_;
  QCheckBox* matchCase_;
};
