// A drop-down list (a QComboBox that cannot be typed in) as assistive
// technology sees it: role ComboBox, labelled by its label (the relation),
// with its current entry as its name and value, as Qt's own interface has
// them on Linux, and as a read-only text, which reads as selected while
// the box has the focus, as the box shows it highlighted.
//
// Qt 6.4's AT-SPI bridge offers a combo box no selection, so a screen reader
// such as Orca 43 finds no value in Qt's own interface ("Script: combo box")
// and hears nothing when the entry changes. Through the text it reads the
// value, and each change of the entry raises a text insertion of the new
// entry (then the removal of the old one after it), which Orca speaks
// because the text inserted is the text selected.
#pragma once

#include <QAccessibleWidget>

class QComboBox;

class TComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
 public:
  // Has Qt ask this class for every QComboBox that cannot be typed in.
  static void InstallFactory();

  explicit TComboBoxAccessible(QComboBox* box);

  QString text(QAccessible::Text t) const override;
  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  // The text: the current entry, all of it selected while the box has the
  // focus, the cursor before it. Nothing of it can be changed from here.
  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int, int) override {}
  void removeSelection(int) override {}
  void setSelection(int, int, int) override {}
  int cursorPosition() const override { return 0; }
  void setCursorPosition(int) override {}
  QString text(int startOffset, int endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int) const override { return QRect(); }
  int offsetAtPoint(const QPoint&) const override { return -1; }
  void scrollToSubstring(int, int) override {}
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

 private:
  QComboBox* Box() const;
};
