// What the grid's cells and headers have in common as assistive technology
// sees them: no QObject of their own, no children, and a text no client can
// set, since the grid is read-only from here.
#pragma once

#include <QAccessibleInterface>

class TAccessibleLeaf : public QAccessibleInterface {
 public:
  QObject* object() const override { return nullptr; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  void setText(QAccessible::Text, const QString&) override {}
};
