#include "toolkit/access/tcomboboxaccessible.h"

#include <QAbstractItemView>
#include <QComboBox>

namespace {

QAccessibleInterface* ComboBoxFactory(const QString&, QObject* object) {
  auto* box = qobject_cast<QComboBox*>(object);
  if (!box || box->isEditable()) return nullptr;
  return new TComboBoxAccessible(box);
}

// Tells assistive technology that the box's text went from `before` to the
// current entry: the new entry inserted before the old one, then the old one
// removed, so that a client keeping the text follows it and Orca speaks the
// insertion, the text now selected, and says nothing of the removal.
void RaiseEntryChange(QComboBox* box, const QString& before) {
  const QString now = box->currentText();
  if (now == before || !QAccessible::isActive()) return;
  if (!now.isEmpty()) {
    QAccessibleTextInsertEvent inserted(box, 0, now);
    QAccessible::updateAccessibility(&inserted);
  }
  if (!before.isEmpty()) {
    QAccessibleTextRemoveEvent removed(box, int(now.size()), before);
    QAccessible::updateAccessibility(&removed);
  }
}

}  // namespace

void TComboBoxAccessible::InstallFactory() {
  static const bool installed = [] {
    QAccessible::installFactory(ComboBoxFactory);
    return true;
  }();
  (void)installed;
}

TComboBoxAccessible::TComboBoxAccessible(QComboBox* box)
    : QAccessibleWidget(box, QAccessible::ComboBox) {
  // Qt makes one interface for a box and keeps it while the box lives.
  QObject::connect(box, &QComboBox::currentIndexChanged, box,
                   [box, before = box->currentText()]() mutable {
                     RaiseEntryChange(box, before);
                     before = box->currentText();
                   });
}

QComboBox* TComboBoxAccessible::Box() const {
  return static_cast<QComboBox*>(widget());
}

QString TComboBoxAccessible::text(QAccessible::Text t) const {
  // As Qt's own combo box interface on Linux: the name is the entry, the
  // label comes as the relation a screen reader reads with it.
  if (t == QAccessible::Value) return Box()->currentText();
  if (t == QAccessible::Name && Box()->accessibleName().isEmpty()) return Box()->currentText();
  return QAccessibleWidget::text(t);
}

QAccessible::State TComboBoxAccessible::state() const {
  QAccessible::State s = QAccessibleWidget::state();
  s.expandable = true;
  s.expanded = Box()->view() && Box()->view()->isVisible();
  return s;
}

void* TComboBoxAccessible::interface_cast(QAccessible::InterfaceType type) {
  if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
  return QAccessibleWidget::interface_cast(type);
}

int TComboBoxAccessible::selectionCount() const {
  return Box()->hasFocus() && characterCount() > 0 ? 1 : 0;
}

void TComboBoxAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = selectionIndex == 0 && selectionCount() == 1 ? characterCount() : 0;
}

QString TComboBoxAccessible::text(int startOffset, int endOffset) const {
  const QString entry = Box()->currentText();
  startOffset = qBound(0, startOffset, int(entry.size()));
  endOffset = endOffset < 0 ? int(entry.size()) : qBound(startOffset, endOffset, int(entry.size()));
  return entry.mid(startOffset, endOffset - startOffset);
}

int TComboBoxAccessible::characterCount() const {
  return int(Box()->currentText().size());
}

QString TComboBoxAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
  *startOffset = 0;
  *endOffset = characterCount();
  (void)offset;
  return QString();
}
