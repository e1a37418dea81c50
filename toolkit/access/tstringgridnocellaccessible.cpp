/*
 * Reports an invalid state, yet still hands out its table cell interface, so a caller that casts
 * without checking gets an object.
 */
#include "toolkit/access/tstringgridnocellaccessible.h"

QAccessible::State TStringGridNoCellAccessible::state() const {
  QAccessible::State s;
  s.invalid = true;
  return s;
}

void* TStringGridNoCellAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TableCellInterface)
    return static_cast<QAccessibleTableCellInterface*>(this);
  return nullptr;
}
